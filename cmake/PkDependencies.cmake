# Finds every third-party library the game links and exposes each one as an imported target.
# All of them come from Debian 12 packages; scripts/setup installs them. A missing library stops the
# configure step with the name of the Debian package that provides it.

include_guard(GLOBAL)

if(EMSCRIPTEN)
    include(PkWebDependencies)
    return()
endif()

# Stops configure naming the Debian package that holds the missing piece.
function(pk_missing what package)
    message(FATAL_ERROR
        "${what} was not found. Install the Debian package '${package}' "
        "(scripts/setup installs everything the build needs).")
endfunction()

# --- pkg-config itself ------------------------------------------------------------------------------
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
    pk_missing("pkg-config" "pkg-config")
endif()

# Looks up a pkg-config module as imported target PkgConfig::<prefix>.
macro(pk_pkg_module prefix module package)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
    if(NOT ${prefix}_FOUND)
        pk_missing("pkg-config module '${module}'" "${package}")
    endif()
endmacro()

# --- SDL2 --------------------------------------------------------------------------------------------
find_package(SDL2 CONFIG QUIET)
if(NOT SDL2_FOUND OR NOT TARGET SDL2::SDL2)
    pk_missing("SDL2 (CMake config)" "libsdl2-dev")
endif()

# --- OpenGL (desktop GL through GLVND, plus EGL) -----------------------------------------------------
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL QUIET COMPONENTS OpenGL EGL)
if(NOT TARGET OpenGL::GL)
    pk_missing("OpenGL (libOpenGL/libGLX)" "libgl-dev")
endif()
if(NOT TARGET OpenGL::EGL)
    pk_missing("EGL" "libegl-dev")
endif()

# --- GLES: FindOpenGL has no GLES component ----------------------------------------------------------
pk_pkg_module(PK_GLESV2 glesv2 libgles-dev)

# --- Bullet: Debian's BulletConfig.cmake carries relative paths, so go through pkg-config -----------
pk_pkg_module(PK_BULLET bullet libbullet-dev)

# --- Recast/Detour: Debian ships neither a config file nor a .pc file --------------------------------
find_path(PK_RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
if(NOT PK_RECAST_INCLUDE_DIR)
    pk_missing("Recast.h" "librecast-dev")
endif()
set(PK_RECAST_TARGETS)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
    find_library(PK_${lib}_LIBRARY NAMES ${lib})
    if(NOT PK_${lib}_LIBRARY)
        pk_missing("library ${lib}" "librecast-dev")
    endif()
    if(NOT TARGET pk::${lib})
        add_library(pk::${lib} UNKNOWN IMPORTED)
        set_target_properties(pk::${lib} PROPERTIES
            IMPORTED_LOCATION "${PK_${lib}_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${PK_RECAST_INCLUDE_DIR}")
    endif()
    list(APPEND PK_RECAST_TARGETS pk::${lib})
endforeach()
if(NOT TARGET pk::recast)
    # One handle for the whole suite; order matters for static archives, not for Debian's .so files.
    add_library(pk::recast INTERFACE IMPORTED)
    set_target_properties(pk::recast PROPERTIES INTERFACE_LINK_LIBRARIES "${PK_RECAST_TARGETS}")
endif()

# --- SQLite ------------------------------------------------------------------------------------------
find_package(SQLite3 QUIET)
if(NOT SQLite3_FOUND OR NOT TARGET SQLite::SQLite3)
    pk_missing("SQLite3" "libsqlite3-dev")
endif()

# --- nlohmann-json -----------------------------------------------------------------------------------
find_package(nlohmann_json CONFIG QUIET)
if(NOT nlohmann_json_FOUND)
    pk_missing("nlohmann_json (CMake config)" "nlohmann-json3-dev")
endif()

# --- stb: libstb already holds the implementations, never define STB_*_IMPLEMENTATION ----------------
pk_pkg_module(PK_STB stb libstb-dev)

# --- Test and benchmark frameworks ------------------------------------------------------------------
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND OR NOT TARGET GTest::gtest_main OR NOT TARGET GTest::gmock)
    pk_missing("GoogleTest/GoogleMock (CMake config)" "libgtest-dev and googletest")
endif()
find_package(benchmark CONFIG QUIET)
if(NOT benchmark_FOUND OR NOT TARGET benchmark::benchmark)
    pk_missing("Google Benchmark (CMake config)" "libbenchmark-dev")
endif()

# --- Threads -----------------------------------------------------------------------------------------
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads QUIET)
if(NOT Threads_FOUND)
    pk_missing("POSIX threads" "libc6-dev")
endif()
