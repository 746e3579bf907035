#!/usr/bin/env bash
# Nimbrel on a real Wayland compositor: weston's headless backend, the
# program on Qt's wayland platform, the simulator on loopback. Checks that
#  - the main window connects, paints the receiver's picture, and goes into
#    full screen and back (the e2e_wayland_tests program, in process);
#  - the program itself runs natively on Wayland: its log names the platform,
#    a --screenshot run saves the receiver's picture, and a start in full
#    screen saves a picture of its window (--grab); each exits with 0.
# Usage: scripts/wayland-test.sh [BUILD_DIR]   (default build/, already built)
# Exits 0 with a "skipped" line where the machine has no weston or no Qt
# wayland platform.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin

plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! command -v weston >/dev/null 2>&1; then
    echo "wayland-test: skipped: weston is not installed (apt install weston)"
    exit 0
fi
if ! ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1; then
    echo "wayland-test: skipped: Qt's wayland platform is not installed (apt install qt6-wayland)"
    exit 0
fi
for f in nimbrel nimbrel-sim e2e_wayland_tests; do
    [ -x "$bin/$f" ] || { echo "wayland-test: $bin/$f is not built" >&2; exit 1; }
done

tmp=$(mktemp -d)
source scripts/sim-session.sh
trap 'stop_started; rm -rf "$tmp"' EXIT

runtime=$tmp/runtime
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export WAYLAND_DISPLAY=$runtime/wayland-nimbrel-test
use_temporary_home
unset DISPLAY

weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    --width=1920 --height=1080 >"$tmp/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -S "$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$WAYLAND_DISPLAY" ] || { cat "$tmp/weston.log" >&2; fail "weston did not start"; }

echo "== The main window on Wayland (in process)"
NIMBREL_TEST_PLATFORM=wayland "$bin/e2e_wayland_tests" --gtest_brief=1 ||
    fail "e2e_wayland_tests"

echo "== The program on Wayland against the simulator"
start_simulator_with_profile ViewFullScreen=1

export QT_QPA_PLATFORM=wayland
rc=0
"$bin/nimbrel" --screenshot "$tmp/picture.png" >"$tmp/screenshot.log" 2>&1 || rc=$?
[ $rc -eq 0 ] || { cat "$tmp/screenshot.log" >&2; fail "--screenshot exited with $rc"; }
grep -q '^Platform wayland' "$tmp/screenshot.log" ||
    { cat "$tmp/screenshot.log" >&2; fail "the log does not name the wayland platform"; }
colours=$(convert "$tmp/picture.png" -format %k info: 2>/dev/null || echo 0)
[ "$colours" -gt 2 ] || fail "the screenshot holds $colours colours, not the receiver's picture"

"$bin/nimbrel" --grab "$tmp/window.png" --grab-delay 500 >"$tmp/grab.log" 2>&1 || rc=$?
[ $rc -eq 0 ] || { cat "$tmp/grab.log" >&2; fail "the window's run in full screen exited with $rc"; }
grep -q '^Platform wayland' "$tmp/grab.log" || fail "the window's run was not on wayland"
size=$(identify -format '%w %h' "$tmp/window.png")
echo "wayland-test: passed (picture of $colours colours; window in full screen $size)"
