#!/bin/sh
# ipbuffer-cli scan, set-address and check against ipbuffer-sim, on the real
# clock. Runs inside the test LAN: usage: cli_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

start_sim() {
    "$bin/ipbuffer-sim" "$@" 2>"$work/sim.log" &
    sim_pid=$!
    i=0
    until grep -q 'devices ready' "$work/sim.log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && { cat "$work/sim.log" >&2; fail "simulator did not start"; exit 1; }
        sleep 0.05
    done
}

stop_sim() {
    kill "$sim_pid" && wait "$sim_pid" 2>/dev/null
    sim_pid=
}

# Each command explains itself on standard output and exits 0.
for cmd in scan set-address check; do
    "$bin/ipbuffer-cli" $cmd --help >"$work/out" 2>"$work/err" || fail "$cmd --help: exit $?"
    grep -q "^uso: ipbuffer-cli $cmd" "$work/out" || fail "$cmd --help printed: $(cat "$work/out")"
done

# Nothing on the LAN: exit 3 and the sweep's failure on standard error, then
# where the search went, both in the chosen language: the packaged Italian,
# or English chosen in the user's ipbuffer.lang (the two scans at once).
mkdir -p "$work/english/ipbuffer"
printf '[Generale]\nLingua=ENG\n' >"$work/english/ipbuffer/ipbuffer.lang"
XDG_CONFIG_HOME=$work/english "$bin/ipbuffer-cli" scan --sweeps 1 >/dev/null 2>"$work/err-eng" &
english=$!
"$bin/ipbuffer-cli" scan --sweeps 1 >"$work/out" 2>"$work/err"
rc=$?
wait $english
[ $rc -eq 3 ] || fail "empty scan: exit $rc, expected 3"
[ "$(cat "$work/err")" = "$(printf '%s\n' 'error 5: Nessuna risposta entro il tempo di attesa' \
    'La richiesta di ricerca è stata inviata su: v0 (192.0.2.1).')" ] ||
    fail "empty scan: stderr $(cat "$work/err")"
# IPB_TEST_NO_USER_CONFIG: the program has no user's files (Windows).
[ -n "${IPB_TEST_NO_USER_CONFIG:-}" ] ||
    [ "$(cat "$work/err-eng")" = "$(printf '%s\n' 'error 5: Receive timeout' \
        'The search request was sent on: v0 (192.0.2.1).')" ] ||
    fail "empty scan in English: stderr $(cat "$work/err-eng")"
[ -s "$work/out" ] && fail "empty scan printed a list"
# A failure that every sweep meets is told once; the desktop's language is
# followed where no override names one (Linux only: LC_ALL is no Windows
# setting); an override naming a language the file lacks falls back to the
# packaged one and says so once.
if [ -z "${IPB_TEST_NO_USER_CONFIG:-}" ]; then
    LC_ALL=en_US.UTF-8 "$bin/ipbuffer-cli" scan --sweeps 2 >/dev/null 2>"$work/err-desk"
    [ "$(cat "$work/err-desk")" = "$(printf '%s\n' 'error 5: Receive timeout' \
        'The search request was sent on: v0 (192.0.2.1).')" ] ||
        fail "two empty sweeps on an English desktop: stderr $(cat "$work/err-desk")"
    mkdir -p "$work/deu/ipbuffer"
    printf '[Generale]\r\nLingua=DEU\r\r\n' >"$work/deu/ipbuffer/ipbuffer.lang"
    XDG_CONFIG_HOME=$work/deu LC_ALL=en_US.UTF-8 "$bin/ipbuffer-cli" get-config 192.0.2.250 \
        >/dev/null 2>"$work/err-deu"
    head -n 1 "$work/err-deu" | grep -qx "ipbuffer-cli: La lingua \"DEU\" scelta in $work/deu/ipbuffer/ipbuffer.lang non è in .*: i testi sono in \"ITA\"\." ||
        fail "override naming a missing language: stderr $(cat "$work/err-deu")"
    [ "$(grep -c 'DEU' "$work/err-deu")" = 1 ] || fail "told more than once: $(cat "$work/err-deu")"
    sed -n 2p "$work/err-deu" | grep -q '^error 12029: Impossibile connettersi al dispositivo' ||
        fail "override naming a missing language: not the packaged Italian: $(cat "$work/err-deu")"
