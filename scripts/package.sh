#!/usr/bin/env bash
# Builds the Debian package build/nimbrel_<version>_<arch>.deb (configuring
# and building build/ first when needed). Its dependencies are read from the
# binaries by dpkg-shlibdeps, so `apt install ./nimbrel_*.deb` pulls in Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_deps
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(nimbrel_launcher_flags)
fi
cmake --build "$build" --target nimbrel nimbrel-sim
(cd "$build" && cpack -G DEB)
