#!/bin/sh
# Runs the console scan benchmark inside a fresh test LAN.
# usage: bench/run-scan.sh [ROUNDS] [CLI]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_scan >/dev/null
exec "$top/tools/testlan/run" "$build/bin/bench_scan" "$@"
