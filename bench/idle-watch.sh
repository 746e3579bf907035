#!/usr/bin/env bash
# What Nimbrel costs while it only holds a connection: starts the receiver
# simulator and the program (offscreen, with a home and settings of its own, so
# your real settings are never touched), waits until the program has logged in
# and taken the first picture, then samples its CPU time (/proc/PID/stat) and
# resident memory (/proc/PID/status) every few seconds for the window and
# prints one JSON line:
#
#   cpu_percent_of_core  CPU time over the window / its length, in % of a core
#   rss_kb_first, rss_kb_last, rss_kb_max   VmRSS at the samples
#   samples, seconds     number of samples, length of the window
#   log_lines_added      lines the program logged during the window (idle, only
#                        the keep-alive's "send" lines)
#   load_average         the machine's 1, 5 and 15 minute load at the end
#
# Usage: bench/idle-watch.sh [--seconds N] [--interval N]
#   --seconds N   length of the window (default 600)
#   --interval N  seconds between samples (default 5)
# Uses build/bin/nimbrel and build/bin/nimbrel-sim (NIMBREL_BIN_DIR overrides).
# Both processes and the temporary directory go at exit, also on Ctrl+C.
set -euo pipefail

seconds=600
interval=5
usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; }
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
        --interval) interval=${2:?--interval needs a number}; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "idle-watch: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done
for n in "$seconds" "$interval"; do
    if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
        echo "idle-watch: not a whole number of seconds: $n" >&2
        exit 2
    fi
done

bin_dir=${NIMBREL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}
for program in nimbrel nimbrel-sim; do
    if [ ! -x "$bin_dir/$program" ]; then
        echo "idle-watch: $bin_dir/$program is missing; build it first" >&2
        exit 1
    fi
done
if [ -e "$bin_dir/NimbrelProfiles.ini" ]; then
    echo "idle-watch: $bin_dir/NimbrelProfiles.ini exists and would take the place of the profile" >&2
    exit 1
fi

work=$(mktemp -d -t nimbrel-idle.XXXXXX)
sim_pid=
app_pid=
cleanup() {
    for pid in $app_pid $sim_pid; do kill "$pid" 2>/dev/null || true; done
    for pid in $app_pid $sim_pid; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "idle-watch: $1" >&2
    for log in "$work/sim.log" "$work/nimbrel.log"; do
        [ -s "$log" ] && { echo "--- $log (last lines)" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# Waits up to 30 s for a line matching $2 in file $1, while process $3 lives.
wait_for_line() {
    for _ in $(seq 300); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        kill -0 "$3" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The simulator picks free ports and names the service's in its log.
"$bin_dir/nimbrel-sim" --service-port 0 --transmitter-port 0 > "$work/sim.log" 2>&1 &
sim_pid=$!
wait_for_line "$work/sim.log" "service listening on" "$sim_pid" ||
    fail "the simulator did not start"
port=$(sed -n 's/.*service listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/sim.log" | head -n 1)
[ -n "$port" ] || fail "no service port in the simulator's log"

# One profile, the receiver already on (no transmitter), in the settings store
# as the program keeps it: XDG_CONFIG_HOME/Kestrow/Nimbrel.conf.
mkdir -p "$work/home" "$work/config/Kestrow" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
profile() { printf 'ConnectionProfile_01_%s=%s\n' "$1" "$2"; }
{
    echo "[General]"
    echo "CurrentConnectionProfile=1"
    profile Name Simulator
    profile ToppyIP 127.0.0.1
    profile ToppyPort "$port"
    profile ToppyVFDPort 1415
    profile CorvixInUse 0
    profile CorvixIP 127.0.0.1
    profile CorvixPort 1414
    profile CorvixTimeout 1
    profile CorvixRetries 3
    profile CorvixRemoteMode 5
    profile CorvixPowerOnMode 0
    profile CorvixPingIP 127.0.0.1
    profile CorvixPingMAC 00:11:22:33:44:55
    profile BootTimeout 10
    profile BootRetires 3
    profile NimbrelTimeout 30
    profile PwdHash 0
} > "$work/config/Kestrow/Nimbrel.conf"
chmod 600 "$work/config/Kestrow/Nimbrel.conf"

# The program writes its log at least once a second, so the log file's line
# count is at most a second behind at each look.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
    "$bin_dir/nimbrel" --connect > "$work/nimbrel.log" 2>&1 &
app_pid=$!

# Connected once the simulator has sent the whole first picture; a few more
# seconds let the program paint it and settle before the window opens.
wait_for_line "$work/sim.log" "sent 1620 OSD blocks" "$app_pid" ||
    fail "the program did not log in"
wait_for_line "$work/nimbrel.log" "WSocket_NimbrelSessionConnected" "$app_pid" ||
    fail "the program's log shows no connection"
sleep 3

clock_ticks=$(getconf CLK_TCK)
now() { date +%s.%N; }
# utime + stime in clock ticks: fields 14 and 15, counted after the
# parenthesised command name (which may hold spaces).
cpu_ticks() {
    local stat
    stat=$(< "/proc/$app_pid/stat") || return 1
    local -a fields
    read -r -a fields <<< "${stat##*) }"
    echo $((fields[11] + fields[12]))
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
log_lines() { wc -l < "$work/nimbrel.log"; }

alive() { kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the window"; }
alive
t0=$(now)
ticks0=$(cpu_ticks)
lines0=$(log_lines)
rss_first=$(rss_kb)
rss_last=$rss_first
rss_max=$rss_first
samples=1
elapsed=0
while [ "$elapsed" -lt "$seconds" ]; do
    step=$((seconds - elapsed < interval ? seconds - elapsed : interval))
    sleep "$step"
    elapsed=$((elapsed + step))
    alive
    rss_last=$(rss_kb)
    [ "$rss_last" -gt "$rss_max" ] && rss_max=$rss_last
    samples=$((samples + 1))
done
ticks1=$(cpu_ticks)
t1=$(now)
lines1=$(log_lines)
read -r load1 load5 load15 _ < /proc/loadavg
# A window with the connection lost part-way measures something else.
if tail -n "+$((lines0 + 1))" "$work/nimbrel.log" | grep -q "WSocket_NimbrelSessionClosed"; then
    fail "the connection closed during the window"
fi

awk -v ticks="$((ticks1 - ticks0))" -v hz="$clock_ticks" -v t0="$t0" -v t1="$t1" \
    -v first="$rss_first" -v last="$rss_last" -v max="$rss_max" -v samples="$samples" \
    -v lines="$((lines1 - lines0))" -v l1="$load1" -v l5="$load5" -v l15="$load15" 'BEGIN {
    wall = t1 - t0
    printf "{\"cpu_percent_of_core\": %.3f, \"rss_kb_first\": %d, \"rss_kb_last\": %d, " \
           "\"rss_kb_max\": %d, \"samples\": %d, \"seconds\": %.1f, \"log_lines_added\": %d, " \
           "\"load_average\": [%s, %s, %s]}\n",
           100 * ticks / hz / wall, first, last, max, samples, wall, lines, l1, l5, l15
}'
