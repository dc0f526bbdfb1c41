#!/bin/sh
# Runs the apply page benchmark inside a fresh test LAN.
# usage: bench/run-apply.sh [ROUNDS [RESTART_MS]]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_apply >/dev/null
exec "$top/tools/testlan/run" "$build/bin/bench_apply" "$@"
