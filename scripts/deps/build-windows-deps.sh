#!/usr/bin/env bash
# Builds the static Windows (x86_64, mingw-w64 posix) libraries the game links:
# SDL2, FreeType, libpng (against libz-mingw-w64-dev), googletest and Google
# Benchmark, from Debian's own sources, with the project's mingw toolchain file.
#
# Usage: scripts/deps/build-windows-deps.sh [--print-prefix]
#   (no option)     build if needed, report progress, print the prefix
#   --print-prefix  build if needed silently (logs only; the tail of the
#                   failing log on error), then print only the prefix; the
#                   toolchain file calls it this way
#
# The prefix is $CACHE/windows-x86_64-<hash>, the hash covering the source
# versions, the compiler, this script and the toolchain files, so any change
# gives a new prefix instead of a half-updated one. A finished prefix holds
# .complete and later runs return at once. Each run builds into a staging
# directory and renames it into place at the end, so an interrupted build
# leaves nothing that looks finished; a lock serializes concurrent runs.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CACHE=${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
TOOLCHAIN=$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake
TRIPLET=x86_64-w64-mingw32
GTEST_SRC=/usr/src/googletest

QUIET=0
case ${1:-} in
  --print-prefix) QUIET=1 ;;
  "") ;;
  -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "build-windows-deps: unknown option $1" >&2; exit 2 ;;
esac

say() { [[ $QUIET == 1 ]] || echo "build-windows-deps: $*" >&2; }
die() { echo "build-windows-deps: $*" >&2; exit 1; }

# Runs a command with its output in a log; on failure shows the log's tail.
logged() {
  local log=$1; shift
  "$@" >"$log" 2>&1 || {
    echo "build-windows-deps: failed: $*" >&2
    echo "build-windows-deps: last lines of $log:" >&2
    tail -40 "$log" >&2
    exit 1
  }
}

command -v "$TRIPLET-gcc-posix" >/dev/null ||
  die "$TRIPLET-gcc-posix not found (apt-get install g++-mingw-w64-x86-64-posix)"
[[ -f /usr/$TRIPLET/lib/libz.a ]] || die "mingw zlib not found (apt-get install libz-mingw-w64-dev)"
[[ -f $GTEST_SRC/CMakeLists.txt ]] || die "$GTEST_SRC not found (apt-get install libgtest-dev libgmock-dev)"

mkdir -p "$CACHE"
FETCH_LOG=$CACHE/fetch-sources.log
logged "$FETCH_LOG" "$ROOT/scripts/deps/fetch-sources.sh"
# shellcheck source=/dev/null
source "$CACHE/sources/sources.env"

# Debian revisions are part of the directory names, so a new Debian patch
# also gives a new prefix.
versions() {
  printf '%s\n' "$(basename "$SDL2_SRC")" "$(basename "$FREETYPE_SRC")" "$(basename "$PNG_SRC")" \
    "$(basename "$BENCHMARK_SRC")"
  dpkg-query -W -f='${Package} ${Version}\n' googletest libz-mingw-w64-dev mingw-w64-x86-64-dev \
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
}
HASH=$( (versions; cat "$0" "$TOOLCHAIN" "$ROOT/cmake/toolchains/mingw-w64-static-rules.cmake") |
  sha256sum | cut -c1-12)
PREFIX=$CACHE/windows-x86_64-$HASH
STAMP=$PREFIX/.complete

finish() { echo "$PREFIX"; exit 0; }
[[ -f $STAMP ]] && finish

# One build at a time per prefix: a second caller (another configure, a
# parallel CI step) waits here and then finds the stamp.
exec 9>"$PREFIX.lock"
flock 9
[[ -f $STAMP ]] && finish

WORK=$CACHE/windows-x86_64-$HASH.work
STAGE=$WORK/stage
LOGS=$CACHE/logs/windows-x86_64-$HASH
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$LOGS"

if [[ $QUIET == 1 ]]; then
  echo "build-windows-deps: building static SDL2, FreeType, libpng, googletest and Google Benchmark for Windows (about 2 min, logs in $LOGS)" >&2
fi
say "prefix $PREFIX"
START=$SECONDS
JOBS=$(nproc 2>/dev/null || echo 2)

# Configures, builds and installs one CMake project. Installs go through
# DESTDIR so the files carry the final prefix in .pc and config files while
# landing in the staging directory.
build_cmake() {
  local name=$1 src=$2; shift 2
  local build=$WORK/build-$name
  say "building $name"
  ZODAVEZO_DEPS_PREFIX=$PREFIX logged "$LOGS/$name-configure.log" \
    cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  logged "$LOGS/$name-build.log" cmake --build "$build" -j "$JOBS"
  DESTDIR=$STAGE logged "$LOGS/$name-install.log" cmake --install "$build"
}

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

build_cmake googletest "$GTEST_SRC" \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# The library alone: its own tests would want a gtest of their own, and its
# -Werror is for its upstream's compilers, not this one. Debian's patches stop
# it reading the version from git, so it is given, as debian/rules does.
build_cmake benchmark "$BENCHMARK_SRC" \
  -DGIT_VERSION="$BENCHMARK_VERSION" \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF

[[ -d $STAGE$PREFIX ]] || die "nothing was installed into $STAGE$PREFIX"

# Everything here is a static library, so what a .pc file calls private
# (libpng's zlib) is needed by every link; CMake's pkg_check_modules asks
# without --static. Folding it into the public fields makes both ways work.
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
for pc in "$STAGE$PREFIX"/lib/pkgconfig/*.pc; do make_pc_static "$pc"; done
{
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - START)) s"
  versions
} >"$STAGE$PREFIX/.complete"
mv "$STAGE$PREFIX" "$PREFIX"
rm -rf "$WORK"
say "done in $((SECONDS - START)) s"
finish
