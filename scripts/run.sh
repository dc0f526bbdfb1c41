#!/usr/bin/env bash
# Builds, then starts a few simulated devices in a private test LAN and runs
# the program against them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
bin=$build/bin
if [[ -x "$bin/ipbuffer-sim" && -x "$bin/ipbuffer-cli" ]]; then
    exec "$top/tools/testlan/run" sh -c '
        "$1/ipbuffer-sim" --devices 3 & sim=$!
        sleep 0.5
        "$1/ipbuffer-cli" scan; rc=$?
        kill $sim; exit $rc' sh "$bin"
fi
echo "run: nothing to run yet" >&2
