# The browser build's libraries: the same imported targets PkDependencies defines for the desktop, made
# from the WebAssembly archives scripts/web builds from Debian's source packages into PK_WEB_PREFIX, plus
# the link settings of the page (WebGL 2, the packed data, the IndexedDB file system). Included by
# PkDependencies when the toolchain is Emscripten.

include_guard(GLOBAL)

set(PK_WEB_PREFIX "" CACHE PATH "Prefix holding the WebAssembly libraries (scripts/web builds it)")
if(NOT PK_WEB_PREFIX OR NOT EXISTS "${PK_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR
        "PK_WEB_PREFIX='${PK_WEB_PREFIX}' holds no WebAssembly libraries: build the browser version with "
        "scripts/web, which builds them first and passes their folder here.")
endif()

# An imported target of archives in the prefix.
function(pk_web_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;INCLUDES")
    set(files)
    foreach(lib IN LISTS arg_LIBS)
        set(file "${PK_WEB_PREFIX}/lib/lib${lib}.a")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${file} is missing: run scripts/web again to rebuild the libraries")
        endif()
        list(APPEND files "${file}")
    endforeach()
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES
        INTERFACE_LINK_LIBRARIES "${files}"
        INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
endfunction()

set(pk_inc "${PK_WEB_PREFIX}/include")
pk_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${pk_inc}/SDL2 ${pk_inc})
pk_web_library(PkgConfig::PK_BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES ${pk_inc}/bullet)
pk_web_library(pk::recast LIBS DetourCrowd DetourTileCache Detour Recast INCLUDES ${pk_inc}/recastnavigation)
pk_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${pk_inc})
pk_web_library(PkgConfig::PK_STB LIBS stb INCLUDES ${pk_inc}/stb ${pk_inc})
# Header-only libraries, copied from the machine's Debian packages into the prefix.
pk_web_library(nlohmann_json::nlohmann_json INCLUDES ${pk_inc})
pk_web_library(glm::glm INCLUDES ${pk_inc})
# WebGL comes with the link flags below; the game itself links no ImGui.
foreach(t OpenGL::GL OpenGL::EGL PkgConfig::PK_GLESV2 PkgConfig::PK_IMGUI)
    add_library(${t} INTERFACE IMPORTED)
endforeach()
# No threads in the browser build: the ad simulator's notices come from the event loop, and without
# pthreads the page needs no cross-origin isolation. An empty target keeps -pthread out.
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions carry the game's errors (a broken scene, a store to move aside), so they must be caught.
add_compile_options(-fexceptions)
add_link_options(
    -fexceptions
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=4194304
    -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
    # SDL resumes its audio on the first tap with this helper of the runtime, which must be linked in.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/shell/library_funcs.json
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/shell/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    # The fonts go where the game looks first: the fonts folder of its data.
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/data/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/data/fonts/DejaVuSans-Bold.ttf")
