#!/usr/bin/env bash
# Cuts a release of the commit checked out, which must be the whole tree (no
# change left uncommitted), into dist/:
#
#   zodavezo-VERSION.tar.gz                    the source (git archive)
#   zodavezo_VERSION_amd64.deb                 the Debian package
#   zodavezo-VERSION-windows-x86_64.exe        the Windows installer
#   zodavezo-VERSION-windows-x86_64.zip        the portable Windows zip
#   zodavezo-VERSION-web.tar.gz                the site
#   SHA256SUMS                                 the sums of all of them
#
# VERSION is CMake's project(VERSION), which docs/CHANGELOG.md and the Debian
# changelog must name. Every artifact is built from the source tarball, twice
# (scripts/check-reproducible.sh: other folder, time, umask, time zone and
# locale) and must come out the same; then the .deb goes through lintian,
# the installer and the zip through Wine (installed, played, uninstalled),
# the site through headless Chromium (loaded, drawn), and the Windows game's
# and the site's notices are checked against what they link. Only then are
# the sums written. One line per step; logs in build-release/. JOBS sets the
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/cross.sh

die() {
  echo "release: $*" >&2
  exit 1
}

[[ -z $(git status --porcelain) ]] ||
  die "the tree has changes not committed (git status): a release is made of a commit alone"
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(zodavezo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || die "no project(zodavezo VERSION ...) in CMakeLists.txt"
grep -q "^## $version\$" docs/CHANGELOG.md || die "docs/CHANGELOG.md has no section '## $version'"
debian_version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[[ $debian_version == "$version" ]] ||
  die "packaging/changelog's newest entry is $debian_version, not $version"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
echo "release: zodavezo $version from $commit ($(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ))"

dist=$root/dist
rm -rf "$dist" && mkdir -p "$dist"
source_tarball=$dist/zodavezo-$version.tar.gz
# git archive gives every entry the commit's time; gzip -n leaves out the
# name and time of its own.
source_archive() { git archive --format=tar --prefix="zodavezo-$version/" "$commit" | gzip -9n; }
source_archive >"$source_tarball"
other=$(umask 077 && TZ=Etc/GMT-14 LC_ALL=POSIX source_archive | sha256sum | cut -c1-64)
[[ $other == "$(sha256sum <"$source_tarball" | cut -c1-64)" ]] || die "git archive gave two different tarballs"
echo "reproducible: $(basename "$source_tarball") $other"

bash scripts/check-reproducible.sh --source "$source_tarball" --keep "$dist" deb windows web ||
  die "the two builds differ (build-release/ holds their listings and logs)"

# The checks, each with its log in build-release/checks.
checks=$root/build-release/checks
mkdir -p "$checks"
built=$root/build-release/one/work/zodavezo-$version
check() { # NAME COMMAND...
  local name=$1
  shift
  if "$@" >"$checks/$name.log" 2>&1; then
    echo "release: $name passed ($(tail -1 "$checks/$name.log"))"
  else
    echo "release: $name FAILED; last lines of $checks/$name.log:" >&2
    tail -30 "$checks/$name.log" >&2
    exit 1
  fi
}

lintian_check() {
  lintian --fail-on error,warning --display-info "$dist"/zodavezo_"$version"_*.deb &&
    echo "lintian: no error or warning"
}

site_check() {
  local site=$checks/site modules
  rm -rf "$site" && mkdir -p "$site"
  tar -xzf "$dist/zodavezo-$version-web.tar.gz" -C "$site"
  modules=$(install_puppeteer) &&
    NODE_PATH=$modules timeout -k 10 300 node tests/web/test_site_loads.cjs "$site/zodavezo-$version-web"
}

check lintian lintian_check
check windows timeout -k 30 900 bash tests/install/windows_install_test.sh \
  "$dist/zodavezo-$version-windows-x86_64.exe" "$checks/windows" "$version" \
  "$dist/zodavezo-$version-windows-x86_64.zip"
check site site_check
check windows-notices bash scripts/check-notices.sh windows "$built/build-windows"
check web-notices bash scripts/check-notices.sh web "$built/build-web"

(cd "$dist" && find . -maxdepth 1 -name 'zodavezo*' -printf '%P\n' | LC_ALL=C sort | xargs sha256sum -- >SHA256SUMS)
echo "release: dist/ holds zodavezo $version and its SHA256SUMS:"
sed 's/^/  /' "$dist/SHA256SUMS"
