#!/bin/sh
# Runs the transfer benchmark (ipbuffer-cli against curl) inside a fresh test LAN.
# usage: bench/run-transfer.sh [ROUNDS]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
command -v curl >/dev/null 2>&1 || { echo "run-transfer: curl is missing (scripts/setup.sh)" >&2; exit 1; }
cmake --build "$build" --target bench_transfer
exec "$top/tools/testlan/run" "$build/bin/bench_transfer" "$@"
