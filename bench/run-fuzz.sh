#!/bin/sh
# Fuzzes every target for longer than CI does: SECONDS each (600 by default),
# two at a time, at low priority. usage: bench/run-fuzz.sh [SECONDS] [TARGET...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
IPB_FUZZ_PARALLEL=${IPB_FUZZ_PARALLEL:-2} exec nice "$top/scripts/fuzz.sh" "$seconds" "$@"
