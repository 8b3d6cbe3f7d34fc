#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with warnings as
# errors (end-to-end tests of the real window and the package included), the
# Windows build under Wine and the browser build under node and headless
# Chromium (each compared with the Linux runner byte for byte), a short run of
# the fuzz targets, then the unit and scenario tests again under
# AddressSanitizer and UBSan in a build of the core alone (no SDL, no
# fontconfig: the face compiled in), whose summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODAVEZO_WERROR=ON \
  -DZODAVEZO_TESTS=ON -DZODAVEZO_BENCH=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# The other systems' builds, with long logs in their build folders.
bash scripts/test-windows.sh
bash scripts/test-web.sh

# Fuzz the game's play, the headless runner's scripts and the tape reader for
# 30 s each (clang, ASan, UBSan), after replaying the inputs of faults fixed
# before.
JOBS="$jobs" bash scripts/fuzz.sh 30

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZODAVEZO_WERROR=ON \
  -DZODAVEZO_SANITIZE=ON -DZODAVEZO_TESTS=ON -DZODAVEZO_BENCH=OFF -DZODAVEZO_SDL=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600 --label-exclude 'e2e|slow')
