#!/usr/bin/env bash
# Builds the static browser (wasm32, Emscripten) libraries the game links:
# SDL2, FreeType, libpng, zlib and googletest, from Debian's own sources, with
# Debian's emscripten and the project's emscripten toolchain file. Debian's
# emscripten cannot build its "ports" (-sUSE_SDL=2 and the like) because its
# cache is read-only, so every library comes from here instead.
#
# Usage: scripts/deps/build-web-deps.sh [--print-prefix]
#   (no option)     build if needed, report progress, print the prefix
#   --print-prefix  build if needed silently (logs only; the tail of the
#                   failing log on error), then print only the prefix; the
#                   toolchain file calls it this way
#
# The prefix is $CACHE/web-wasm32-<hash>, the hash covering the source
# versions, emscripten, clang, binaryen, this script and the toolchain file,
# so any change gives a new prefix instead of a half-updated one. A finished
# prefix holds .complete and later runs return at once. While building, the
# prefix is a symlink to a staging directory (so installed .pc and CMake files
# name the final path); the staging directory is renamed into place at the
# end, so an interrupted build leaves nothing that looks finished. A lock
# serializes concurrent runs.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CACHE=${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
TOOLCHAIN=$ROOT/cmake/toolchains/emscripten.cmake
GTEST_SRC=/usr/src/googletest

QUIET=0
case ${1:-} in
  --print-prefix) QUIET=1 ;;
  "") ;;
  -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "build-web-deps: unknown option $1" >&2; exit 2 ;;
esac

say() { [[ $QUIET == 1 ]] || echo "build-web-deps: $*" >&2; }
die() { echo "build-web-deps: $*" >&2; exit 1; }

# Runs a command with its output in a log; on failure shows the log's tail.
logged() {
  local log=$1; shift
  "$@" >"$log" 2>&1 || {
    echo "build-web-deps: failed: $*" >&2
    echo "build-web-deps: last lines of $log:" >&2
    tail -40 "$log" >&2
    exit 1
  }
}

command -v emcc >/dev/null || die "emcc not found (apt-get install emscripten)"
command -v emcmake >/dev/null || die "emcmake not found (apt-get install emscripten)"
command -v ninja >/dev/null || die "ninja not found (apt-get install ninja-build)"
[[ -f $GTEST_SRC/CMakeLists.txt ]] || die "$GTEST_SRC not found (apt-get install googletest)"
# emcc's JavaScript passes (-O1 and up) need Debian's acorn, which a node
# other than Debian's does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$CACHE"
FETCH_LOG=$CACHE/fetch-sources.log
logged "$FETCH_LOG" "$ROOT/scripts/deps/fetch-sources.sh"
# shellcheck source=/dev/null
source "$CACHE/sources/sources.env"

# Debian revisions are part of the directory names, so a new Debian patch
# also gives a new prefix.
versions() {
  printf '%s\n' "$(basename "$SDL2_SRC")" "$(basename "$FREETYPE_SRC")" \
    "$(basename "$PNG_SRC")" "$(basename "$ZLIB_SRC")"
  dpkg-query -W -f='${Package} ${Version}\n' emscripten googletest binaryen clang-14 lld-14
}
HASH=$( (versions; cat "$0" "$TOOLCHAIN") | sha256sum | cut -c1-12)
PREFIX=$CACHE/web-wasm32-$HASH
STAMP=$PREFIX/.complete

finish() { echo "$PREFIX"; exit 0; }
[[ -f $STAMP ]] && finish

# One build at a time per prefix: a second caller (another configure, a
# parallel CI step) waits here and then finds the stamp.
exec 9>"$PREFIX.lock"
flock 9
[[ -f $STAMP ]] && finish

WORK=$CACHE/web-wasm32-$HASH.work
STAGE=$WORK/prefix
LOGS=$CACHE/logs/web-wasm32-$HASH
# A link left by an interrupted run goes, not what it points to (rm without
# a trailing slash); the work directory goes next.
rm -rf "$PREFIX" "$WORK"
mkdir -p "$STAGE" "$LOGS"
ln -s "$STAGE" "$PREFIX"
# On failure the link goes; the work directory stays for a look.
trap '[[ -L $PREFIX ]] && rm -f "$PREFIX"' EXIT

if [[ $QUIET == 1 ]]; then
  echo "build-web-deps: building static SDL2, FreeType, libpng, zlib and googletest for the browser (a few minutes, logs in $LOGS)" >&2
fi
say "prefix $PREFIX"
START=$SECONDS
# The machine is shared; two jobs are enough to keep a build moving.
JOBS=${ZODAVEZO_JOBS:-2}

# Every byte is downloaded with the page, and the game asks little speed of
# these libraries: they are built for size.
SIZE_FLAGS="-Oz -DNDEBUG"

