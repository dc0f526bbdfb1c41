#!/bin/sh
# Runs the fleet benchmark (ipbuffer-cli provision on 16, 64 and 256 simulated
# devices against the floor of their set-address exchanges and restarts)
# inside a fresh test LAN.
# usage: bench/run-fleet.sh [ROUNDS]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_fleet
exec "$top/tools/testlan/run" "$build/bin/bench_fleet" "$@"
