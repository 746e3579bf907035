#!/usr/bin/env bash
# The main window under a real window manager, as a user sees it: Xvfb with
# openbox, the program started with settings of its own, and the window read
# back with xwininfo and xprop.
#   - the whole frame, title bar included, is on the screen at start;
#   - F11 puts the window in the window manager's full-screen state
#     (_NET_WM_STATE_FULLSCREEN) covering the screen, and F11 again brings the
#     frame back to the same place and size, to the pixel, every time;
#   - zoom 200 % on a 1280x1024 screen keeps the frame on the screen;
#   - at scale 2 on 1920x1080, where not even the designed window fits, the
#     frame is on the screen at start, after a zoom step and after F11;
#   - at the first run (no profile) on 1920x1080 at scale 2, the profiles
#     window the program opens at start has its whole frame on the screen.
# Usage: DesktopWindowTest.sh <nimbrel executable>
# Exits 77 (skipped) when Xvfb, openbox or the X tools are missing; install
# them with scripts/deps.sh.
set -euo pipefail
nimbrel=$1

missing=()
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the window manager test needs ${missing[*]} (scripts/deps.sh installs them)"
    exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Waits, a bounded time, for a command to succeed: X gives a shell no event
# to wait on.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# A virtual X server of the given size on a display it picks itself, and
# openbox on it.
start_desktop() {
    local size=$1
    exec 5<> <(:)
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
    pids+=($!)
    desktop=($!)
    local display=""
    read -r -t 20 display <&5 || fail "Xvfb did not start"
    exec 5<&-
    export DISPLAY=:$display
    HOME=$work openbox >"$work/openbox-$size.log" 2>&1 &
    pids+=($!)
    desktop+=($!)
    wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$work/openbox-$size.log")"
}

