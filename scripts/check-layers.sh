#!/usr/bin/env bash
# Fails when a folder of src/ includes from a folder it may not. What each
# folder may include from is the table in README.md ("How the code is laid
# out"), read from there: the table is written once. A folder of src/ that
# the table leaves out fails too, so a new folder is placed before it is used.
#
#   bash scripts/check-layers.sh              # this project's src/ and README.md
#   bash scripts/check-layers.sh ROOT         # another tree laid out the same way
#   bash scripts/check-layers.sh --self-test  # shows that a bad include fails
#
# Only the project's own includes ("folder/file.h") are checked; which system
# libraries the core may use is the test core.IncludesNoBackend.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
header='| folder | may include from |'

# Prints "folder allowed..." for each row of the README's table.
table_rows() {
  awk -v header="$header" '
    $0 == header { inside = 1; next }
    inside && !/^\|/ { exit }
    inside && /^\|[- |]*$/ { next }
    inside {
      gsub(/`/, "")
      split($0, cells, "|")
      folder = cells[2]; allowed = cells[3]
      gsub(/^ +| +$/, "", folder)
      if (allowed ~ /^ *nothing *$/) allowed = ""
      gsub(/,/, " ", allowed)
      print folder, allowed
    }' "$1"
}

# Checks the tree under $1; prints every break of the table, status 1 if any.
check() {
  local tree=$1
  if [[ ! -f $tree/README.md || ! -d $tree/src ]]; then
    echo "check-layers: $tree has no README.md and src/ to check" >&2
    return 2
  fi
  local -A allowed=()
  local folder deps
  while read -r folder deps; do
    allowed[$folder]=" $folder $deps "
  done < <(table_rows "$tree/README.md")
  if ((${#allowed[@]} == 0)); then
    echo "check-layers: no table \"$header\" in $tree/README.md" >&2
    return 2
  fi

  local broken=0 dir
  for dir in "$tree"/src/*/; do
    folder=$(basename "$dir")
    if [[ -z ${allowed[$folder]+set} ]]; then
      echo "src/$folder: not in README.md's table of what each folder may include from"
      broken=1
    fi
  done

  local file line text target
  while IFS=: read -r file line text; do
    folder=${file#"$tree"/src/}
    folder=${folder%%/*}
    target=${text#*\"}
    target=${target%%\"*}
    [[ $target == */* ]] || continue  # beside the file itself
    [[ -n ${allowed[$folder]+set} ]] || continue  # reported above
    if [[ ${allowed[$folder]} != *" ${target%%/*} "* ]]; then
      echo "${file#"$tree"/}:$line: $folder may not include $target"
      broken=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$tree/src" || true)
  return "$broken"
}

# A tiny tree with the real README's table: one that keeps to it passes, a
# bad include and a folder the table leaves out each fail.
self_test() {
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  local failed=0 out
  mkdir -p "$work/src/rules" "$work/src/platform"
  cp "$root/README.md" "$work/README.md"
  printf '#include "rules/numbers.h"\n#include <cstdint>\n' >"$work/src/rules/ok.h"
  printf '#include "rules/ok.h"\n#include "beside.h"\n' >"$work/src/platform/ok.cpp"
  if ! out=$(check "$work"); then
    echo "self-test: a tree that keeps to the table failed: $out"
    failed=1
  fi
  printf '#include "platform/ok.h"\n' >"$work/src/rules/bad.h"
  if out=$(check "$work") || [[ $out != *"src/rules/bad.h:1: rules may not include platform/ok.h"* ]]; then
    echo "self-test: an include against the table passed: $out"
    failed=1
  fi
  rm "$work/src/rules/bad.h"
  mkdir "$work/src/elsewhere"
  if out=$(check "$work") || [[ $out != *"src/elsewhere: not in README.md's table"* ]]; then
    echo "self-test: a folder outside the table passed: $out"
    failed=1
  fi
  if ((failed)); then return 1; fi
  echo "check-layers: the self-test passed"
}

case "${1:-}" in
  --self-test) self_test ;;
  -h | --help)
    cat <<'EOF'
usage: bash scripts/check-layers.sh [ROOT | --self-test]
Fails when a folder of src/ includes from a folder that README.md's table
("| folder | may include from |") does not let it, or when a folder of src/
is not in the table. ROOT defaults to this project; --self-test shows on a
tiny tree that a bad include and an unlisted folder fail.
EOF
    ;;
  "") check "$root" && echo "check-layers: every include of src/ keeps to README.md's table" ;;
  *) check "$1" && echo "check-layers: every include of $1/src keeps to README.md's table" ;;
esac
