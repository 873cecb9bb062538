# The libraries of the web build (emcmake), built from Debian's source packages in this
# build tree and named as the desktop's pkg-config targets, so every module's CMakeLists
# stays the same. ./setup-web fetches the sources into build/web/deps/src.
#
# SDL2 builds with its own CMake; SDL2_mixer (no decoders: our sounds are synthesised),
# Bullet's three libraries, Dear ImGui and the SQLite amalgamation are plain lists of
# sources. The header-only libraries (GLM, nlohmann-json, stb) come from Debian's -dev
# packages, through links in the build tree so no system folder is on the include path.

set(BUSWAY_WEB_SOURCES "${CMAKE_SOURCE_DIR}/build/web/deps/src" CACHE PATH
    "Where ./setup-web unpacked the Debian source packages")
set(src "${BUSWAY_WEB_SOURCES}")
enable_language(C)
# WebGL 2 is OpenGL ES 3.0: the renderer builds as a phone's does.
set(BUSWAY_GLES ON CACHE BOOL "" FORCE)
set(BUSWAY_GLES_CHECK OFF CACHE BOOL "" FORCE)
set(BUSWAY_BENCH OFF CACHE BOOL "" FORCE)
foreach(pkg libsdl2 libsdl2-mixer bullet sqlite3 imgui tinygltf meshoptimizer)
    if(NOT EXISTS "${src}/${pkg}")
        message(FATAL_ERROR "web build: ${src}/${pkg} is missing; run ./setup-web")
    endif()
endforeach()

# Without pthreads: threads need cross-origin isolation headers from the host. C++
# exceptions are caught (the loaders catch the JSON parser's), and -O2 builds in about
# half the time of CMake's -O3 for the same frame rate.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emscripten's libc++ 13 keeps the coroutine library under std::experimental: a small
# <coroutine> (cmake/web_compat) lends its names to std.
# (Its clang also takes a routine that starts itself again for endless recursion.)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts> $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-infinite-recursion>)
# The rest it lacks (std::jthread) comes from one header included before every C++ file.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web_compat")
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web_compat/busway_web_compat.h>")

