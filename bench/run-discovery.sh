#!/bin/sh
# Runs the discovery benchmark inside a fresh test LAN.
# usage: bench/run-discovery.sh [SWEEPS]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
if [ ! -x "$build/bin/bench_discovery" ]; then
    cmake --build "$build" --target bench_discovery
fi
exec "$top/tools/testlan/run" "$build/bin/bench_discovery" "$@"
