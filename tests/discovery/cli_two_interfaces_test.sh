#!/bin/sh
# ipbuffer-cli scan, set-address and host in the two-interface test LAN, on
# the real clock: devices behind v0 (the default route) and behind w0.
# Runs inside tools/testlan/run --two-interfaces: usage: cli_two_interfaces_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
pids=
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# start_sim NAME NETNS DEVICEFILE: a simulator in the namespace behind an interface.
start_sim() {
    nsenter --net="$2" "$bin/ipbuffer-sim" --file "$3" 2>"$work/$1.log" &
    pids="$pids $!"
    i=0
    until grep -q 'devices ready' "$work/$1.log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && { cat "$work/$1.log" >&2; fail "simulator $1 did not start"; exit 1; }
        sleep 0.05
    done
}

# Nothing behind either interface: the reason names both.
"$bin/ipbuffer-cli" scan --sweeps 1 >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 3 ] || fail "empty scan: exit $rc, expected 3"
grep -qx 'error 5: Nessuna risposta entro il tempo di attesa' "$work/err" || fail "empty scan: stderr $(cat "$work/err")"
grep -q 'v0 (192.0.2.1), w0 (198.51.100.1)' "$work/err" ||
    fail "empty scan did not name the interfaces: $(cat "$work/err")"

cat >"$work/v0.ini" <<'DEVICES'
[device a]
mac = 00:0A:1B:00:0A:01
ip = 192.0.2.50
DEVICES
cat >"$work/w0.ini" <<'DEVICES'
[device b]
mac = 00:0A:1B:00:0B:01
ip = 198.51.100.60
[device fresh]
mac = 00:0A:1B:00:0B:03
password = f-pw
DEVICES
start_sim v0 "$IPB_TESTLAN_BEHIND_V0" "$work/v0.ini"
start_sim w0 "$IPB_TESTLAN_BEHIND_W0" "$work/w0.ini"

"$bin/ipbuffer-cli" scan --sweeps 1 --json >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || fail "scan --json: exit $rc ($(cat "$work/err"))"
expected='[
 {"name":"Sarvik IP Buffer","ip":"0.0.0.0","duplicate":false,"mac":"00:0A:1B:00:0B:03","model":53,"model_name":"Pellion Buffer","image":0,"interface":"w0"},
 {"name":"Sarvik IP Buffer","ip":"192.0.2.50","duplicate":false,"mac":"00:0A:1B:00:0A:01","model":53,"model_name":"Pellion Buffer","image":1,"interface":"v0"},
 {"name":"Sarvik IP Buffer","ip":"198.51.100.60","duplicate":false,"mac":"00:0A:1B:00:0B:01","model":53,"model_name":"Pellion Buffer","image":1,"interface":"w0"}
]'
[ "$(cat "$work/out")" = "$expected" ] || fail "scan --json printed: $(cat "$work/out")"

# The table names the interface first when more than one was searched.
"$bin/ipbuffer-cli" scan --sweeps 1 >"$work/out" 2>"$work/err"
grep -q '^Interfaccia  *Dispositivo  *Indirizzo IP  *Indirizzo Ethernet$' "$work/out" ||
    fail "scan table header: $(cat "$work/out")"
grep -q '^w0  *Sarvik IP Buffer  *198.51.100.60  *00:0A:1B:00:0B:01$' "$work/out" ||
    fail "scan table row: $(cat "$work/out")"

# Addressed by MAC behind w0, the interface it was listed on.
printf 'f-pw\n' | "$bin/ipbuffer-cli" set-address 00:0A:1B:00:0B:03 198.51.100.70 255.255.255.0 \
    --password-stdin --interface w0 2>"$work/err" || fail "set-address on w0: $(cat "$work/err")"
# Sent by v0 alone, the request never reaches it.
printf 'f-pw\n' | "$bin/ipbuffer-cli" set-address 00:0A:1B:00:0B:03 198.51.100.71 255.255.255.0 \
    --password-stdin --interface v0 2>"$work/err"
grep -qx 'error 5: Nessuna risposta entro il tempo di attesa' "$work/err" || fail "set-address by v0: $(cat "$work/err")"
"$bin/ipbuffer-cli" set-address 00:0A:1B:00:0B:03 198.51.100.71 255.255.255.0 \
    --interface nosuch0 2>/dev/null
[ $? -eq 2 ] || fail "set-address on an unknown interface accepted"
"$bin/ipbuffer-cli" scan --sweeps 1 >"$work/out" 2>"$work/err"
grep -q '^w0  *Sarvik IP Buffer  *198.51.100.70  *00:0A:1B:00:0B:03$' "$work/out" ||
    fail "new address not listed: $(cat "$work/out")"
"$bin/ipbuffer-cli" check 198.51.100.70 2>"$work/err" || fail "check behind w0: $(cat "$work/err")"

# The PC's settings for a device seen on w0, and the default route's. Not
# where they come from the registry (Windows), which holds one set for every
# interface.
if [ "${IPB_TEST_HOST_SETTINGS:-native}" = native ]; then
    "$bin/ipbuffer-cli" host --interface w0 --device-ip 198.51.100.70 --json >"$work/out"
    grep -q '^{"ip":"198.51.100.1","mask":"255.255.255.0","gateway":"",.*"proposed_ip":"198.51.100.70","on_subnet":true}$' \
        "$work/out" || fail "host --interface w0: $(cat "$work/out")"
    "$bin/ipbuffer-cli" host --device-ip 198.51.100.70 --json >"$work/out"
    grep -q '^{"ip":"192.0.2.1",.*"proposed_ip":"192.0.2.0","on_subnet":false}$' "$work/out" ||
        fail "host: $(cat "$work/out")"
fi

if [ $failures -ne 0 ]; then
    for f in "$work"/*.log; do echo "--- $f ---" >&2; cat "$f" >&2; done
    exit 1
fi
echo "two-interface cli tests passed"
