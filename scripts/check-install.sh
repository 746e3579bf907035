#!/usr/bin/env bash
# The install and package checks of the test command, on a built tree
# (default build/): installs into a temporary prefix, validates the desktop
# entry and the AppStream metadata as installed, runs the installed
# `nimbrel --version` and sees the installed program keep its files in the
# user's data folder; then builds the .deb and checks what it holds and that
# its dependencies were read from the binaries.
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
    share/nimbrel/screenshot.png
    share/man/man1/nimbrel.1
    share/man/man1/nimbrel-sim.1
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

echo "== Install into a temporary prefix"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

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
echo "check-install: $deb holds ${#expected[@]} expected files; depends: $depends"
