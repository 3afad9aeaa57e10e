# Plain http/ws addresses are accepted for loopback only; everything else must be https/wss.
set(cases
    "http://127.0.0.1:8765|http|ok"
    "http://127.1.2.3|http|ok"
    "http://localhost:99/|http|ok"
    "http://[::1]:8080|http|ok"
    "https://api.example.com|http|ok"
    "http://api.example.com|http|fail"
    "http://127.0.0.1.example.com|http|fail"
    "http://localhost.example.com|http|fail"
    "http://10.0.0.5:8765|http|fail"
    "ftp://127.0.0.1|http|fail"
    "ws://127.0.0.1:8765/ws/chat/|ws|ok"
    "wss://chat.example.com/ws/chat/|ws|ok"
    "ws://chat.example.com/ws/chat/|ws|fail")
set(failures 0)
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 url)
    list(GET parts 1 plain)
    list(GET parts 2 expected)
    set(secure https)
    if(plain STREQUAL "ws")
        set(secure wss)
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DURL=${url} -DSECURE=${secure} -DPLAIN=${plain}
                -P ${CMAKE_CURRENT_LIST_DIR}/check_transport_rule.cmake
        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if((expected STREQUAL "ok" AND NOT rc EQUAL 0) OR (expected STREQUAL "fail" AND rc EQUAL 0))
        message(SEND_ERROR "${url}: expected ${expected}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} address rule case(s) failed")
endif()
