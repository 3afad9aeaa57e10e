# Deployment settings, fixed at build time and written into a generated header.
# The defaults point at the local service on loopback; real deployments pass their own values
# with -D at configure time. Values are never printed here: some of them are credentials.

set(WEMBRA_BASE_URL "http://127.0.0.1:8765" CACHE STRING "Scheme and host of the REST service")
set(WEMBRA_CHAT_SOCKET_URL "ws://127.0.0.1:8765/ws/chat/" CACHE STRING "Address of the chat socket")
set(WEMBRA_WEB_APP_BASE_URL "http://127.0.0.1:8765" CACHE STRING
    "Web site that hosts the OAuth return pages and the file picker")
set(WEMBRA_API_TOKEN "10ca15e7f1ce0000000000000000000000000000" CACHE STRING
    "Application credential (40 lowercase hexadecimal characters)")
set(WEMBRA_EXECUTE_LEVEL
    "local-execute-level:000000000000000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "Value of the execute-level header (95 printable characters)")
set(WEMBRA_REQUEST_KEY
    "localrequestkey0000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "Value of the ask-wembra-request header (100 letters and digits)")
mark_as_advanced(WEMBRA_API_TOKEN WEMBRA_EXECUTE_LEVEL WEMBRA_REQUEST_KEY)

# The built-in OAuth providers: the host of each authorization page and the client identifier
# the provider issued. The defaults point at loopback so that a development build never sends a
# user to a real provider with a made-up client.
foreach(provider HUBSPOT JIRA PIPEDRIVE QUICKBOOKS SHAREPOINT XERO)
    string(TOLOWER ${provider} provider_lower)
    set(WEMBRA_${provider}_AUTH_HOST "http://127.0.0.1:8765" CACHE STRING
        "Scheme and host of the ${provider_lower} authorization page")
    set(WEMBRA_${provider}_CLIENT_ID "local-${provider_lower}-client" CACHE STRING
        "OAuth client identifier for ${provider_lower}")
    mark_as_advanced(WEMBRA_${provider}_CLIENT_ID)
endforeach()
set(WEMBRA_JIRA_AUDIENCE "localhost" CACHE STRING "API host that Jira receives as the audience")

# The desktop entry's id: the name under which notifications and tray hosts know the program
# (and of its installed icon).
set(WEMBRA_APP_ID "ai.wembra.AskWembraAI" CACHE STRING
    "Application id (reverse domain name), the desktop entry's id")

# The program's name, also its windows' class (WM_CLASS), through which docks match a window to
# the desktop entry (StartupWMClass).
set(WEMBRA_APP_NAME "Ask Wembra AI")

include(${CMAKE_CURRENT_LIST_DIR}/SettingsRules.cmake)

wembra_require_transport(WEMBRA_BASE_URL https http)
wembra_require_transport(WEMBRA_CHAT_SOCKET_URL wss ws)
wembra_require_transport(WEMBRA_WEB_APP_BASE_URL https http)
wembra_require_form(WEMBRA_BASE_URL "^[a-z]+://[^/]+$" "a scheme and host without a path")
wembra_require_form(WEMBRA_WEB_APP_BASE_URL "^[a-z]+://[^/]+$" "a scheme and host without a path")
wembra_require_form(WEMBRA_API_TOKEN "^[0-9a-f]+$" "lowercase hexadecimal")
wembra_require_form(WEMBRA_EXECUTE_LEVEL "^[!-~]+$" "printable ASCII without blanks")
wembra_require_form(WEMBRA_REQUEST_KEY "^[A-Za-z0-9]+$" "letters and digits")

foreach(provider HUBSPOT JIRA PIPEDRIVE QUICKBOOKS SHAREPOINT XERO)
    wembra_require_transport(WEMBRA_${provider}_AUTH_HOST https http)
    wembra_require_form(WEMBRA_${provider}_AUTH_HOST "^[a-z]+://[^/?#]+$"
                        "a scheme and host without a path")
    # Written into addresses as they are, so only characters that need no escaping.
    wembra_require_form(WEMBRA_${provider}_CLIENT_ID "^[A-Za-z0-9._~-]+$"
                        "letters, digits and . _ ~ -")
endforeach()
wembra_require_form(WEMBRA_APP_ID "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"
                    "a reverse domain name of letters, digits and _")
wembra_require_form(WEMBRA_JIRA_AUDIENCE "^[A-Za-z0-9.-]+(:[0-9]+)?$" "a host name")

configure_file(${CMAKE_SOURCE_DIR}/src/core/build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/build_config.h @ONLY)