fi
# Progress on standard error only when it is a terminal, and never with
# --json, which prints an empty list (exit 3 still). IPB_TEST_NO_TERMINAL:
# the program under test cannot be given one (a Windows program under Wine).
if command -v script >/dev/null 2>&1 && [ -z "${IPB_TEST_NO_TERMINAL:-}" ]; then
    script -qec "'$bin/ipbuffer-cli' scan --sweeps 1 >/dev/null" /dev/null >"$work/tty" 2>&1
    grep -q 'ricerca 1 di 1, dispositivi trovati finora: 0' "$work/tty" ||
        fail "no progress on a terminal: $(cat "$work/tty")"
    script -qec "'$bin/ipbuffer-cli' scan --sweeps 1 --json >'$work/json'; echo rc=\$? >>'$work/json'" \
        /dev/null >"$work/tty" 2>&1
    [ "$(cat "$work/json")" = "$(printf '[]\nrc=3')" ] || fail "empty scan --json: $(cat "$work/json")"
    grep -q 'trovati finora' "$work/tty" && fail "progress with --json: $(cat "$work/tty")"
else
    "$bin/ipbuffer-cli" scan --sweeps 1 --json >"$work/out" 2>/dev/null
    [ "$(cat "$work/out")" = "[]" ] || fail "empty scan --json printed: $(cat "$work/out")"
fi
grep -q 'trovati finora' "$work/err" && fail "progress on a standard error that is no terminal"

cat >"$work/devices.ini" <<'DEVICES'
[device high]
mac = 00:0A:1B:2C:3D:02
model = 53
ip = 198.51.100.7
[device dup]
mac = 00:0a:1b:2c:3d:ab
model = 53
ip = 192.0.2.50
password = box-pw
[device other]
mac = 00:0A:1B:2C:3D:03
model = 49
ip = 192.0.2.50
DEVICES
start_sim --file "$work/devices.ini"

"$bin/ipbuffer-cli" scan --sweeps 1 --json >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || fail "scan --json: exit $rc ($(cat "$work/err"))"
expected='[
 {"name":"Sarvik IP Buffer","ip":"192.0.2.50","duplicate":true,"mac":"00:0A:1B:2C:3D:AB","model":53,"model_name":"Pellion Buffer","image":0,"interface":"v0"},
 {"name":"Sarvik IP Buffer","ip":"198.51.100.7","duplicate":false,"mac":"00:0A:1B:2C:3D:02","model":53,"model_name":"Pellion Buffer","image":1,"interface":"v0"}
]'
[ "$(cat "$work/out")" = "$expected" ] || fail "scan --json printed: $(cat "$work/out")"

"$bin/ipbuffer-cli" scan --sweeps 1 --all >"$work/out" 2>"$work/err"
[ "$(grep -c ' 49  Pellion$' "$work/out")" = 1 ] || fail "scan --all: $(cat "$work/out")"
[ "$(wc -l <"$work/out")" = 4 ] || fail "scan --all: not header + 3 lines: $(cat "$work/out")"

# The devices' web servers answer the connect test; model 48 is tried on 23.
"$bin/ipbuffer-cli" check 198.51.100.7 2>"$work/err" || fail "check of a device: $(cat "$work/err")"
"$bin/ipbuffer-cli" check 198.51.100.7 --model 48 2>/dev/null && fail "check --model 48 used port 80"

# Wrong password from standard input, then the right one.
echo "not-it" | "$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D:AB 192.0.2.60 255.255.255.0 \
    --password-stdin >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || fail "set-address wrong password: exit $rc"
grep -qx 'error 5000: Password non valida' "$work/err" || fail "set-address: stderr $(cat "$work/err")"
printf 'box-pw\n' | "$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D:AB 192.0.2.60 255.255.255.0 \
    --password-stdin >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || fail "set-address: exit $rc ($(cat "$work/err"))"
[ -s "$work/out" ] || [ -s "$work/err" ] && fail "set-address printed something"
# The factory password is the default; the device with it takes the address.
"$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D:02 192.0.2.61 255.255.255.0 2>"$work/err" ||
    fail "set-address with the factory password: $(cat "$work/err")"

