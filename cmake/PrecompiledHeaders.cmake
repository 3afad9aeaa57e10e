# The Qt, QCoro and JSON headers most files include, compiled once per target instead of once
# per file. Kept to what is widely used: Qt's module-wide headers made a precompiled header of
# 400 MB whose loading cost more than the parsing it saved.
set(WEMBRA_PCH_HEADERS
    <QString> <QList> <QObject> <QPointer> <QWidget> <QPainter>
    <qcorotask.h> <nlohmann/json.hpp>
    <functional> <memory> <optional>)

if(NOT DEFINED WEMBRA_PCH)
    option(WEMBRA_PCH "Precompile the common headers" ON)
endif()

function(wembra_precompile target)
    if(WEMBRA_PCH)
        target_precompile_headers(${target} PRIVATE ${WEMBRA_PCH_HEADERS} ${ARGN})
    endif()
endfunction()

# Targets built with the same flags share one precompiled header.
function(wembra_precompile_reuse target from)
    if(WEMBRA_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
