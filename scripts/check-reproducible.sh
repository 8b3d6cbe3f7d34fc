#!/usr/bin/env bash
# Builds release artifacts twice from one source tree and checks that both
# builds give the same bytes:
#
#   scripts/check-reproducible.sh [--source TARBALL] [--keep DIR] deb|windows|web...
#
# The two builds (scripts/build-release.sh) differ in everything a build
# must not depend on: the folder (build-release/one in the project, and a
# deeper one of another name under TMPDIR), the time (one after the other),
# the umask (022, 077), the time zone (UTC, UTC+14) and the locale (C.UTF-8,
# POSIX). SOURCE_DATE_EPOCH is the time of the commit checked out.
#
# Without --source the source is the working tree as it is (the files git
# tracks or would track), so the check runs before a commit too; release.sh
# passes its git archive. --keep DIR copies the first build's artifacts into
# DIR. Prints one line for each artifact and its SHA-256; the builds' logs,
# and for an artifact that differs the listings of both, are in
# build-release/. JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

source_tarball="" keep=""
while (($# > 0)); do
  case $1 in
    --source) source_tarball=$(realpath "$2") && shift 2 ;;
    --keep) keep=$(realpath -m "$2") && shift 2 ;;
    -*) echo "check-reproducible: unknown option $1" >&2 && exit 2 ;;
    *) break ;;
  esac
done
(($# > 0)) || { echo "usage: scripts/check-reproducible.sh [--source TARBALL] [--keep DIR] deb|windows|web..." >&2; exit 2; }

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(zodavezo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
report=$root/build-release
rm -rf "$report" && mkdir -p "$report"

# The working tree as a tarball like git archive's: every file git tracks or
# would track, as it is on disk, under zodavezo-VERSION/.
if [[ -z $source_tarball ]]; then
  source_tarball=$report/zodavezo-$version-worktree.tar.gz
  git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} sh -c '[ -e "$1" ] && printf "%s\0" "$1"' _ {} |
    tar --create --null --files-from=- --sort=name --mtime="@$SOURCE_DATE_EPOCH" \
      --owner=0 --group=0 --numeric-owner --transform="s,^,zodavezo-$version/," |
    gzip -n >"$source_tarball"
fi

# The second build's folder: elsewhere, deeper and of another name.
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/zodavezo-reproducible.XXXXXX")
trap 'rm -rf "$elsewhere"' EXIT
one=$report/one
two=$elsewhere/a/second/build

build() { # FOLDER UMASK TZ LOCALE
  (umask "$2" && TZ=$3 LC_ALL=$4 LANG=$4 bash scripts/build-release.sh "$source_tarball" \
    "$1/work" "$1/out" "${@:5}")
}
build "$one" 022 UTC C.UTF-8 "$@"
build "$two" 077 Etc/GMT-14 POSIX "$@"

# The listing of an archive, one member a line, for a look at what differs;
# of another file, its first bytes that differ from OTHER.
listing() { # FILE [OTHER]
  case $1 in
    *.deb) dpkg-deb --info "$1" && dpkg-deb --contents "$1" ;;
    *.zip) unzip -Z -l "$1" ;;
    *.tar.gz) tar -tvzf "$1" ;;
    *) cmp -l "$1" "${2:-/dev/null}" | head -20 ;;
  esac 2>&1 || true
}

different=0
for file in "$one"/out/*; do
  name=$(basename "$file")
  other=$two/out/$name
  if [[ ! -f $other ]]; then
    echo "reproducible: $name: the second build made none" >&2
    different=1
  elif cmp -s "$file" "$other"; then
    echo "reproducible: $name $(sha256sum <"$file" | cut -c1-64)"
    # The programs inside a zip, which its sum covers, by name too.
    if [[ $name == *.zip ]]; then
      for member in $(unzip -Z1 "$file" | grep '\.exe$'); do
        echo "reproducible: $name:$member $(unzip -p "$file" "$member" | sha256sum | cut -c1-64)"
      done
    fi
  else
    echo "reproducible: $name DIFFERS: $(cmp -l "$file" "$other" 2>/dev/null | wc -l) bytes;" \
      "listings in $report/$name.one and .two" >&2
    listing "$file" "$other" >"$report/$name.one"
    listing "$other" "$file" >"$report/$name.two"
    cp "$other" "$report/$name.second"
    different=1
  fi
done
# The second build's logs, for a look once its folder is gone.
cp -r "$two/work/logs" "$report/logs-two"
if [[ -n $keep ]]; then
  mkdir -p "$keep"
  cp "$one"/out/* "$keep/"
fi
exit "$different"
