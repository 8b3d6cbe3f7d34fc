#!/usr/bin/env bash
# Plays the real game under an Xvfb of its own for a while with a steady
# pattern of keys, and reports frames per second each second, the game's CPU
# share and memory once the pacing has settled, and the time to its first
# frame on screen. docs/performance.md says what each figure means.
#
#   bash scripts/play_bench.sh         # 60 seconds
#   bash scripts/play_bench.sh 90      # any number of seconds
#   BUILD_DIR=/tmp/b bash scripts/play_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

seconds=${1:-60}
build=${BUILD_DIR:-build-bench}

bash scripts/setup.sh play test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_BENCH=ON >/dev/null
cmake --build "$build" -j "$JOBS" --target zodavezo_play_bench >&2

exec /usr/bin/python3 bench/play_bench.py "$build/bench/zodavezo_play_bench" "$seconds"
