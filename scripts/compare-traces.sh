#!/usr/bin/env bash
# Runs two builds of the headless runner over every scenario script and says
# whether their traces are byte for byte the same. Used to show that a change
# of shape (moving code, another compiler or platform) leaves the game alone.
#
#   scripts/compare-traces.sh REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]
#
# Either runner may be a command with words (for example "wine zodavezo-sim.exe").
# Without scripts, every tests/scenarios/*.sim is compared, and then
# GENERATED_RUNS (default 0) long runs of random play from
# scripts/generate-run.py, seeds 1 and up, GENERATED_PASSES (default 50000)
# passes each; a difference names its seed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]" >&2; exit 2; }
# The runs happen in scratch folders, so relative program paths (each word
# that names a file) are made absolute.
absolute() {
  local word words=()
  for word in $1; do
    [[ $word == */* && -e $word ]] && word=$(realpath "$word")
    words+=("$word")
  done
  echo "${words[*]}"
}
reference=$(absolute "$1")
candidate=$(absolute "$2")
shift 2
scripts=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ${#scripts[@]} -eq 0 ]; then
  scripts=("$root"/tests/scenarios/*.sim)
  for ((seed = 1; seed <= ${GENERATED_RUNS:-0}; seed++)); do
    python3 "$root/scripts/generate-run.py" "$seed" "${GENERATED_PASSES:-50000}" >"$work/seed-$seed.sim"
    scripts+=("$work/seed-$seed.sim")
  done
fi
differ=0
passes=0
for script in "${scripts[@]}"; do
  script=$(realpath "$script")
  name=$(basename "$script" .sim)
  # Each run gets its own folder, so a script's snapshots cannot collide.
  for side in reference candidate; do
    mkdir -p "$work/$side"
    command=${!side}
    (cd "$work/$side" && $command "$script" >"$work/$name.$side.trace" 2>"$work/$name.$side.err"; echo $? >"$work/$name.$side.status") || true
  done
  if cmp -s "$work/$name.reference.trace" "$work/$name.candidate.trace" &&
     cmp -s "$work/$name.reference.status" "$work/$name.candidate.status"; then
    lines=$(wc -l <"$work/$name.reference.trace")
    passes=$((passes + lines))
    echo "same: $name ($lines lines)"
  else
    differ=1
    echo "DIFFERENT: $name"
    cmp "$work/$name.reference.trace" "$work/$name.candidate.trace" | head -1 || true
  fi
done
echo "compared ${#scripts[@]} scripts; $passes trace lines the same"
exit $differ
