#!/usr/bin/env bash
# Builds, then starts the three simulated devices of scripts/run-devices in a
# private test LAN and runs the wizard against them on the user's display.
# Without a display it scans the simulated devices with the console front end
# instead. The devices run from a copy in build/run-devices, where each keeps
# the configuration it accepts (stored-<device>.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
bin=$build/bin

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    program='"$1/ipbuffer-wizard"'
else
    echo "run: no display (DISPLAY / WAYLAND_DISPLAY unset): scanning with ipbuffer-cli instead" >&2
    program='"$1/ipbuffer-cli" scan'
fi

devices=$build/run-devices
rm -rf "$devices"
cp -r "$top/scripts/run-devices" "$devices"

status=0
"$top/tools/testlan/run" sh -c '
    "$1/ipbuffer-sim" --file "$2/devices.ini" --quiet & sim=$!
    trap "kill $sim 2>/dev/null" EXIT
    sleep 0.5
    '"$program" sh "$bin" "$devices" || status=$?
for stored in "$devices"/stored-*.txt; do
    [[ -e "$stored" ]] && echo "run: a simulated device stored $stored" >&2
done
exit "$status"
