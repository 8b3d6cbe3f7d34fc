#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with warnings as
# errors (end-to-end tests of the real window and the package included), the
# Windows build under Wine and the browser build under node and headless
# Chromium (each compared with the Linux runner byte for byte), a short run of
# the fuzz targets, two builds of the .deb and the site that must agree byte
# for byte, then the unit and scenario tests again under
# AddressSanitizer and UBSan in a build of the core alone (no SDL, no
# fontconfig: the face compiled in). Every stage runs even when one before it
# failed, so that one run shows every fault; the last line names the stages
# that failed. Installs every package group of scripts/setup.sh first. JOBS
# sets the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh all

source scripts/lib/jobs.sh
jobs=$JOBS
failed=()
stage() { # NAME COMMAND...: runs the command, noting NAME if it fails
  local name=$1
  shift
  if ! "$@"; then
    failed+=("$name")
    echo "test: $name FAILED" >&2
  fi
}

linux() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODAVEZO_WERROR=ON \
    -DZODAVEZO_TESTS=ON -DZODAVEZO_BENCH=ON &&
    cmake --build build -j "$jobs" &&
    (cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
}

sanitized() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZODAVEZO_WERROR=ON \
    -DZODAVEZO_SANITIZE=ON -DZODAVEZO_TESTS=ON -DZODAVEZO_BENCH=OFF -DZODAVEZO_SDL=OFF &&
    cmake --build build-asan -j "$jobs" &&
    (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600 --label-exclude 'e2e|slow')
}

stage linux linux
# The other systems' builds, with long logs in their build folders.
stage windows env JOBS="$jobs" bash scripts/test-windows.sh
stage web env JOBS="$jobs" bash scripts/test-web.sh
# Fuzz the game's play, the headless runner's scripts and the tape reader for
# 30 s each (clang, ASan, UBSan), after replaying the inputs of faults fixed
# before.
stage fuzz env JOBS="$jobs" bash scripts/fuzz.sh 30
# The .deb and the site built twice from the tree, in other folders, times,
# umasks, time zones and locales, must be the same bytes (logs in
# build-release/).
stage reproducible env JOBS="$jobs" bash scripts/check-reproducible.sh deb web
stage sanitized sanitized

if ((${#failed[@]} > 0)); then
  echo "test: FAILED: ${failed[*]}"
  exit 1
fi
echo "test: every stage passed"
