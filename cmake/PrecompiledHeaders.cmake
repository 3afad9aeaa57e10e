# The Qt, QCoro and JSON headers nearly every file includes, compiled once per target instead of
# once per file (most of a cold build's time was spent parsing them).
set(WEMBRA_PCH_HEADERS
    <QtCore> <QtGui> <QtWidgets> <QtNetwork>
    <qcorotask.h> <nlohmann/json.hpp>
    <algorithm> <functional> <memory> <optional> <vector>)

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
