#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, ASan and UBSan into
# build-fuzz, then runs each target for SECONDS (default 60), one at a time:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# TARGET is a name under fuzz/corpus/ (decoder, record_stream, ...); without
# one, every target runs. Each run starts from the committed seeds in
# fuzz/corpus/<target>/ plus what earlier runs found (build-fuzz/corpus/, not
# committed). A crash is kept in fuzz/crashes/ beside a .txt with the command
# that replays it; the script goes on with the next target and fails at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_deps
ensure_fuzz_deps

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

export QT_QPA_PLATFORM=offscreen
echo "== Build the fuzz targets (clang, ASan + UBSan)"
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ $(nimbrel_launcher_flags) >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build-fuzz -j "$(nproc)" --target "${build_targets[@]}"

# Leaks in a target are faults like any other; Qt's own one-time allocations
# are suppressed as in the tests.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The file targets write every input to a temporary directory: on a RAM disk
# they run ten times as fast as on this kind of virtual disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

mkdir -p fuzz/crashes build-fuzz/logs
failed=()
for t in "${targets[@]}"; do
    exe=build-fuzz/bin/fuzz_$t
    work=build-fuzz/corpus/$t
    log=build-fuzz/logs/$t.log
    mkdir -p "$work"
    # An input that runs longer than 20 s counts as a hang, and a fault.
    options=(-max_total_time="$seconds" -timeout=20 -close_fd_mask=1 -print_final_stats=1
             -artifact_prefix="fuzz/crashes/$t-")
    [ -f "fuzz/dict/$t.dict" ] && options+=(-dict="fuzz/dict/$t.dict")
    echo "== fuzz $t for ${seconds} s"
    if "$exe" "${options[@]}" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
    else
        failed+=("$t")
        tail -n 40 "$log"
        for input in fuzz/crashes/"$t"-*; do
            [ -f "$input" ] && [[ "$input" != *.txt ]] && [ ! -f "$input.txt" ] || continue
            echo "$exe $input" >"$input.txt"
            echo "kept $input; replay: $exe $input"
        done
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "FAULTS in: ${failed[*]} (inputs and replay commands in fuzz/crashes/)" >&2
    exit 1
fi
echo "== every fuzz target ran ${seconds} s without a fault"
