# Runs the transport rule on one address: cmake -DURL=... -DSECURE=https -DPLAIN=http -P this
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SettingsRules.cmake)
set(ADDRESS "${URL}")
wembra_require_transport(ADDRESS ${SECURE} ${PLAIN})
