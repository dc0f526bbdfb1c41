#!/bin/sh
# Runs the discovery benchmark inside a fresh test LAN; with --two-interfaces
# in the layout where half the devices lie behind each of two PC interfaces.
# usage: bench/run-discovery.sh [--two-interfaces] [SWEEPS]
#        (build folder: $IPB_BUILD_DIR, else build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
if [ ! -x "$build/bin/bench_discovery" ]; then
    cmake --build "$build" --target bench_discovery
fi
layout=
if [ "${1:-}" = --two-interfaces ]; then
    layout=--two-interfaces
    shift
fi
exec "$top/tools/testlan/run" $layout "$build/bin/bench_discovery" "$@"