# zlib's CMake project builds a shared and a static library with the same
# output name, which clash once Emscripten turns the shared one static; its
# configure script builds only the static one.
build_zlib() {
  local build=$WORK/build-zlib
  say "building zlib"
  mkdir -p "$build"
  (cd "$build" && logged "$LOGS/zlib-configure.log" \
    env CFLAGS="$SIZE_FLAGS" emconfigure "$ZLIB_SRC/configure" --static --prefix="$PREFIX")
  logged "$LOGS/zlib-build.log" emmake make -C "$build" -j "$JOBS" libz.a
  logged "$LOGS/zlib-install.log" emmake make -C "$build" install
}

# Configures, builds and installs one CMake project through emcmake, with the
# project's toolchain file so libraries built earlier are found in the prefix.
build_cmake() {
  local name=$1 src=$2; shift 2
  local build=$WORK/build-$name
  say "building $name"
  ZODAVEZO_DEPS_PREFIX=$PREFIX logged "$LOGS/$name-configure.log" \
    emcmake cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="$SIZE_FLAGS" -DCMAKE_CXX_FLAGS_MINSIZEREL="$SIZE_FLAGS" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  logged "$LOGS/$name-build.log" cmake --build "$build" -j "$JOBS"
  logged "$LOGS/$name-install.log" cmake --install "$build"
}

build_zlib

# Audio stays off: the game has no sound. Without pthreads (the default here)
# SDL uses its single-threaded stubs, so the game needs no SharedArrayBuffer
# and no cross-origin isolation headers. The game draws into the window's
# surface, a 2D canvas here: no renderer and no WebGL. It keeps the joystick
# and game controller for pads, and leaves out what it never asks for. Lean
# and mean drops its hundreds of specialised blitters, RLE and YUV code for
# the one generic blitter: the game converts its own pixels where it matters.
build_cmake sdl2 "$SDL2_SRC" \
  -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
  -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_CCACHE=OFF

# Only TrueType loading is needed: no shaping, brotli, bzip2 or PNG glyphs,
# and of FreeType's modules only the TrueType driver, its tables and the
# anti-aliasing renderer. The module list is FreeType's own header, put first
# on its include path (the build folder's include comes before the sources');
# a module left out of it is never referenced, so never linked. The gzip code
# stays built against our zlib, since FreeType's own copy would clash with
# libz.a; no module left calls it.
mkdir -p "$WORK/build-freetype/include/freetype/config"
cat >"$WORK/build-freetype/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
build_cmake freetype "$FREETYPE_SRC" \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON

# No SIMD filter code for wasm (libpng would pick by host processor names),
# and wasm-ld takes no version script.
build_cmake libpng "$PNG_SRC" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF

# With exceptions, so a test that throws fails instead of aborting the run
# (link the tests with -fexceptions too). No threads: Emscripten's pthread
# functions are stubs without -pthread.
build_cmake googletest "$GTEST_SRC" \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
  -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS=-fexceptions

[[ -f $STAGE/lib/libSDL2.a && -f $STAGE/lib/libz.a ]] || die "nothing was installed into $STAGE"

# Everything here is a static library, so what a .pc file calls private
# (libpng's and FreeType's zlib) is needed by every link; CMake's
# pkg_check_modules asks without --static. Folding it into the public fields
# makes both ways work.
make_pc_static() {
  awk '
    /^Requires\.private:/ { rp = rp " " substr($0, index($0, ":") + 1); next }
    /^Libs\.private:/ { lp = lp " " substr($0, index($0, ":") + 1); next }
    { line[++n] = $0 }
    END {
      for (i = 1; i <= n; i++) {
        l = line[i]
        if (l ~ /^Requires:/) { l = l rp; has_requires = 1 }
        if (l ~ /^Libs:/) l = l lp
        print l
      }
      if (!has_requires && rp ~ /[^ ]/) print "Requires:" rp
    }' "$1" >"$1.tmp"
  mv "$1.tmp" "$1"
}
for pc in "$STAGE"/lib/pkgconfig/*.pc; do make_pc_static "$pc"; done
# Nothing installed may name the staging directory.
if grep -rlI --exclude='*.a' -F "$STAGE" "$STAGE" >"$LOGS/stage-paths.log"; then
  die "installed files name the staging directory: $(tr '\n' ' ' <"$LOGS/stage-paths.log")"
fi
trap - EXIT
rm "$PREFIX"
mv "$STAGE" "$PREFIX"
# The stamp comes last: through the link it would be visible too early.
{
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - START)) s"
  versions
} >"$PREFIX/.complete.tmp"
mv "$PREFIX/.complete.tmp" "$STAMP"
rm -rf "$WORK"
say "done in $((SECONDS - START)) s"
finish
