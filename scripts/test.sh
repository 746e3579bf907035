#!/usr/bin/env bash
# The one test command: installs what is missing, builds with warnings as
# errors, runs every test headless, checks the install and the Debian
# package, then builds and runs the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then runs every fuzz target
# briefly. Any failure exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Build (warnings as errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBREL_WERROR=ON $(nimbrel_launcher_flags)
cmake --build build -j "$jobs"

echo "== Tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== On Wayland (weston, headless) and through AT-SPI (Xvfb, D-Bus)"
bash scripts/wayland-test.sh build
bash scripts/atspi-test.sh build
bash scripts/reconnect-x11-test.sh build

echo "== Install and package"
bash scripts/check-install.sh build

echo "== Build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIMBREL_SANITIZE=ON \
    -DNIMBREL_WERROR=ON -DNIMBREL_BENCH=OFF $(nimbrel_launcher_flags)
cmake --build build-asan -j "$jobs"

echo "== Tests under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Every change is fuzzed a little: each target for a few seconds from the
# committed seeds, with fresh inputs on top. Long runs: scripts/fuzz.sh 600.
echo "== Fuzz targets, a short run each"
scripts/fuzz.sh 10
