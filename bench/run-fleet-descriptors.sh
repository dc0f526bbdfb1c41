#!/bin/sh
# Runs the descriptor benchmark (ipbuffer-cli provision on 256 and 1024
# simulated devices with and without ulimit -n 1024, interleaved) inside a
# fresh test LAN.
# usage: bench/run-fleet-descriptors.sh [ROUNDS]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_fleet_descriptors
exec "$top/tools/testlan/run" "$build/bin/bench_fleet_descriptors" "$@"
