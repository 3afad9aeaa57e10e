# Rules that build-time settings must meet; also run on their own by the settings test.

# Plain http/ws travels in the clear, so it is accepted for loopback addresses only.
function(wembra_require_transport var secure_scheme plain_scheme)
    set(url "${${var}}")
    if(url MATCHES "^${secure_scheme}://[^/]+")
        return()
    endif()
    if(url MATCHES "^${plain_scheme}://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?(/|$)")
        return()
    endif()
    message(FATAL_ERROR
        "${var} must be a ${secure_scheme}:// address (${plain_scheme}:// only for loopback)")
endfunction()

function(wembra_require_form var regex description)
    if(NOT "${${var}}" MATCHES "${regex}")
        message(FATAL_ERROR "${var} must be ${description}")
    endif()
endfunction()