"$bin/ipbuffer-cli" scan --sweeps 2 >"$work/out" 2>"$work/err" || fail "second scan failed"
grep -q '^Sarvik IP Buffer  *192.0.2.60  *00:0A:1B:2C:3D:AB$' "$work/out" ||
    fail "new address not listed: $(cat "$work/out")"
grep -q '192.0.2.61 ' "$work/out" || fail "factory-password device not moved: $(cat "$work/out")"
grep -q 'duplicat' "$work/out" && fail "duplicate mark stayed: $(cat "$work/out")"
stop_sim

# A password never comes from the command line; bad input is a usage error.
"$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D:AB 192.0.2.60 255.255.255.0 --password x 2>/dev/null
[ $? -eq 2 ] || fail "set-address --password accepted"
"$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D 192.0.2.60 255.255.255.0 2>/dev/null
[ $? -eq 2 ] || fail "set-address bad MAC accepted"
"$bin/ipbuffer-cli" scan --sweeps 0 2>/dev/null
[ $? -eq 2 ] || fail "scan --sweeps 0 accepted"
# Values that name no device, no address, no mask.
for args in "ff:ff:ff:ff:ff:ff 192.0.2.60 255.255.255.0" "01:00:5e:00:00:01 192.0.2.60 255.255.255.0" \
    "00:0A:1B:2C:3D:AB 0.0.0.0 255.255.255.0" "00:0A:1B:2C:3D:AB 255.255.255.255 255.255.255.0" \
    "00:0A:1B:2C:3D:AB 192.0.2.60 255.0.255.0" "00:0A:1B:2C:3D:AB 192.0.2.60 0.0.0.0"; do
    # shellcheck disable=SC2086
    "$bin/ipbuffer-cli" set-address $args >/dev/null 2>"$work/err"
    [ $? -eq 2 ] || fail "set-address $args accepted"
done
printf '' | "$bin/ipbuffer-cli" set-address 00:0A:1B:2C:3D:AB 192.0.2.60 255.255.255.0 \
    --password-stdin 2>"$work/err"
[ $? -eq 2 ] && grep -q '^error 2: lo standard input è vuoto' "$work/err" ||
    fail "empty standard input taken as a password: $(cat "$work/err")"
"$bin/ipbuffer-cli" host --interface nosuch0 >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -qx "error 2: host: il PC non ha un'interfaccia 'nosuch0'" "$work/err" ||
    fail "host --interface nosuch0: $(cat "$work/out" "$work/err")"
"$bin/ipbuffer-cli" host --interface v0 >/dev/null 2>&1 || fail "host --interface v0 refused"
# The usual ways to ask.
[ "$("$bin/ipbuffer-cli" -V)" = "$("$bin/ipbuffer-cli" --version)" ] || fail "-V is not --version"
"$bin/ipbuffer-cli" help scan | grep -q '^uso: ipbuffer-cli scan' || fail "help scan"
"$bin/ipbuffer-cli" scan --bogus 2>&1 | grep -qx "error 2: scan: opzione sconosciuta '--bogus'" || fail "scan --bogus"
"$bin/ipbuffer-cli" host extra 2>&1 | grep -qx "error 2: host: argomento inatteso 'extra'" || fail "host extra"
"$bin/ipbuffer-cli" --bogus 2>&1 | grep -qx "error 2: opzione sconosciuta '--bogus'" || fail "--bogus"

# Nothing listens on this local address: refused at once.
"$bin/ipbuffer-cli" check 192.0.2.70 2>/dev/null
[ $? -eq 1 ] || fail "check of a closed port succeeded"
"$bin/ipbuffer-cli" check 192.0.2.70 --model 48 2>"$work/err"
grep -qx 'error 1: 192.0.2.70: nessuna connessione TCP alla porta 23' "$work/err" || fail "check --model 48 did not use port 23: $(cat "$work/err")"
"$bin/ipbuffer-cli" check 192.0.2 2>/dev/null
[ $? -eq 2 ] || fail "check bad address accepted"

if [ $failures -ne 0 ]; then
    echo "--- simulator log ---" >&2
    cat "$work/sim.log" >&2
    exit 1
fi
echo "cli tests passed"
