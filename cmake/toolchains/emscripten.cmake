# CMake toolchain for the browser (wasm32) with Debian's emscripten: Debian's
# own Emscripten toolchain file, plus our static libraries.
#
#   scripts/deps/build-web-deps.sh            # once; later runs take < 1 s
#   emcmake cmake -S . -B build-web -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake
#
# SDL2, FreeType, libpng, zlib and googletest come from the prefix that
# build-web-deps.sh prints; pass -DZODAVEZO_DEPS_PREFIX=DIR (or set it in the
# environment) to use another one. Find calls and pkg-config see only that
# prefix: Emscripten's sysroot has an sdl2-config.cmake and an sdl.pc that
# ask for its SDL "ports", which Debian's read-only cache cannot build.
#
# Tests run under node (CMAKE_CROSSCOMPILING_EMULATOR). Link them with
# -sWASM_ASYNC_COMPILATION=0 (or -sSINGLE_FILE): the loader otherwise tries
# node's fetch() on the .wasm path, which node rejects as a URL.

if(NOT EMSCRIPTEN_ROOT_PATH)
  if(DEFINED ENV{EMSCRIPTEN})
    set(EMSCRIPTEN_ROOT_PATH "$ENV{EMSCRIPTEN}")
  else()
    set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
  endif()
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# The prefix is resolved once here and exported, because try_compile projects
# re-read this file without the cache variables of the main project.
if(NOT ZODAVEZO_DEPS_PREFIX)
  if(DEFINED ENV{ZODAVEZO_DEPS_PREFIX})
    set(ZODAVEZO_DEPS_PREFIX "$ENV{ZODAVEZO_DEPS_PREFIX}")
  else()
    execute_process(
      COMMAND "${CMAKE_CURRENT_LIST_DIR}/../../scripts/deps/build-web-deps.sh" --print-prefix
      OUTPUT_VARIABLE ZODAVEZO_DEPS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
set(ENV{ZODAVEZO_DEPS_PREFIX} "${ZODAVEZO_DEPS_PREFIX}")

# Replaces the sysroot that Emscripten.cmake put here (see above); the
# compiler still finds the sysroot's own headers and libraries by itself.
set(CMAKE_FIND_ROOT_PATH ${ZODAVEZO_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ZODAVEZO_DEPS_PREFIX})

set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "pkg-config")
set(ENV{PKG_CONFIG_LIBDIR} "${ZODAVEZO_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# emcc's JavaScript passes at -O1 and up need Debian's acorn, which a node
# other than Debian's does not look for: configure checks inherit the
# environment, build-time links get it through the launcher.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# emcmake passes node with --experimental-wasm-threads, which node 20 refuses.
find_program(ZODAVEZO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZODAVEZO_NODE})
