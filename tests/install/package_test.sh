#!/usr/bin/env bash
# Builds the Debian package in a build tree of its own and checks what a
# player would get from it: the files in their Debian places (and no
# developer tool), the control fields, lintian's verdict, and the desktop
# entry and AppStream metadata as the validators see them.
#
#   package_test.sh SOURCE_DIR WORK_DIR [GENERATOR [C_COMPILER [CXX_COMPILER]]]
set -euo pipefail

source_dir=$1
work_dir=$2
generator=${3:-}
build_dir=$work_dir/build
root_dir=$work_dir/root

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cmake cpack dpkg-deb dpkg-parsechangelog file lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

configure_args=(-DCMAKE_BUILD_TYPE=Release -DZODAVEZO_PACKAGE=ON -DZODAVEZO_WERROR=ON
                -DZODAVEZO_TESTS=OFF -DZODAVEZO_BENCH=OFF)
[ -n "$generator" ] && configure_args+=(-G "$generator")
[ -n "${4:-}" ] && configure_args+=(-DCMAKE_C_COMPILER="$4")
[ -n "${5:-}" ] && configure_args+=(-DCMAKE_CXX_COMPILER="$5")

# The tree is kept between runs so that a second run only rebuilds what
# changed; the package and its unpacked files are always made anew.
mkdir -p "$work_dir"
rm -rf "$root_dir" "$build_dir"/zodavezo_*.deb
# Shows a step's output only when it fails, so that the report stays short.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "FAIL: $*" >&2
    exit 1
  fi
  rm -f "$log"
}
quietly cmake -S "$source_dir" -B "$build_dir" "${configure_args[@]}"
quietly cmake --build "$build_dir" -j 2 --target zodavezo zodavezo-install-data
quietly sh -c 'cd "$1" && cpack -G DEB' cpack "$build_dir"

packages=("$build_dir"/zodavezo_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || {
  echo "FAIL: expected one zodavezo_*.deb in $build_dir" >&2
  exit 1
}
deb=${packages[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "zodavezo_${version}_${arch}.deb" ] ||
  fail "file name $(basename "$deb") is not in Debian's form"

# --- Files -----------------------------------------------------------------
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $NF}')
expect_file() {  # MODE PATH
  grep -qxF -- "$1 .$2" <<<"$contents" || fail "no $2 with mode $1 in the package"
}
expect_file -rwxr-xr-x /usr/games/zodavezo
expect_file -rw-r--r-- /usr/share/applications/zodavezo.desktop
expect_file -rw-r--r-- /usr/share/metainfo/io.github.zodavezo.Zodavezo.metainfo.xml
for size in 32 48 64 128 256; do
  expect_file -rw-r--r-- /usr/share/icons/hicolor/${size}x${size}/apps/zodavezo.png
done
expect_file -rw-r--r-- /usr/share/man/man6/zodavezo.6.gz
expect_file -rw-r--r-- /usr/share/doc/zodavezo/copyright
expect_file -rw-r--r-- /usr/share/doc/zodavezo/changelog.gz
if grep -q 'zodavezo-sim\|zodavezo-icon' <<<"$contents"; then
  fail "a developer tool is in the package"
fi

dpkg-deb -x "$deb" "$root_dir"
for size in 32 48 64 128 256; do
  icon=$root_dir/usr/share/icons/hicolor/${size}x${size}/apps/zodavezo.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is $(file -b "$icon")"
done
file -b "$root_dir/usr/games/zodavezo" | grep -q ', stripped' || fail "the game is not stripped"

# --- Control fields --------------------------------------------------------
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
[ "$(dpkg-deb -f "$deb" Priority)" = optional ] || fail "priority is not optional"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2\.0-0' <<<"$depends" || fail "Depends lacks SDL2: $depends"
grep -qF 'fonts-liberation2 | fonts-dejavu-core' <<<"$depends" ||
  fail "Depends lacks the font: $depends"
grep -q 'libwayland-client0' <<<"$depends" || fail "Depends lacks libwayland-client: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = libdecor-0-plugin-1-cairo ] ||
  fail "Recommends is not the libdecor plugin (the Wayland title bar): $recommends"
changelog_version=$(zcat "$root_dir/usr/share/doc/zodavezo/changelog.gz" |
                    dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's latest entry is $changelog_version, the package $version"
# Software centres show the newest release of the metainfo as the version.
metainfo_version=$(grep -o -m1 '<release version="[^"]*"' \
                   "$root_dir/usr/share/metainfo/io.github.zodavezo.Zodavezo.metainfo.xml" |
                   cut -d'"' -f2)
[ "$metainfo_version" = "$version" ] ||
  fail "the metainfo's newest release is '$metainfo_version', the package $version"

# --- Validators --------------------------------------------------------------
# Every tag is shown; errors and warnings fail the test, and so does lintian
# itself failing to run.
lintian_report=$(lintian --fail-on none --tag-display-limit 0 --display-info "$deb" 2>&1) ||
  fail "lintian could not check the package"
[ -n "$lintian_report" ] && printf 'lintian:\n%s\n' "$lintian_report"
if grep -q '^[EW]: ' <<<"$lintian_report"; then
  fail "lintian reports errors or warnings"
fi
desktop-file-validate "$root_dir/usr/share/applications/zodavezo.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
# The whole tree, so that the metainfo's launchable must find the desktop entry.
appstreamcli validate-tree --no-net "$root_dir" || fail "appstreamcli rejects the metainfo"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") passes"
