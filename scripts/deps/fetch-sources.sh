#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages of the libraries that Debian
# ships for Linux only, those scripts/deps/libraries.txt lists as built from
# source: SDL2, FreeType, libpng and libwebp for both cross targets, zlib for
# the browser (Windows uses libz-mingw-w64-dev), Google Benchmark for Windows.
#
# Sources come from the same Debian archive the machine installs from, through
# a private apt configuration under the cache, so no host name is written here
# and the machine's own apt setup is never touched. Both of apt's formats are
# read: deb822 (sources.list.d/*.sources) and one-line (sources.list,
# sources.list.d/*.list).
#
# Usage: scripts/deps/fetch-sources.sh
#   Cache: ${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
#   Leaves $CACHE/sources/sources.env (SDL2_SRC, SDL2_VERSION, FREETYPE_SRC, ...)
#   for the build scripts to source. Runs no apt command once that file lists
#   every package below.
set -euo pipefail

CACHE=${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
SOURCES=$CACHE/sources
APT_DIR=$CACHE/apt
ENV_FILE=$SOURCES/sources.env
# Debian source package name and the variable prefix used in sources.env:
# the libraries scripts/deps/libraries.txt lists as built from source.
mapfile -t PACKAGES < <(awk '!/^[[:space:]]*#/ && $4 ~ /^src:/ { split($4, f, ":"); print f[2] ":" f[3] }' \
  "$(dirname "${BASH_SOURCE[0]}")/libraries.txt" | sort -u)

# Ready when every package has its line and every directory is still there:
# an env file written before a package joined the list does not count.
sources_ready() {
  [[ -f $ENV_FILE ]] || return 1
  local entry dir
  for entry in "${PACKAGES[@]}"; do
    grep -q "^${entry##*:}_SRC=" "$ENV_FILE" || return 1
  done
  for dir in $(sed -n 's/^[A-Z0-9]*_SRC=//p' "$ENV_FILE"); do
    [[ -d $dir ]] || return 1
  done
}

# Same archives, suites, components and keys as the machine's, but source
# indexes: each deb822 stanza's Types becomes deb-src, each one-line "deb"
# entry becomes "deb-src" (options in brackets kept).
make_private_apt_config() {
  local parts=$APT_DIR/sources.list.d file
  rm -rf "$parts"
  mkdir -p "$parts" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$file" >"$parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -En 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file" >"$parts/$(basename "$file" .list).list"
  done
  compgen -G "$parts/*" >/dev/null ||
    { echo "fetch-sources: no apt sources in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2; exit 1; }
}

APT_OPTIONS=(-o Dir::Etc::sourcelist=/dev/null
  -o Dir::Etc::sourceparts="$APT_DIR/sources.list.d"
  -o Dir::State::Lists="$APT_DIR/lists"
  -o Dir::Cache="$APT_DIR/cache"
  -o APT::Sandbox::User=root)
private_apt_get() { apt-get -q "${APT_OPTIONS[@]}" "$@"; }
private_apt_cache() { apt-cache "${APT_OPTIONS[@]}" "$@"; }

# Tries the newest version first, then older ones: the archive may list a
# security update whose .dsc is missing from the pool.
download_package() {
  local pkg=$1 version log=$APT_DIR/source-$1.log
  for version in $(private_apt_cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vru); do
    (cd "$SOURCES" && private_apt_get source --download-only "$pkg=$version") >>"$log" 2>&1 && return 0
    echo "fetch-sources: $pkg $version could not be downloaded, trying an older one" >&2
  done
  tail -20 "$log" >&2
  return 1
}

download_sources() {
  make_private_apt_config
  private_apt_get update >"$APT_DIR/update.log" 2>&1 || { tail -20 "$APT_DIR/update.log" >&2; exit 1; }
  local entry
  for entry in "${PACKAGES[@]}"; do
    # Skip what is already downloaded, e.g. after an interrupted run.
    compgen -G "$SOURCES/${entry%%:*}_*.dsc" >/dev/null || download_package "${entry%%:*}"
  done
}

# Unpacks one package with Debian's patches applied (dpkg-source applies a
# 3.0 (quilt) series itself), so the cross builds match Debian's native
# libraries. Prints the unpacked directory.
unpack_package() {
  local pkg=$1 dsc dir
  dsc=$(compgen -G "$SOURCES/${pkg}_*.dsc" | sort -V | tail -1)
  dir=$SOURCES/$(basename "${dsc%.dsc}")
  if [[ ! -d $dir ]]; then
    rm -rf "$dir.tmp" # left by an interrupted run
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >"$dir.log" 2>&1 || { tail -20 "$dir.log" >&2; exit 1; }
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# Upstream version: Debian's version less the revision, epoch and +dfsg tags.
upstream_version() {
  sed -n 's/^Version: *//p' "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/[+~.]dfsg.*//'
}

write_env_file() {
  local entry pkg var dir dsc
  : >"$ENV_FILE.tmp"
  for entry in "${PACKAGES[@]}"; do
    pkg=${entry%%:*} var=${entry##*:}
    dir=$(unpack_package "$pkg")
    dsc=$(compgen -G "$SOURCES/${pkg}_*.dsc" | sort -V | tail -1)
    printf '%s_SRC=%q\n%s_VERSION=%q\n' "$var" "$dir" "$var" "$(upstream_version "$dsc")" >>"$ENV_FILE.tmp"
  done
  mv "$ENV_FILE.tmp" "$ENV_FILE"
}

main() {
  sources_ready && exit 0
  mkdir -p "$SOURCES"
  # The Windows and browser builds may fetch at the same time; one does the
  # work, the other waits and then finds everything in place.
  exec 9>"$CACHE/sources.lock"
  flock 9
  sources_ready && exit 0
  download_sources
  write_env_file
}

main "$@"
