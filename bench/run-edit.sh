#!/bin/sh
# Runs the edit benchmark (no network needed).
# usage: bench/run-edit.sh [ROUNDS] [CLI]   (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target bench_edit >/dev/null
exec "$build/bin/bench_edit" "$@"
