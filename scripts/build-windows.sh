#!/usr/bin/env bash
# Builds the Windows game on this Debian machine with mingw-w64: sets up what
# it needs (packages, the static SDL2, FreeType, libpng and Google Benchmark
# built once from Debian's sources into a cache), then leaves
#
#   build-windows/zodavezo.exe                              the game
#   build-windows/zodavezo-sim.exe                          the headless runner (console)
#   build-windows/bench/zodavezo_bench.exe                  the benchmarks that need no
#                                                           window (scripts/bench-windows.sh)
#   build-windows/zodavezo-VERSION-windows-x86_64.exe       the installer
#   build-windows/zodavezo-VERSION-windows-x86_64.zip       the portable zip
#
# Building the icon runs the game's own icon code under Wine. Logs of the
# packaging go to build-windows/cpack.log.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
prefix=$(bash scripts/deps/build-windows-deps.sh --print-prefix)
source scripts/lib/deps-prefix.sh
forget_other_prefix build-windows "$prefix"

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DZODAVEZO_DEPS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_WERROR=ON \
  -DZODAVEZO_TESTS="${ZODAVEZO_TESTS:-ON}" -DZODAVEZO_BENCH=ON >/dev/null
cmake --build build-windows -j "$(nproc)"
(cd build-windows && cpack -G "NSIS64;ZIP" >cpack.log 2>&1) || { tail -30 build-windows/cpack.log >&2; exit 1; }
ls build-windows/zodavezo.exe build-windows/zodavezo-sim.exe build-windows/zodavezo-*-windows-x86_64.*
