#!/usr/bin/env bash
# Builds the Windows game on this Debian machine with mingw-w64: sets up what
# it needs (the play and windows package groups, the static SDL2, FreeType,
# libpng, libwebp and Google Benchmark built once from Debian's sources into a
# cache), then leaves
#
#   build-windows/zodavezo.exe                              the game
#   build-windows/zodavezo-sim.exe                          the headless runner (console)
#   build-windows/bench/zodavezo_bench.exe                  the benchmarks that need no
#                                                           window (scripts/bench-windows.sh)
#   build-windows/zodavezo-VERSION-windows-x86_64.exe       the installer
#   build-windows/zodavezo-VERSION-windows-x86_64.zip       the portable zip
#
# Building the icon runs the game's own icon code under Wine. The output of
# configuring, building and packaging goes to build-windows/build.log, whose
# tail is printed when a step fails. ZODAVEZO_TESTS=OFF leaves out the tests,
# ZODAVEZO_BENCH=OFF the benchmarks;
# JOBS sets the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/cross.sh

cross_build_begin build-windows windows scripts/deps/build-windows-deps.sh
build_logged build-windows configure \
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DZODAVEZO_DEPS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_WERROR=ON \
  -DZODAVEZO_TESTS="${ZODAVEZO_TESTS:-ON}" -DZODAVEZO_BENCH="${ZODAVEZO_BENCH:-ON}"
build_logged build-windows build cmake --build build-windows -j "$JOBS"
build_logged build-windows package bash -c 'cd build-windows && cpack -G "NSIS64;ZIP"'
ls build-windows/zodavezo.exe build-windows/zodavezo-sim.exe build-windows/zodavezo-*-windows-x86_64.*