# The last desktop started, window manager first: one desktop less for the
# machine to run while the next one starts.
stop_desktop() {
    local pid i kept=()
    for ((i = ${#desktop[@]} - 1; i >= 0; i--)); do
        pid=${desktop[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # Gone: the clean-up at the end must not meet their numbers again.
    for pid in "${pids[@]}"; do
        [[ " ${desktop[*]} " == *" $pid "* ]] || kept+=("$pid")
    done
    pids=("${kept[@]}")
    desktop=()
}

# One profile and the view in a settings store of the test's own.
write_settings() {
    local zoom=$1
    mkdir -p "$work/config/Kestrow" "$work/data" "$work/pictures"
    {
        echo "[General]"
        echo "CurrentConnectionProfile=1"
        echo "ViewZoom=$zoom"
        echo "ViewFullScreen=0"
        local field
        for field in Name="Living room" ToppyIP=127.0.0.1 ToppyPort=1 ToppyVFDPort=1415 \
            CorvixInUse=0 CorvixIP=0.0.0.0 CorvixPort=1414 CorvixTimeout=1 CorvixRetries=3 \
            CorvixRemoteMode=5 CorvixPowerOnMode=0 CorvixPingIP=0.0.0.0 \
            CorvixPingMAC=00:00:00:00:00:00 BootTimeout=25 BootRetires=3 NimbrelTimeout=30 \
            PwdHash=0; do
            echo "ConnectionProfile_01_$field"
        done
    } >"$work/config/Kestrow/Nimbrel.conf"
}

# No settings at all: the first run.
empty_settings() {
    rm -f "$work/config/Kestrow/Nimbrel.conf"
}

# The window looked for: the main window unless a part names another.
title='^Nimbrel$'

# Arguments, if any, are more of the program's environment (NAME=value).
start_nimbrel() {
    env "$@" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        XDG_PICTURES_DIR="$work/pictures" QT_QPA_PLATFORM=xcb \
        "$nimbrel" >"$work/nimbrel.log" 2>&1 &
    nimbrel_pid=$!
    pids+=("$nimbrel_pid")
    window=""
    wait_for 200 find_window || fail "no window $title; log: $(cat "$work/nimbrel.log")"
    # Framed by the window manager: its extents are known.
    wait_for 100 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ' = '" ||
        fail "the window manager never framed the window"
}

find_window() {
    window=$(xdotool search --onlyvisible --pid "$nimbrel_pid" --name "$title" 2>/dev/null |
        head -1) || true
    [ -n "$window" ]
}

# The frame as "left top width height" on the screen: the client's place
# from xwininfo, grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
frame() {
    local info extents x y w h l r t b
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# The frame stays the same for a moment: the window manager is done with it.
settled_frame() {
    local last="" now
    for _ in $(seq 100); do
        now=$(frame)
        [ "$now" = "$last" ] && { echo "$now"; return 0; }
        last=$now
        sleep 0.2
    done
    fail "the frame never settled: $now"
}

screen_size() {
    xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}'
}

on_screen() {
    local sw sh fx fy fw fh
    read -r sw sh <<<"$(screen_size)"
    read -r fx fy fw fh <<<"$(frame)"
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$sw" ] && [ $((fy + fh)) -le "$sh" ]
}

# The program settles its frame once the window manager has framed it: on
# the screen within a bounded time, and staying there.
expect_on_screen() {
    local what=$1
    wait_for 100 on_screen || fail "$what: the frame $(frame) is not on the $(screen_size | tr ' ' x) screen"
    local f
    f=$(settled_frame)
    on_screen || fail "$what: the frame $f left the $(screen_size | tr ' ' x) screen"
    echo "$what: frame $f on a $(screen_size | tr ' ' x) screen"
}

same_frame() { [ "$(frame)" = "$1" ]; }

full_screen_state() {
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}

press() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers --window "$window" "$1"
}

# F11 twice, in two rounds: full screen in the window manager's state over
# the whole screen, and back to the same frame, to the pixel.
full_screen_round_trip() {
    local before=$1 size=$2 round after
    local width=${size%x*} height=${size#*x}
    for round in 1 2; do
        press F11
        wait_for 100 full_screen_state || fail "F11 (round $round): no _NET_WM_STATE_FULLSCREEN"
        wait_for 100 sh -c "xwininfo -id $window | grep -q 'Width: $width' && xwininfo -id $window | grep -q 'Height: $height'" ||
            fail "F11 (round $round): the window does not cover the screen: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ')"
        echo "full screen (round $round): $(xwininfo -id "$window" | grep -E 'upper-left|Width|Height' | tr -s ' ' | tr '\n' ' ')"
        press F11
        wait_for 100 sh -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" ||
            fail "F11 again (round $round): still full screen"
        wait_for 100 same_frame "$before" || fail "F11 round $round: the frame was $before, is $(frame)"
        after=$(settled_frame)
        [ "$after" = "$before" ] || fail "F11 round $round: the frame was $before, is $after"
        echo "back (round $round): frame $after"
    done
}

# ---- 1920x1080: placement and full screen ----------------------------------
start_desktop 1920x1080
write_settings 100
start_nimbrel
expect_on_screen "at start"
full_screen_round_trip "$(settled_frame)" 1920x1080
kill "$nimbrel_pid"
wait "$nimbrel_pid" 2>/dev/null || true

# ---- 1920x1080 at scale 2: smaller than the designed window ----------------
# 960x540 at scale 2: the window takes the screen's room and fits the picture
# to it; a zoom step cannot make it larger.
start_desktop 1920x1080
write_settings 100
QT_SCALE_FACTOR=2 start_nimbrel
expect_on_screen "at start, scale 2"
fitted=$(settled_frame)
press ctrl+plus
expect_on_screen "zoom in, scale 2"
[ "$(settled_frame)" = "$fitted" ] || fail "zoom in at scale 2: the frame was $fitted, is $(frame)"
full_screen_round_trip "$fitted" 1920x1080
kill "$nimbrel_pid"
wait "$nimbrel_pid" 2>/dev/null || true

# ---- 1280x1024: zoom 200 % --------------------------------------------------
start_desktop 1280x1024
write_settings 100
start_nimbrel
expect_on_screen "at start, 1280x1024"
home=$(settled_frame)
press ctrl+plus
expect_on_screen "zoom in once"
press ctrl+plus
expect_on_screen "zoom in twice"
press ctrl+0
wait_for 100 same_frame "$home" || true
back=$(settled_frame)
[ "$back" = "$home" ] || fail "back to 100 %: the frame was $home, is $back"
kill "$nimbrel_pid"
wait "$nimbrel_pid" 2>/dev/null || true

# A zoom of 200 % remembered from a larger screen.
write_settings 200
start_nimbrel
expect_on_screen "started at a remembered 200 %"
kill "$nimbrel_pid"
wait "$nimbrel_pid" 2>/dev/null || true
stop_desktop

# ---- 1920x1080 at scale 2, first run: the profiles window --------------------
# With no profile the program opens the profiles window at start, the welcome
# above the list: taller than the screen's 540 logical pixels.
start_desktop 1920x1080
empty_settings
title='^Nimbrel - Connection Profiles$'
start_nimbrel QT_SCALE_FACTOR=2
expect_on_screen "profiles window at the first run, scale 2"
title='^Nimbrel$'
kill "$nimbrel_pid"
wait "$nimbrel_pid" 2>/dev/null || true
echo "PASSED"
