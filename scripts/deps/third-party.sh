#!/usr/bin/env bash
# Writes the notices of what the shipped game of TARGET carries besides its
# own code: every library scripts/deps/libraries.txt lists as linked into
# the game there, with the version built and its licence files in full.
#
#   scripts/deps/third-party.sh windows|web OUT
#
# The versions and texts come from the Debian sources the libraries were
# built from (fetch-sources.sh, in the libraries' cache) and from the Debian
# packages used as they are. OUT is written whole, or not at all.
set -euo pipefail

DEPS_NAME=third-party
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 2)) || { echo "usage: scripts/deps/third-party.sh windows|web OUT" >&2; exit 2; }
target=$1 out=$2
case $target in
  windows) program="zodavezo.exe holds" ;;
  web) program="zodavezo.wasm and zodavezo.js hold" ;;
  *) die "no target $target (windows or web)" ;;
esac
env_file=$CACHE/sources/sources.env
[[ -f $env_file ]] || die "$env_file not found: build the libraries first (scripts/deps/)"
# shellcheck source=/dev/null
source "$env_file"

# One line of the summary and the licence texts of a library, as
# "NAME<TAB>VERSION<TAB>ORIGIN<TAB>FILE..." lines.
describe() { # NAME FROM NOTICES
  local name=${1//_/ } from=$2 notices=$3 version origin dir file files=()
  case $from in
    src:*)
      local var=${from##*:} package
      package=${from#src:} && package=${package%%:*}
      dir=${var}_SRC && dir=${!dir}
      version=${var}_VERSION && version=${!version}
      origin="built from Debian's source package $package ${dir##*/"${package}"_}"
      IFS=, read -r -a files <<<"$notices"
      files=("${files[@]/#/$dir/}")
      ;;
    deb:*)
      local debs=${from#deb:}
      version=$(dpkg-query -W -f='${Version}' "${debs%%,*}") ||
        die "${debs%%,*} is not installed"
      origin="Debian's package ${debs//,/, } $version"
      version=${version#*:} && version=${version%-*}
      IFS=, read -r -a files <<<"$notices"
      ;;
  esac
  for file in "${files[@]}"; do
    [[ -f $file ]] || die "$name: notice $file not found"
  done
  printf '%s\t%s\t%s' "$name" "$version" "$origin"
  printf '\t%s' "${files[@]}"
  printf '\n'
}

entries=$(deps_list "$target" | while read -r name role from _ notices; do
  [[ $role == game ]] && describe "$name" "$from" "$notices"
done)
[[ -n $entries ]] || die "no library of $target is listed as linked into the game"

{
  echo "Third-party software in Zodavezo"
  echo "================================"
  echo
  echo "$program, besides the game's own code (its licence is LICENSE.txt),"
  echo "the following software, each under its own licence, given in full below."
  echo
  while IFS=$'\t' read -r name version origin _; do
    echo "  $name $version ($origin)"
  done <<<"$entries"
  # FreeType's licence asks for this line in the documentation of a binary.
  if grep -q '^FreeType' <<<"$entries"; then
    years=$(grep -o -m1 'Copyright (C) [0-9-]*' "$FREETYPE_SRC/include/freetype/freetype.h" | cut -d' ' -f3)
    echo
    echo "Portions of this software are copyright (C) $years The FreeType Project"
    echo "(www.freetype.org). All rights reserved."
  fi
  while IFS=$'\t' read -r -a fields; do
    echo
    echo
    echo "${fields[0]} ${fields[1]}"
    printf '%.0s=' $(seq 72)
    echo
    for file in "${fields[@]:3}"; do
      echo
      echo "--- ${file#*/sources/} ---"
      echo
      cat "$file"
    done
  done <<<"$entries"
} >"$out.tmp"
mv "$out.tmp" "$out"
