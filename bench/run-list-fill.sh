#!/bin/sh
# Runs the device-list benchmark inside a fresh test LAN.
# usage: bench/run-list-fill.sh [ROUNDS]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_list_fill >/dev/null
exec "$top/tools/testlan/run" "$build/bin/bench_list_fill" "$@"
