#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and prints their table:
# every figure the median of repeated runs, beside the memset floor measured
# in the same run. The present benchmarks run in a real window on an Xvfb of
# their own. docs/performance.md says what each figure means.
#
#   bash scripts/bench.sh              # 9 repetitions of each
#   REPETITIONS=21 bash scripts/bench.sh
#   BUILD_DIR=/tmp/b bash scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

repetitions=${REPETITIONS:-9}
build=${BUILD_DIR:-build-bench}

bash scripts/setup.sh play test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_BENCH=ON >/dev/null
cmake --build "$build" -j "$JOBS" --target zodavezo_bench zodavezo_present_bench zodavezo-sim >&2

out=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT

flags=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
       --benchmark_format=console)

echo "bench: drawing, the world and the runner ($repetitions repetitions)" >&2
"$build/bench/zodavezo_bench" "${flags[@]}" --benchmark_out="$out/main.json" \
  --benchmark_out_format=json >&2

# An X server of our own: it writes the display it picked to the given fd.
echo "bench: present in a real window under Xvfb" >&2
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 150); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$out/display")" "$build/bench/zodavezo_present_bench" "${flags[@]}" \
  --benchmark_out="$out/present.json" --benchmark_out_format=json >&2

/usr/bin/python3 bench/report.py "$out/main.json" "$out/present.json"
