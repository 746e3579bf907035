#!/usr/bin/env bash
# The install and package checks of the test command, on a built tree
# (default build/): installs into a temporary prefix, validates the desktop
# entry and the AppStream metadata as installed, runs the installed
# `nimbrel --version` and sees the installed program keep its files in the
# user's data folder; then builds the .deb and checks what it holds and that
# its dependencies were read from the binaries; lintian accepts it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=org.kestrow.Nimbrel
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

# What an install must hold, relative to the prefix.
expected=(
    bin/nimbrel
    bin/nimbrel-sim
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/nimbrel/Nimbrel.ini
    share/man/man1/nimbrel.1.gz
    share/man/man1/nimbrel-sim.1.gz
    share/doc/nimbrel/copyright
    share/doc/nimbrel/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

echo "== Install into a temporary prefix"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
# Nothing beyond them: a file nothing uses is a file to maintain.
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$extra" ] || fail "installed but not expected: $extra"
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# The man page names every option the program knows (escaped dashes as
# groff wants them), and the copyright file holds the terms About shows.
man_text=$(zcat "$prefix/share/man/man1/nimbrel.1.gz" | sed 's/\\-/-/g')
for option in $("$build/bin/nimbrel" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE -- "$option([^a-z-]|\$)" <<<"$man_text" || fail "the man page does not name $option"
done
terms=$(sed -n 's/.*"\(Copyright Kestrow\.[^"]*\)".*/\1/p' src/mainwindow/HelpDialogs.cpp)
[ -n "$terms" ] || fail "no copyright text found in the About window's source"
grep -qF " $terms" "$prefix/share/doc/nimbrel/copyright" ||
    fail "the copyright file does not hold About's terms '$terms'"

echo "== The installed program"
mkdir -m 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen
got=$("$prefix/bin/nimbrel" --version)
[ "$got" = "Nimbrel $version" ] || fail "nimbrel --version said '$got', expected 'Nimbrel $version'"
# No Nimbrel.ini beside an installed program: its files live in the data
# folder, which gets the default key map at the first start.
log=$("$prefix/bin/nimbrel" --list-profiles 2>&1) || true
data=$XDG_DATA_HOME/Kestrow/Nimbrel
cmp -s "$data/Nimbrel.ini" "$prefix/share/nimbrel/Nimbrel.ini" ||
    fail "the default key map was not copied to $data (log: $log)"
[ ! -e "$prefix/bin/Nimbrel.ini" ] || fail "an installed program wrote beside itself"

echo "== Debian package"
rm -f "$build"/nimbrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/nimbrel_"$version"_*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${expected[@]}"; do
    grep -q " \./usr/$f\$" <<<"$listing" || fail "$deb lacks /usr/$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "$deb depends on '$depends', not on Qt's widgets"
grep -q 'qt6-translations-l10n' <<<"$depends" || fail "$deb depends on '$depends', not on Qt's translations"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q 'qt6-wayland' <<<"$recommends" || fail "$deb recommends '$recommends', not qt6-wayland"
echo "== lintian"
lintian --fail-on error,warning --suppress-tags-from-file packaging/lintian-suppressed "$deb" ||
    fail "lintian found errors or warnings in $deb"
echo "check-install: $deb holds ${#expected[@]} expected files; depends: $depends"
