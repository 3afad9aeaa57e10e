# libFuzzer builds (scripts/fuzz): every file instrumented for coverage, with AddressSanitizer
# and UndefinedBehaviorSanitizer; the targets under tests/fuzz link libFuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "WEMBRA_FUZZ needs clang for libFuzzer (scripts/fuzz configures it)")
endif()
# Clang 14's function sanitizer reports every call that resumes a coroutine.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
add_subdirectory(tests/fuzz)
