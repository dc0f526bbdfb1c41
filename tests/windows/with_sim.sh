#!/bin/sh
# Runs COMMAND while ipbuffer-sim plays the devices of DEVICES_FILE; inside a
# test LAN only; a Windows program (*.exe) runs under Wine ($IPB_WINE, set
# by tools/testlan/wine). usage: with_sim.sh SIM DEVICES_FILE COMMAND...
set -u
sim=$1
devices=$2
shift 2
log=$(mktemp)
"$sim" --file "$devices" 2>"$log" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null; wait $sim_pid 2>/dev/null; rm -f "$log"' EXIT
i=0
until grep -q 'devices ready' "$log" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 200 ]; then
        cat "$log" >&2
        echo "with_sim: the simulator did not start" >&2
        exit 1
    fi
    sleep 0.05
done
# The simulator's log, one line per answer, for the command to read.
IPB_SIM_LOG=$log
export IPB_SIM_LOG
case $1 in
*.exe) "$IPB_WINE" "$@" ;;
*) "$@" ;;
esac
