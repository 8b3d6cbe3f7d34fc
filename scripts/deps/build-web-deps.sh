#!/usr/bin/env bash
# Builds the static browser (wasm32, Emscripten) libraries the game links:
# SDL2, FreeType, libpng, zlib, libwebp and googletest, from Debian's own
# sources, with Debian's emscripten and the project's emscripten toolchain
# file. Debian's emscripten cannot build its "ports" (-sUSE_SDL=2 and the
# like) because its cache is read-only, so every library comes from here.
# The shared half (options, prefix, lock, build_cmake) is scripts/deps/lib.sh.
set -euo pipefail

DEPS_NAME=build-web-deps
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

deps_options "$(
  cat <<'USAGE'
Usage: scripts/deps/build-web-deps.sh [--print-prefix]
  (no option)     build if needed, report progress, print the prefix
  --print-prefix  build if needed silently (logs only; the tail of the
                  failing log on error), then print only the prefix; the
                  toolchain file calls it this way

The prefix is ~/.cache/zodavezo/web-wasm32-<hash> (ZODAVEZO_CACHE moves the
cache), the hash covering the source versions, emscripten, clang, binaryen,
the builder scripts and the toolchain file. JOBS sets the parallel jobs
(default: one per core).
USAGE
)" "$@"

TOOLCHAIN=$ROOT/cmake/toolchains/emscripten.cmake
GTEST_SRC=/usr/src/googletest

command -v emcc >/dev/null || die "emcc not found (apt-get install emscripten)"
command -v emcmake >/dev/null || die "emcmake not found (apt-get install emscripten)"
command -v ninja >/dev/null || die "ninja not found (apt-get install ninja-build)"
[[ -f $GTEST_SRC/CMakeLists.txt ]] || die "$GTEST_SRC not found (apt-get install googletest)"
# emcc's JavaScript passes (-O1 and up) need Debian's acorn, which a node
# other than Debian's does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps_sources

# What scripts/deps/libraries.txt lists for the browser, and the compilers;
# Debian revisions are part of the versions, so a new Debian patch also gives
# a new prefix.
deps_versions() {
  deps_list_versions web
  dpkg-query -W -f='${Package} ${Version}\n' binaryen clang-14 lld-14
}
deps_open_prefix web-wasm32 "$TOOLCHAIN"

# Every byte is downloaded with the page, and the game asks little speed of
# these libraries: they are built for size.
SIZE_FLAGS="-Oz -DNDEBUG"
CMAKE_WRAPPER=(emcmake)
CMAKE_TARGET_ARGS=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=MinSizeRel
  -DCMAKE_C_FLAGS_MINSIZEREL="$SIZE_FLAGS" -DCMAKE_CXX_FLAGS_MINSIZEREL="$SIZE_FLAGS")

# zlib's CMake project builds a shared and a static library with the same
# output name, which clash once Emscripten turns the shared one static; its
# configure script builds only the static one.
build_zlib() {
  local build=$WORK/build-zlib
  say "building zlib"
  mkdir -p "$build"
  (cd "$build" && deps_logged "$LOGS/zlib-configure.log" \
    env CFLAGS="$SIZE_FLAGS" emconfigure "$ZLIB_SRC/configure" --static --prefix="$PREFIX")
  deps_logged "$LOGS/zlib-build.log" emmake make -C "$build" -j "$JOBS" libz.a
  deps_logged "$LOGS/zlib-install.log" emmake make -C "$build" install
}
build_zlib

# Audio stays off: the game has no sound. Without pthreads (the default here)
# SDL uses its single-threaded stubs, so the game needs no SharedArrayBuffer
# and no cross-origin isolation headers. The game draws into the window's
# surface, a 2D canvas here: no renderer and no WebGL. It keeps the joystick
# and game controller for pads, and leaves out what it never asks for. Lean
# and mean drops its hundreds of specialised blitters, RLE and YUV code for
# the one generic blitter: the game converts its own pixels where it matters.
# Nothing is loaded at run time, the processor's features choose nothing
# the game uses, and SDL's internal assertions (a prompt in a browser) are
# left out.
build_cmake sdl2 "$SDL2_SRC" \
  -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_LOADSO=OFF -DSDL_CPUINFO=OFF -DSDL_ASSERTIONS=disabled \
  -DSDL_CCACHE=OFF

# Only TrueType loading is needed: no shaping, brotli, bzip2 or PNG glyphs,
# and of FreeType's modules only the TrueType driver, its tables and the
# anti-aliasing renderer. The module list is FreeType's own header, put first
# on its include path (the build folder's include comes before the sources');
# a module left out of it is never referenced, so never linked. Of the
# options (ftoption.h, which FreeType's CMake writes into its build folder
# at configure time), a header read before every source file of FreeType
# takes out what a memory face of plain TrueType outlines never needs:
# compressed streams and WOFF (so no zlib), Mac resource forks, glyph names,
# embedded bitmaps, colour layers and SVG glyphs, variation fonts, BDF
# properties and incremental loading. The bytecode interpreter and its
# hinting mode stay: they make the glyphs' pixels.
mkdir -p "$WORK/build-freetype/include/freetype/config"
cat >"$WORK/build-freetype/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
# (CMake's checks for system headers compile with it too, where FreeType's
# headers are not to be had: there it is empty.)
cat >"$WORK/build-freetype/zodavezo-ftoption.h" <<'OPTIONS'
#if __has_include(<freetype/config/ftheader.h>)
#include <freetype/config/ftheader.h>
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
#undef FT_CONFIG_OPTION_INCREMENTAL
#undef FT_CONFIG_OPTION_SVG
#undef TT_CONFIG_OPTION_EMBEDDED_BITMAPS
#undef TT_CONFIG_OPTION_COLOR_LAYERS
#undef TT_SUPPORT_COLRV1
#undef TT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef TT_CONFIG_OPTION_SFNT_NAMES
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
#undef TT_CONFIG_OPTION_BDF
#endif
OPTIONS
build_cmake freetype "$FREETYPE_SRC" \
  -DCMAKE_C_FLAGS="-include $WORK/build-freetype/zodavezo-ftoption.h" \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON

# No SIMD filter code for wasm (libpng would pick by host processor names),
# and wasm-ld takes no version script.
build_cmake libpng "$PNG_SRC" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF

# The encoder and its animation muxer alone (the runner's WebP writer):
# none of the tools, and no threads or SIMD, which wasm here runs without.
build_cmake libwebp "$WEBP_SRC" "${WEBP_LIBRARY_ONLY[@]}" \
  -DWEBP_USE_THREAD=OFF -DWEBP_ENABLE_SIMD=OFF

# With exceptions, so a test that throws fails instead of aborting the run
# (link the tests with -fexceptions too). No threads: Emscripten's pthread
# functions are stubs without -pthread.
build_cmake googletest "$GTEST_SRC" \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
  -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS=-fexceptions

deps_close_prefix web
