# Warning and sanitizer settings for our own targets.

include_guard(GLOBAL)

option(PK_WERROR "Treat compiler warnings in our own code as errors" OFF)
set(PK_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'asan' (address+undefined) or 'thread'")
set_property(CACHE PK_SANITIZE PROPERTY STRINGS "" asan thread)

# Sanitizers must reach every object and every link step, including third-party static archives we
# link, so they go in globally rather than per target.
if(PK_SANITIZE STREQUAL "asan")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(PK_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT PK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "PK_SANITIZE='${PK_SANITIZE}' is not one of: '' (none), asan, thread")
endif()

# Turns on our warning set for one target. Library headers arrive through imported targets, which
# CMake marks SYSTEM, so their warnings stay out of the count.
function(pk_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(PK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
