# Sourced by the tests that run the program against the simulator outside
# CTest (scripts/wayland-test.sh, scripts/atspi-test.sh,
# scripts/reconnect-x11-test.sh). Needs $tmp (a
# temporary directory the caller removes) and $bin (the built programs);
# every process started is in $pids for the caller's cleanup.
pids=()
stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

fail() { echo "$(basename "$0"): FAILED: $*" >&2; exit 1; }

# Waits (at most 20 s) for a line matching the pattern $2 in the file $1,
# written by the process $3; gives the line.
await_line() {
    local file=$1 pattern=$2 pid=$3 line
    for _ in $(seq 200); do
        line=$(grep -m1 -E "$pattern" "$file" 2>/dev/null || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$file" >&2
    fail "no '$pattern' in $file"
}

# A home, settings and data folder of their own under $tmp; English texts,
# which the checks look for, whatever the machine's locale.
use_temporary_home() {
    export LANGUAGE=en
    export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/Kestrow" "$XDG_DATA_HOME"
}

# A virtual X server of the size $1 (e.g. 1920x1080) on a display number of
# its own choosing, told through a file; DISPLAY is set to it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
    export DISPLAY=:$(head -n1 "$tmp/display")
}

# Starts the simulator, switched on, on loopback ports the system picks, and
# stores one profile "Simulator" for it; extra "[General]" lines may follow
# as arguments (e.g. ViewFullScreen=1). The service's port is left in
# $sim_port.
start_simulator_with_profile() {
    "$bin/nimbrel-sim" --service-address 127.0.0.1 --service-port 0 \
        --transmitter-address 127.0.0.1 --transmitter-port 0 >"$tmp/sim.log" 2>&1 &
    pids+=($!)
    local port
    port=$(await_line "$tmp/sim.log" 'service listening on' "${pids[-1]}" | sed 's/.*://')
    sim_port=$port
    {
        echo "[General]"
        echo "CurrentConnectionProfile=1"
        local line
        for line in "$@"; do echo "$line"; done
        printf 'ConnectionProfile_01_%s=%s\n' Name Simulator ToppyIP 127.0.0.1 ToppyPort "$port" \
            ToppyVFDPort 1415 CorvixInUse 0 CorvixIP 127.0.0.1 CorvixPort 1414 CorvixTimeout 1 \
            CorvixRetries 3 CorvixRemoteMode 5 CorvixPowerOnMode 0 CorvixPingIP 127.0.0.1 \
            CorvixPingMAC 00:11:22:33:44:55 BootTimeout 10 BootRetires 3 NimbrelTimeout 10 PwdHash 0
    } >"$XDG_CONFIG_HOME/Kestrow/Nimbrel.conf"
}
