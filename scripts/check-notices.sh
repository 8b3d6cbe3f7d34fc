#!/usr/bin/env bash
# Checks the list of libraries (scripts/deps/libraries.txt), whose notices
# ship with the game, against what the game of a cross build links:
#
#   scripts/check-notices.sh windows|web BUILD_DIR
#
# Links each program the artifact ships once more (its link command from
# Ninja, into a folder of its own) with the linker's --trace, which names
# every archive member it takes. Each archive outside the build's own must
# be one the list names as linked into the game of that target: by its name in the libraries' prefix,
# or by the Debian package holding it (the compilers' runtimes, Windows'
# import libraries, Emscripten's libc), and each face the build compiles in
# must be of a font package it names. Each library the list names for the
# game must be linked, or for a face, named by the build. Fails on any
# difference, saying which; the trace is in BUILD_DIR/notices-trace.log.
set -euo pipefail
cd "$(dirname "$0")/.."
(($# == 2)) || { echo "usage: scripts/check-notices.sh windows|web BUILD_DIR" >&2; exit 2; }
target=$1
build=$(realpath "$2")
DEPS_NAME=check-notices
# shellcheck source=scripts/deps/lib.sh
source scripts/deps/lib.sh
prefix=$(<"$build/deps-prefix.txt")
prefix=$(realpath "$prefix")

# The programs an artifact ships: the Windows game; the site's game and its
# clip maker, the runner linked for a Web Worker (when libwebp was found).
programs=(zodavezo)
# (The targets are read whole first: grep -q leaving a pipe early would
# fail the pipeline.)
targets=$(ninja -C "$build" -t targets all)
if [[ $target == web ]] && grep -q '^zodavezo-clip\.js:' <<<"$targets"; then
  programs+=(zodavezo-clip)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trace=$build/notices-trace.log
: >"$trace"

# Links PROGRAM once more (its link command from Ninja, writing into the
# scratch folder) with the trace asked for, appending the trace to $trace;
# the browser's at -O0, which takes the same archive members in a fraction
# of the time.
trace_link() { # PROGRAM
  local program=$1 link
  link=$(ninja -C "$build" -t commands "$program" | tail -1)
  case $target in
    windows)
      link=${link/ -o $program.exe / -o $scratch/$program.exe }
      link=${link/--out-implib,lib$program.dll.a/--out-implib,$scratch/lib$program.dll.a}
      [[ $link == *"$scratch/$program.exe"* ]] || die "no '-o $program.exe' in the link: $link"
      # Twice: once names only the archives opened, twice their members taken.
      link=${link/ && :/ -Wl,--trace,--trace && :}
      ;;
    web)
      link=${link/ -o $program.js / -o $scratch/$program.js }
      [[ $link == *"$scratch/$program.js"* ]] || die "no '-o $program.js' in the link: $link"
      link=${link/ && :/ -O0 -Wl,--trace && :}
      ;;
    *) die "no target $target (windows or web)" ;;
  esac
  echo "== $program" >>"$trace"
  (cd "$build" && timeout -k 10 900 sh -c "$link") >>"$trace" 2>&1 ||
    { tail -20 "$trace" >&2; die "the link of $program with --trace failed"; }
}
for program in "${programs[@]}"; do trace_link "$program"; done

# The archives they took members from: GNU ld writes "(ARCHIVE)MEMBER",
# wasm-ld "ARCHIVE(MEMBER)".
mapfile -t archives < <(grep -oE '^\([^ ()]+\.a\)|[^ ()]+\.a\(' "$trace" | tr -d '()' | sort -u)
((${#archives[@]} > 0)) || die "the trace in $trace names no archive"

list=$(deps_list "$target")
failures=0
fail() {
  echo "check-notices: $*" >&2
  failures=$((failures + 1))
}
declare -A linked=()
for archive in "${archives[@]}"; do
  path=$(cd "$build" && realpath "$archive")
  # The game's own libraries.
  [[ $path == "$build"/* ]] && continue
  if [[ $path == "$prefix"/lib/* ]]; then
    entry=$(awk -v a="${path##*/}" '{ n = split($4, f, ","); for (i = 1; i <= n; i++) if (f[i] == a) print }' \
      <<<"$list")
    [[ -n $entry ]] || { fail "$path is in no line of $DEPS_LIST for $target"; continue; }
  else
    package=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) ||
      package=$(dpkg -S "$archive" 2>/dev/null | head -1 | cut -d: -f1) || true
    [[ -n $package ]] || { fail "$path: no Debian package holds it"; continue; }
    entry=$(awk -v p="$package" '$3 ~ /^deb:/ { n = split(substr($3, 5), f, ","); for (i = 1; i <= n; i++)
      if (f[i] == p) print }' <<<"$list")
    [[ -n $entry ]] || { fail "$path (of $package) is in no line of $DEPS_LIST for $target"; continue; }
  fi
  read -r name role _ <<<"$entry"
  [[ $role == game ]] || fail "$path is linked into the game, but $name is listed for the $role alone"
  linked[$name]=1
done

# Each face the build compiles in (a file of a Debian font package that its
# Ninja file names) is of a package listed for the game.
while read -r face; do
  package=$(dpkg -S "$face" 2>/dev/null | head -1 | cut -d: -f1) || true
  awk -v p="$package" '$2 == "game" && $3 == "deb:" p { found = 1 } END { exit !found }' <<<"$list" ||
    fail "the face $face (of ${package:-no package}) is in no line of $DEPS_LIST for the $target game"
done < <(grep -oE '/usr/share/fonts/[^ :$]+\.(ttf|otf)' "$build/build.ninja" | sort -u)

# Each library listed for the game is linked, or is a face the build names.
count=0
while read -r name role from _; do
  [[ $role == game ]] || continue
  count=$((count + 1))
  [[ -n ${linked[$name]:-} ]] && continue
  if [[ $from == deb:* ]]; then
    faces=$(dpkg -L "${from#deb:}" 2>/dev/null | grep -E '\.(ttf|otf)$' || true)
    if [[ -n $faces ]] && grep -qF -f <(echo "$faces") "$build/build.ninja"; then
      continue
    fi
  fi
  fail "$name is listed as linked into the game on $target, but the game does not link it"
done <<<"$list"

((failures == 0)) || exit 1
echo "notices: the $count libraries listed for the $target game are the ones ${programs[*]} link" \
  "(${#archives[@]} archives)"
