#!/usr/bin/env bash
# Nimbrel as a screen reader sees it: the program under Xvfb with a D-Bus
# session and the AT-SPI bus, against the simulator; from outside the
# program, its accessible tree is listed and the Connect button, the picture
# of the receiver's screen and the two drop-downs are found by name (their
# own names, not the label beside them nor the entry they show).
# Usage: scripts/atspi-test.sh [BUILD_DIR]   (default build/, already built)
# Exits 0 with a "skipped" line where the machine lacks Xvfb, D-Bus,
# at-spi2-core or python3-pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
python=/usr/bin/python3

skip() { echo "atspi-test: skipped: $*"; exit 0; }
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (apt install xvfb)"
command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is not installed (apt install dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed (apt install at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed (apt install python3-pyatspi)"
for f in nimbrel nimbrel-sim; do
    [ -x "$bin/$f" ] || { echo "atspi-test: $bin/$f is not built" >&2; exit 1; }
done

# Everything below runs inside a D-Bus session of its own.
if [ -z "${NIMBREL_ATSPI_SESSION:-}" ]; then
    exec dbus-run-session -- env NIMBREL_ATSPI_SESSION=1 "$0" "$@"
fi

tmp=$(mktemp -d)
source scripts/sim-session.sh
trap 'stop_started; rm -rf "$tmp"' EXIT
use_temporary_home
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
unset WAYLAND_DISPLAY

start_xvfb 1600x1000

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/atspi.log" 2>&1 &
pids+=($!)
# As a screen reader would: tell the toolkits that one listens.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null 2>&1 && { enabled=1; break; }
    sleep 0.1
done
[ -n "${enabled:-}" ] || fail "the accessibility bus did not take IsEnabled"

start_simulator_with_profile
QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$bin/nimbrel" >"$tmp/nimbrel.log" 2>&1 &
program=$!
pids+=($program)

"$python" tests/e2e/atspi_tree.py "$program" \
    "push button:Connect" "image:Picture of the receiver's screen" \
    "named combo box:Profile" "named combo box:Handset layout" ||
    { cat "$tmp/nimbrel.log" >&2; fail "the accessible tree lacks a control"; }
echo "atspi-test: passed"
