# Run by cmake --install: writes the desktop entry with the program's installed path, which is
# known only now (--prefix may differ from the configured prefix), and installs it.
# Takes WEMBRA_ENTRY_TEMPLATE, WEMBRA_ENTRY_FILE (where the entry is written first),
# WEMBRA_BINDIR and WEMBRA_DATADIR (as GNUInstallDirs gives them), WEMBRA_APP_ID, WEMBRA_APP_NAME.

function(wembra_resolved_dir dir out)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# The path as one argument of an Exec key: '%' doubled (it starts field codes); quoted when it
# holds a reserved character, with " ` $ and \ escaped inside the quotes, and every backslash
# then escaped once more as the entry's strings require.
function(wembra_exec_argument path out)
    if(path MATCHES "[\n\r\t]")
        message(FATAL_ERROR "The program's path holds a control character: ${path}")
    endif()
    string(REPLACE "%" "%%" argument "${path}")
    if(argument MATCHES "[ \"'\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" argument "${argument}")
        string(REPLACE "\"" "\\\"" argument "${argument}")
        string(REPLACE "`" "\\`" argument "${argument}")
        string(REPLACE "$" "\\$" argument "${argument}")
        string(REPLACE "\\" "\\\\" argument "${argument}")
        set(argument "\"${argument}\"")
    endif()
    set(${out} "${argument}" PARENT_SCOPE)
endfunction()

wembra_resolved_dir("${WEMBRA_BINDIR}" bindir)
wembra_resolved_dir("${WEMBRA_DATADIR}" datadir)
wembra_exec_argument("${bindir}/ask-wembra-ai" WEMBRA_DESKTOP_EXEC)
configure_file("${WEMBRA_ENTRY_TEMPLATE}" "${WEMBRA_ENTRY_FILE}" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${WEMBRA_ENTRY_FILE}")
