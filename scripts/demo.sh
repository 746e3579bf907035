#!/usr/bin/env bash
# The demo: Nimbrel's window against the receiver simulator on this machine.
# Installs what is missing, builds, starts nimbrel-sim in the background on
# loopback with the receiver switched off, and starts nimbrel with settings of
# its own (your real settings are not touched) holding one profile,
# "Simulator". Nimbrel connects at once: the auto-connector switches the
# receiver on through the simulated transmitter, waits for its boot, and the
# receiver's OSD appears. The simulator stops when the window is closed.
#
# Environment: NIMBREL_DEMO_DIR (default build/demo) holds the demo's settings
# and both logs; NIMBREL_DEMO_SERVICE_PORT / NIMBREL_DEMO_TRANSMITTER_PORT
# (default 1413 / 1414); NIMBREL_DEMO_BOOT_SECONDS (default 3);
# NIMBREL_DEMO_ZOOM (100, 150, 200, or 0 to fit the window) and
# NIMBREL_DEMO_FULL_SCREEN=1 (with NIMBREL_DEMO_SHOW_HANDSET=1 for the handset
# beside the picture) start with that view.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

source scripts/deps.sh
ensure_deps

# Without a display (a server, CI, a container) the demo still runs the whole
# job: under a virtual X server, and it saves a picture of the connected
# window instead of leaving it open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    ensure_packages xvfb xauth
    shot=${NIMBREL_DEMO_DIR:-$root/build/demo}/screenshot.png
    mkdir -p "$(dirname "$shot")"
    echo "demo: no display; running under Xvfb and saving the connected window to $shot"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/demo.sh" --grab "$shot" "$@"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(nimbrel_launcher_flags)
cmake --build build --target nimbrel nimbrel-sim

demo_dir=${NIMBREL_DEMO_DIR:-$root/build/demo}
service_port=${NIMBREL_DEMO_SERVICE_PORT:-1413}
transmitter_port=${NIMBREL_DEMO_TRANSMITTER_PORT:-1414}
boot_seconds=${NIMBREL_DEMO_BOOT_SECONDS:-3}
receiver_mac=00:11:22:33:44:55

# The settings store as the program keeps it (QSettings, organisation
# "Kestrow", application "Nimbrel"), under a configuration home of the demo's
# own. Rewritten at every run, so the demo always starts the same way.
config_home=$demo_dir/config
mkdir -p "$config_home/Kestrow"
chmod 700 "$demo_dir" "$config_home"
settings=$config_home/Kestrow/Nimbrel.conf
profile() { printf 'ConnectionProfile_01_%s=%s\n' "$1" "$2"; }
{
    echo "[General]"
    echo "CurrentConnectionProfile=1"
    echo "RemoteImage=0"
    echo "HideOsd=0"
    echo "BGColor=3158064"
    echo "ViewZoom=${NIMBREL_DEMO_ZOOM:-100}"
    echo "ViewFullScreen=${NIMBREL_DEMO_FULL_SCREEN:-0}"
    echo "ViewShowHandset=${NIMBREL_DEMO_SHOW_HANDSET:-0}"
    profile Name Simulator
    profile ToppyIP 127.0.0.1
    profile ToppyPort "$service_port"
    profile ToppyVFDPort 1415
    profile CorvixInUse 1
    profile CorvixIP 127.0.0.1
    profile CorvixPort "$transmitter_port"
    profile CorvixTimeout 1
    profile CorvixRetries 3
    profile CorvixRemoteMode 5
    profile CorvixPowerOnMode 0
    profile CorvixPingIP 127.0.0.1
    profile CorvixPingMAC "$receiver_mac"
    profile BootTimeout $((boot_seconds + 5))
    profile BootRetires 3
    profile NimbrelTimeout 30
    profile PwdHash 0
} > "$settings"
chmod 600 "$settings"

if [ -e build/bin/NimbrelProfiles.ini ]; then
    echo "demo: note: build/bin/NimbrelProfiles.ini exists and takes the place of the demo's profile." >&2
fi

sim_log=$demo_dir/nimbrel-sim.log
nimbrel_log=$demo_dir/nimbrel.log
build/bin/nimbrel-sim --off --boot-seconds "$boot_seconds" \
    --service-address 127.0.0.1 --service-port "$service_port" \
    --transmitter-address 127.0.0.1 --transmitter-port "$transmitter_port" \
    --receiver-ip 127.0.0.1 --receiver-mac "$receiver_mac" > "$sim_log" 2>&1 &
sim_pid=$!
stop_simulator() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
}
trap stop_simulator EXIT

# Ready once the transmitter reports (the service is reserved before it).
for _ in $(seq 100); do
    grep -q "transmitter listening" "$sim_log" && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "demo: the simulator did not start:" >&2
        cat "$sim_log" >&2
        exit 1
    fi
    sleep 0.1
done

echo "demo: simulator on 127.0.0.1:$service_port (service) and :$transmitter_port (transmitter), switched off."
echo "demo: logs: $sim_log and $nimbrel_log"
XDG_CONFIG_HOME=$config_home build/bin/nimbrel --connect "$@" > "$nimbrel_log" 2>&1