# --- header-only libraries ---------------------------------------------------------------
set(web_include "${CMAKE_BINARY_DIR}/deps/include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir glm nlohmann)
    if(NOT EXISTS "/usr/include/${dir}")
        message(FATAL_ERROR "web build: /usr/include/${dir} is missing; run ./setup")
    endif()
    file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
target_include_directories(glm::glm INTERFACE "${web_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web_include}")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

file(CREATE_LINK "/usr/include/stb" "${web_include}/stb" SYMBOLIC)
add_library(busway_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web_support.c")
target_include_directories(busway_web_stb PUBLIC "${web_include}/stb")
add_library(PkgConfig::STB ALIAS busway_web_stb)

# --- SDL2: the files of the emscripten back ends, with SDL's own SDL_config_emscripten.h -----
set(sdl "${src}/libsdl2/src")
file(GLOB sdl_sources
    "${sdl}/*.c" "${sdl}/atomic/*.c" "${sdl}/audio/*.c" "${sdl}/audio/emscripten/*.c" "${sdl}/audio/dummy/*.c"
    "${sdl}/audio/disk/*.c" "${sdl}/cpuinfo/*.c" "${sdl}/dynapi/*.c" "${sdl}/events/*.c" "${sdl}/file/*.c"
    "${sdl}/filesystem/emscripten/*.c" "${sdl}/haptic/*.c" "${sdl}/haptic/dummy/*.c" "${sdl}/joystick/*.c"
    "${sdl}/joystick/emscripten/*.c" "${sdl}/joystick/virtual/*.c" "${sdl}/loadso/dlopen/*.c" "${sdl}/locale/*.c"
    "${sdl}/locale/emscripten/*.c" "${sdl}/misc/*.c" "${sdl}/misc/emscripten/*.c" "${sdl}/power/*.c"
    "${sdl}/power/emscripten/*.c" "${sdl}/render/*.c" "${sdl}/render/software/*.c" "${sdl}/render/opengles2/*.c"
    "${sdl}/sensor/*.c" "${sdl}/sensor/dummy/*.c" "${sdl}/stdlib/*.c" "${sdl}/thread/*.c" "${sdl}/thread/generic/*.c"
    "${sdl}/timer/*.c" "${sdl}/timer/unix/*.c" "${sdl}/video/*.c" "${sdl}/video/emscripten/*.c" "${sdl}/video/dummy/*.c"
    "${sdl}/video/yuv2rgb/*.c" "${sdl}/libm/*.c")
add_library(busway_web_sdl2 STATIC ${sdl_sources})
# -I, not -isystem: emcc puts its own SDL 1 headers on the system path.
target_include_directories(busway_web_sdl2 PUBLIC "${src}/libsdl2/include")
target_include_directories(busway_web_sdl2 PRIVATE "${sdl}" "${sdl}/video/khronos")
target_compile_options(busway_web_sdl2 PRIVATE -w)
add_library(PkgConfig::SDL2 ALIAS busway_web_sdl2)

# --- SDL2_mixer: raw chunks only ----------------------------------------------------------
file(GLOB mixer_sources "${src}/libsdl2-mixer/src/*.c" "${src}/libsdl2-mixer/src/codecs/*.c")
add_library(busway_web_mixer STATIC ${mixer_sources})
target_include_directories(busway_web_mixer SYSTEM PUBLIC "${src}/libsdl2-mixer/include"
                           PRIVATE "${src}/libsdl2-mixer/src" "${src}/libsdl2-mixer/src/codecs")
target_link_libraries(busway_web_mixer PUBLIC busway_web_sdl2)
target_compile_options(busway_web_mixer PRIVATE -w)
add_library(PkgConfig::SDL2_MIXER ALIAS busway_web_mixer)

# --- Bullet: collision, dynamics and its maths ------------------------------------------
# Without the parts the game never builds a world of (Featherstone multi-bodies, the MLCP
# solvers, GImpact meshes). Each folder compiles as one file that includes all of its
# sources, which halves the time its headers take.
set(bullet_batches "")
foreach(part LinearMath BulletCollision/BroadphaseCollision BulletCollision/CollisionDispatch
             BulletCollision/CollisionShapes BulletCollision/NarrowPhaseCollision BulletDynamics/Character
             BulletDynamics/ConstraintSolver BulletDynamics/Dynamics BulletDynamics/Vehicle)
    file(GLOB part_sources "${src}/bullet/src/${part}/*.cpp")
    string(REPLACE "/" "_" batch_name "${part}")
    set(batch "${CMAKE_BINARY_DIR}/deps/bullet/${batch_name}.cpp")
    set(batch_text "")
    foreach(f IN LISTS part_sources)
        string(APPEND batch_text "#include \"${f}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${batch_text}")
    list(APPEND bullet_batches "${batch}")
endforeach()
add_library(busway_web_bullet STATIC ${bullet_batches})
target_include_directories(busway_web_bullet SYSTEM PUBLIC "${src}/bullet/src")
target_compile_options(busway_web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS busway_web_bullet)

# --- Dear ImGui ---------------------------------------------------------------------------
add_library(busway_web_imgui STATIC "${src}/imgui/imgui.cpp" "${src}/imgui/imgui_draw.cpp"
            "${src}/imgui/imgui_tables.cpp" "${src}/imgui/imgui_widgets.cpp")
target_include_directories(busway_web_imgui SYSTEM PUBLIC "${src}/imgui")
target_compile_options(busway_web_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI ALIAS busway_web_imgui)

# --- tinygltf (the model reader) and meshoptimizer ----------------------------------------
# tiny_gltf.cpp holds the reader alone; the stb reader it calls is web_support.c's.
add_library(busway_web_tinygltf STATIC "${src}/tinygltf/tiny_gltf.cpp")
target_include_directories(busway_web_tinygltf SYSTEM PUBLIC "${src}/tinygltf" "${web_include}" "${web_include}/stb")
target_compile_options(busway_web_tinygltf PRIVATE -w)
add_library(PkgConfig::TINYGLTF ALIAS busway_web_tinygltf)

file(GLOB meshopt_sources "${src}/meshoptimizer/src/*.cpp")
add_library(busway_web_meshoptimizer STATIC ${meshopt_sources})
target_include_directories(busway_web_meshoptimizer SYSTEM PUBLIC "${src}/meshoptimizer/src")
target_compile_options(busway_web_meshoptimizer PRIVATE -w)
add_library(meshoptimizer::meshoptimizer ALIAS busway_web_meshoptimizer)

# --- SQLite: the amalgamation, made from the source tree by its own tools ------------------
set(sqlite_dir "${CMAKE_BINARY_DIR}/deps/sqlite3")
add_custom_command(
    OUTPUT "${sqlite_dir}/sqlite3.c" "${sqlite_dir}/sqlite3.h"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${sqlite_dir}"
    COMMAND env -u CC -u CXX -u CFLAGS -u LDFLAGS CC=cc sh "${src}/sqlite3/configure" --quiet
            --disable-tcl --disable-readline >/dev/null
    COMMAND env -u CC -u CFLAGS -u LDFLAGS make -s CC=cc sqlite3.c >/dev/null
    WORKING_DIRECTORY "${sqlite_dir}"
    COMMENT "Making the SQLite amalgamation")
add_library(busway_web_sqlite STATIC "${sqlite_dir}/sqlite3.c")
target_include_directories(busway_web_sqlite SYSTEM PUBLIC "${sqlite_dir}")
# One page, one connection: exclusive locking keeps the write-ahead log's index in memory,
# where a browser's file system has no shared memory to map.
target_compile_definitions(busway_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1
                           SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(busway_web_sqlite PRIVATE -w)
add_library(PkgConfig::SQLITE3 ALIAS busway_web_sqlite)

# --- GL: WebGL 2 is OpenGL ES 3.0 ---------------------------------------------------------
add_library(busway_web_gles INTERFACE)
target_link_options(busway_web_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::GLES ALIAS busway_web_gles)
