#!/usr/bin/env bash
# Builds the static Windows (x86_64, mingw-w64 posix) libraries the game links:
# SDL2, FreeType, libpng (against libz-mingw-w64-dev), libwebp, googletest and
# Google Benchmark, from Debian's own sources, with the project's mingw
# toolchain file. The shared half (options, prefix, lock, build_cmake) is
# scripts/deps/lib.sh.
set -euo pipefail

DEPS_NAME=build-windows-deps
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

deps_options "$(
  cat <<'USAGE'
Usage: scripts/deps/build-windows-deps.sh [--print-prefix]
  (no option)     build if needed, report progress, print the prefix
  --print-prefix  build if needed silently (logs only; the tail of the
                  failing log on error), then print only the prefix; the
                  toolchain file calls it this way

The prefix is ~/.cache/zodavezo/windows-x86_64-<hash> (ZODAVEZO_CACHE moves
the cache), the hash covering the source versions, the compiler, the builder
scripts and the toolchain files. JOBS sets the parallel jobs (default: one
per core).
USAGE
)" "$@"

TOOLCHAIN=$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake
TRIPLET=x86_64-w64-mingw32
GTEST_SRC=/usr/src/googletest

command -v "$TRIPLET-gcc-posix" >/dev/null ||
  die "$TRIPLET-gcc-posix not found (apt-get install g++-mingw-w64-x86-64-posix)"
command -v ninja >/dev/null || die "ninja not found (apt-get install ninja-build)"
[[ -f /usr/$TRIPLET/lib/libz.a ]] || die "mingw zlib not found (apt-get install libz-mingw-w64-dev)"
[[ -f $GTEST_SRC/CMakeLists.txt ]] || die "$GTEST_SRC not found (apt-get install libgtest-dev libgmock-dev)"

deps_sources

# What scripts/deps/libraries.txt lists for Windows, the compilers among
# them; Debian revisions are part of the versions, so a new Debian patch also
# gives a new prefix.
deps_versions() {
  deps_list_versions windows
}
deps_open_prefix windows-x86_64 "$TOOLCHAIN" "$ROOT/cmake/toolchains/mingw-w64-static-rules.cmake"

CMAKE_TARGET_ARGS=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release)
# SDL's assertions print their source file's name, which would otherwise name
# this cache's folder inside zodavezo.exe: a rebuild elsewhere (another HOME,
# another ZODAVEZO_CACHE) must give the same bytes. CMake takes its first
# C and C++ flags from these.
sources_dir=${SDL2_SRC%/*}
export CFLAGS="-ffile-prefix-map=$sources_dir/=" CXXFLAGS="-ffile-prefix-map=$sources_dir/="

# Audio stays off: the game has no sound. Video, render, events, timers,
# joystick, game controller and haptic stay on.
build_cmake sdl2 "$SDL2_SRC" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_AUDIO=OFF \
  -DSDL_SYSTEM_ICONV=OFF \
  -DSDL_CCACHE=OFF

# Only TrueType loading is needed: no shaping, brotli, bzip2 or PNG glyphs.
# The gzip module uses mingw's zlib: FreeType's built-in inflate copy exports
# symbols that clash with libz.a, which libpng pulls into the same link.
build_cmake freetype "$FREETYPE_SRC" \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON

build_cmake libpng "$PNG_SRC" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

# The encoder and its animation muxer alone (the runner's WebP writer).
build_cmake libwebp "$WEBP_SRC" "${WEBP_LIBRARY_ONLY[@]}"

build_cmake googletest "$GTEST_SRC" \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# The library alone: its own tests would want a gtest of their own, and its
# -Werror is for its upstream's compilers, not this one. Debian's patches stop
# it reading the version from git, so it is given, as debian/rules does.
build_cmake benchmark "$BENCHMARK_SRC" \
  -DGIT_VERSION="$BENCHMARK_VERSION" \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF

deps_close_prefix windows
