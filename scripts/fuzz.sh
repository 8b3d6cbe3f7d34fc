#!/usr/bin/env bash
# Fuzzes the game: builds the libFuzzer targets with clang, AddressSanitizer
# and UBSan, replays the inputs of every fault found before, then runs each
# target for SECONDS (default 300) on its corpus.
#
#   bash scripts/fuzz.sh [SECONDS] [play|script|tape]
#
#   play    plays runs of the game from arbitrary key presses and pass times,
#           checking the state's invariants after every pass
#   script  reads and runs arbitrary zodavezo-sim scripts
#   tape    reads and replays arbitrary tapes (zodavezo-sim --tape)
#
# The corpus grows in $FUZZ_BUILD_DIR/corpus (default build-fuzz), seeded
# from fuzz/corpus and the scenarios of tests/scenarios; an input that fails
# is saved to $FUZZ_BUILD_DIR/artifacts and the script ends with status 1.
# Copy it into fuzz/regressions/<target>/ once the fault is fixed. Each run
# takes one core, niced; JOBS sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
targets=${2:-play script tape}
build=${FUZZ_BUILD_DIR:-build-fuzz}
source scripts/lib/jobs.sh

bash scripts/setup.sh play fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZODAVEZO_FUZZ=ON -DZODAVEZO_WERROR=ON -DZODAVEZO_TESTS=OFF -DZODAVEZO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target zodavezo-fuzz-play zodavezo-fuzz-script \
  zodavezo-fuzz-tape zodavezo-fuzz-seed zodavezo-fuzz-tape-seed

mkdir -p "$build/corpus/play" "$build/corpus/script" "$build/corpus/tape" "$build/artifacts"
for script in tests/scenarios/*.sim; do
  "$build/zodavezo-fuzz-seed" "$script" "$build/corpus/play/scenario-$(basename "$script" .sim)"
  "$build/zodavezo-fuzz-tape-seed" "$script" "$build/corpus/tape/scenario-$(basename "$script" .sim)"
done

# Options of every run: one input must not take 10 s, nor 2 GB.
common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

for target in $targets; do
  binary="$build/zodavezo-fuzz-$target"
  regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "fuzz: replaying ${#regressions[@]} inputs of faults fixed in $target"
    if ! "$binary" "${common[@]}" "${regressions[@]}" >"$build/replay-$target.log" 2>&1; then
      cat "$build/replay-$target.log" >&2
      echo "fuzz: a fixed fault of $target is back" >&2
      exit 1
    fi
  fi
  options=("${common[@]}" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/$target-")
  seeds=(fuzz/corpus/"$target")
  case $target in
    play) options+=(-max_len=2048) ;;
    script)
      options+=(-max_len=4096 -dict=fuzz/script.dict)
      seeds+=(tests/scenarios)
      ;;
    # The scenarios' tapes run to a few thousand lines.
    tape) options+=(-max_len=16384) ;;
  esac
  echo "fuzz: $target for ${seconds}s"
  if ! nice -n 10 "$binary" "${options[@]}" "$build/corpus/$target" "${seeds[@]}"; then
    echo "fuzz: $target failed; the input is in $build/artifacts/ (replay: $binary FILE)" >&2
    exit 1
  fi
done
