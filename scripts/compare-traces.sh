#!/usr/bin/env bash
# Runs two builds of the headless runner over the same scripts and says
# whether their traces are byte for byte the same. Used to show that a change
# of shape (moving code, another compiler or platform) leaves the game alone.
#
#   scripts/compare-traces.sh REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]
#
# Either runner may be a command with words (for example "node zodavezo-sim.js").
# Without scripts, every tests/scenarios/*.sim is compared, then runs of random
# play from scripts/generate-run.py (seeds 1 and up, GENERATED_PASSES passes
# each, default 50000) until the traces compared hold MIN_PASSES lines
# (default 0: none), with at most MAX_SEEDS seeds (default: enough for
# MIN_PASSES if each run ended after a fifth of its passes).
#
# Status 0 when every trace is the same; 1 when one differs (its script or
# seed is named), when a runner fails (exits with another status than 0, or
# prints no trace: every script here runs to a trace) or outlives
# RUN_TIMEOUT seconds (default 600) on one script, or when MAX_SEEDS seeds
# did not reach MIN_PASSES; 2 for wrong arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[[ $# -ge 2 ]] || { echo "usage: $0 REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]" >&2; exit 2; }

fail() {
  echo "compare-traces: $*" >&2
  exit 1
}

# The runs happen in scratch folders, so relative program paths (each word
# that names a file) are made absolute. A runner whose program or file is
# missing fails here, before anything runs.
absolute() { # COMMAND
  local word words=()
  [[ -n ${1// /} ]] || fail "an empty runner command"
  for word in $1; do
    if [[ $word == */* ]]; then
      [[ -e $word ]] || fail "runner file not found: $word (in \"$1\")"
      word=$(realpath "$word")
    fi
    words+=("$word")
  done
  command -v "${words[0]}" >/dev/null || fail "runner program not found: ${words[0]} (in \"$1\")"
  echo "${words[*]}"
}
reference=$(absolute "$1")
candidate=$(absolute "$2")
shift 2

min_passes=${MIN_PASSES:-0}
generated_passes=${GENERATED_PASSES:-50000}
run_timeout=${RUN_TIMEOUT:-600}
for number in "$min_passes" "$generated_passes" "$run_timeout" ${MAX_SEEDS:+"$MAX_SEEDS"}; do
  [[ $number =~ ^[0-9]+$ ]] || { echo "compare-traces: not a whole number: $number" >&2; exit 2; }
done
((generated_passes > 0)) || { echo "compare-traces: GENERATED_PASSES must be above 0" >&2; exit 2; }
max_seeds=${MAX_SEEDS:-$((5 * (min_passes + generated_passes - 1) / generated_passes + 1))}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
passes=0
compared=0

# Runs one side over SCRIPT into $work/NAME.SIDE.trace; a runner that fails,
# hangs or prints nothing ends the comparison with its error output.
run_side() { # SIDE SCRIPT NAME
  local side=$1 script=$2 name=$3 command status=0
  command=${!side}
  mkdir -p "$work/$side"
  (cd "$work/$side" &&
    timeout -k 10 "$run_timeout" $command "$script" >"$work/$name.$side.trace" 2>"$work/$name.$side.err") ||
    status=$?
  if [[ $status == 124 || $status == 137 ]]; then
    fail "the $side runner ($command) took over $run_timeout s on $name"
  elif [[ $status != 0 ]]; then
    head -20 "$work/$name.$side.err" >&2
    fail "the $side runner ($command) failed on $name with status $status"
  elif [[ ! -s $work/$name.$side.trace ]]; then
    head -20 "$work/$name.$side.err" >&2
    fail "the $side runner ($command) printed no trace for $name"
  fi
}

compare() { # SCRIPT NAME
  local script=$1 name=$2 lines
  # Each side gets its own folder, so a script's snapshots cannot collide.
  run_side reference "$script" "$name"
  run_side candidate "$script" "$name"
  compared=$((compared + 1))
  lines=$(wc -l <"$work/$name.reference.trace")
  passes=$((passes + lines))
  if cmp -s "$work/$name.reference.trace" "$work/$name.candidate.trace"; then
    echo "same: $name ($lines lines)"
  else
    differ=1
    echo "DIFFERENT: $name"
    cmp "$work/$name.reference.trace" "$work/$name.candidate.trace" | head -1 || true
  fi
  rm -f "$work/$name".*.trace "$work/$name".*.err
}

if [[ $# -gt 0 ]]; then
  for script in "$@"; do
    [[ -f $script ]] || fail "no script $script"
    compare "$(realpath "$script")" "$(basename "$script" .sim)"
  done
else
  for script in "$root"/tests/scenarios/*.sim; do compare "$script" "$(basename "$script" .sim)"; done
  # Generated play until MIN_PASSES, stopping at the first difference.
  for ((seed = 1; passes < min_passes && differ == 0; seed++)); do
    ((seed <= max_seeds)) ||
      fail "$max_seeds seeds of generated play gave only $passes of $min_passes trace lines (MAX_SEEDS)"
    python3 "$root/scripts/generate-run.py" "$seed" "$generated_passes" >"$work/seed-$seed.sim"
    compare "$work/seed-$seed.sim" "seed-$seed"
  done
fi
echo "compared $compared scripts; $passes trace lines, every one the same: $([[ $differ == 0 ]] && echo yes || echo no)"
exit $differ
