#!/usr/bin/env bash
# Builds release artifacts from a source tarball, in a folder of its own, so
# that nothing of a working tree (its build folders, files not committed)
# reaches them:
#
#   scripts/build-release.sh SOURCE.tar.gz WORK OUT ARTIFACT...
#
# ARTIFACT is deb (the Debian package), windows (the installer and the zip)
# or web (the site as a .tar.gz). WORK is emptied, SOURCE unpacked into it
# and built there; the artifacts are copied into OUT. Every time stamp in an
# artifact is SOURCE_DATE_EPOCH, by default the time of SOURCE's files (git
# archive gives them the commit's time).
# Each build's output goes to WORK/logs/ARTIFACT.log, whose tail is printed
# when it fails. JOBS sets the parallel jobs.
set -euo pipefail

usage() {
  echo "usage: scripts/build-release.sh SOURCE.tar.gz WORK OUT deb|windows|web..." >&2
  exit 2
}
(($# >= 4)) || usage
source_tarball=$(realpath "$1")
work=$(realpath -m "$2")
out=$(realpath -m "$3")
shift 3
for artifact in "$@"; do
  [[ $artifact == @(deb|windows|web) ]] || { echo "build-release: no artifact $artifact" >&2; usage; }
done
export JOBS=${JOBS:-$(nproc)}

rm -rf "$work" && mkdir -p "$work/logs" "$out"
tar -xzf "$source_tarball" -C "$work"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'zodavezo-*' | head -1)
[[ -f $src/CMakeLists.txt ]] || { echo "build-release: $source_tarball holds no zodavezo-VERSION/ tree" >&2; exit 1; }
version=$(sed -n 's/^project(zodavezo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$src/CMakeLists.txt")}

# cpack gives the .deb's own members (control.tar.gz, data.tar.gz) the
# umask's modes, so it packs under Debian's umask, as dpkg-buildpackage does.
build_deb() {
  cmake -S "$src" -B "$src/build-deb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_PACKAGE=ON \
    -DZODAVEZO_WERROR=ON -DZODAVEZO_TESTS=OFF -DZODAVEZO_BENCH=OFF &&
    cmake --build "$src/build-deb" -j "$JOBS" &&
    (cd "$src/build-deb" && umask 022 && cpack -G DEB) &&
    cp "$src"/build-deb/zodavezo_"$version"_*.deb "$out/"
}

build_windows() {
  ZODAVEZO_TESTS=OFF ZODAVEZO_BENCH=OFF bash "$src/scripts/build-windows.sh" &&
    cp "$src/build-windows/zodavezo-$version-windows-x86_64.exe" \
      "$src/build-windows/zodavezo-$version-windows-x86_64.zip" "$out/"
}

# The site as a tar archive whose every entry has the commit's time, root as
# owner and the modes of a checkout, in name order, compressed without a name
# or time stamp: the same bytes wherever and whenever it is made.
build_web() {
  ZODAVEZO_TESTS=OFF bash "$src/scripts/build-web.sh" &&
    tar --create --directory="$src/build-web" --sort=name --mtime="@$SOURCE_DATE_EPOCH" \
      --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX --format=gnu \
      --transform="s,^site,zodavezo-$version-web," site | gzip -9n >"$out/zodavezo-$version-web.tar.gz"
}

export SOURCE_DATE_EPOCH
for artifact in "$@"; do
  log=$work/logs/$artifact.log
  if ! (cd "$src" && "build_$artifact") >"$log" 2>&1; then
    echo "build-release: $artifact FAILED; last lines of $log:" >&2
    tail -40 "$log" >&2
    exit 1
  fi
done
