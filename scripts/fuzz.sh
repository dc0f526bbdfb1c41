#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer, every library instrumented) into build-fuzz/ (or
# $IPB_FUZZ_BUILD_DIR) and runs each for SECONDS (30 by default) on its seed
# corpus. Inputs it finds go to a scratch corpus in the build folder, never
# into the repository; a failing input is kept in build-fuzz/findings/.
# usage: scripts/fuzz.sh [SECONDS] [TARGET...]   ($IPB_FUZZ_PARALLEL at once, 1 by default)
# Exit status: 0 when no target failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-30}
shift || true
targets=("$@")
# By default every target: each has its seed folder.
if ((${#targets[@]} == 0)); then
    for seeds in "$top"/tests/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi
parallel=${IPB_FUZZ_PARALLEL:-1}

cc=$(command -v clang || command -v clang-14 || true)
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [[ -z "$cxx" ]]; then
    echo "fuzz: no clang; scripts/setup.sh installs it" >&2
    exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" -DIPB_FUZZ=ON -DIPB_BUILD_GUI=OFF -DIPB_BUILD_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Targets that write files do it in a scratch folder below TMPDIR: memory,
# where there is some, so that a save's fsync costs nothing.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
findings="$build/findings"
mkdir -p "$findings"
run() {
    local t=$1 corpus="$build/corpus/$1" log="$build/fuzz-$1.log"
    mkdir -p "$corpus"
    local rc=0
    (cd "$findings" && "$build/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$t-" "$corpus" "$top/tests/fuzz/corpus/$t") >"$log" 2>&1 || rc=$?
    local execs
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if ((rc == 0)); then
        echo "fuzz: $t: ${execs:-?} executions in ${seconds} s, nothing found"
    else
        echo "fuzz: $t: FOUND after ${execs:-?} executions (exit $rc); input in $findings, log $log"
        grep -E "property broken|ERROR: |SUMMARY" "$log" | head -n 5 | sed 's/^/fuzz:   /'
    fi
    return "$rc"
}
failed=0
pids=()
for t in "${targets[@]}"; do
    run "$t" &
    pids+=($!)
    if ((${#pids[@]} >= parallel)); then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done
exit "$failed"
