#!/usr/bin/env bash
# Reconnecting as a user meets it, in a real X server with a window manager:
# another program has the keyboard focus, the receiver goes away and comes
# back, and Nimbrel reconnects by itself. The focus must never move and no
# window may appear; a screenshot taken during the wait (the dimmed last
# picture with the reconnect text) is kept for a look.
#
# usage: scripts/reconnect-x11-test.sh [build-dir] [scale-factor]
# Skips, saying so, where Xvfb, openbox or xdotool are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scale=${2:-1}
bin=$PWD/$build/bin
shots=$PWD/$build/shots
for tool in Xvfb openbox xdotool xmessage import; do
    if ! command -v "$tool" >/dev/null; then
        echo "reconnect-x11-test: SKIPPED: $tool is not installed (scripts/deps.sh lists it)"
        exit 0
    fi
done

tmp=$(mktemp -d)
source scripts/sim-session.sh
trap 'stop_started; rm -rf "$tmp"' EXIT
use_temporary_home
mkdir -p "$shots"

start_xvfb 1920x1080
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

start_simulator_with_profile
sim_pid=${pids[-1]}

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$bin/nimbrel" --connect >"$tmp/nimbrel.log" 2>&1 &
pids+=($!)
nimbrel_pid=${pids[-1]}
await_line "$tmp/nimbrel.log" 'WSocket_NimbrelSessionConnected' "$nimbrel_pid" >/dev/null
await_line "$tmp/nimbrel.log" 'ProcessOSDMacroblock' "$nimbrel_pid" >/dev/null

# Another program takes the focus, as the user works elsewhere.
xmessage -title other-program "another program" &
pids+=($!)
other=$(xdotool search --sync --name '^other-program$' | head -1)
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other program did not get the focus"
xdotool search --onlyvisible --name '' | sort >"$tmp/visible-before"

# Watches the focus until told to stop; any other active window is written down.
: >"$tmp/focus"
(while [ ! -e "$tmp/stop-watching" ]; do
    active=$(xdotool getactivewindow 2>/dev/null || echo none)
    [ "$active" = "$other" ] || echo "$active" >>"$tmp/focus"
    sleep 0.05
done) &
watcher=$!
pids+=($watcher)

# The receiver goes away: the program waits, and tries again without a window.
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
await_line "$tmp/nimbrel.log" 'Reconnect: attempt 1 in 1 s' "$nimbrel_pid" >/dev/null
sleep 0.3  # the picture is repainted on the next turn of the program's loop
import -window root "$shots/reconnect-wait-scale$scale.png"
await_line "$tmp/nimbrel.log" 'Reconnect: attempt 2 in 2 s' "$nimbrel_pid" >/dev/null

# The receiver is back on the same port: the next attempt connects.
"$bin/nimbrel-sim" --service-address 127.0.0.1 --service-port "$sim_port" \
    --transmitter-address 127.0.0.1 --transmitter-port 0 >"$tmp/sim2.log" 2>&1 &
pids+=($!)
await_line "$tmp/sim2.log" 'service listening on' "${pids[-1]}" >/dev/null
for _ in $(seq 300); do
    [ "$(grep -c 'WSocket_NimbrelSessionConnected' "$tmp/nimbrel.log")" -ge 2 ] && break
    sleep 0.1
done
[ "$(grep -c 'WSocket_NimbrelSessionConnected' "$tmp/nimbrel.log")" -ge 2 ] ||
    { cat "$tmp/nimbrel.log" >&2; fail "the session did not come back"; }
touch "$tmp/stop-watching"
wait "$watcher" 2>/dev/null || true  # its last look is in the file

xdotool search --onlyvisible --name '' | sort >"$tmp/visible-after"
[ ! -s "$tmp/focus" ] || fail "the focus moved to window(s) $(sort -u "$tmp/focus" | tr '\n' ' ')"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other program lost the focus"
diff -u "$tmp/visible-before" "$tmp/visible-after" >&2 || fail "a window appeared or went away"
grep -q 'Reconnect: attempt [0-9]* to' "$tmp/nimbrel.log" || fail "no automatic attempt logged"
! grep -q 'Sending power on command' "$tmp/nimbrel.log" || fail "an attempt sent power-on"
echo "reconnect-x11-test: passed at scale $scale (screenshot: $shots/reconnect-wait-scale$scale.png)"
