#!/bin/sh
# ipbuffer-cli host under Wine: the PC's settings from the registry's adapter
# keys, seeded here as a PC with a DHCP address keeps them. Runs inside
# tools/testlan/wine --command; usage: host_cli_test.sh BIN_DIR
set -u
bin=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Wine's reg.exe failed once under load with nothing to say why: a few tries,
# then its own words.
regerr=$(mktemp)
trap 'rm -f "$regerr"' EXIT
reg() {
    for try in 1 2 3; do
        "$IPB_WINE" reg add "$@" /f >/dev/null 2>"$regerr" && return 0
        sleep "$try"
    done
    fail "reg add $*: $(cat "$regerr")"
}
card='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\NetworkCards\1'
tcpip='HKLM\SYSTEM\CurrentControlSet\Services\TcpIp\Parameters\Interfaces\{ipb-lan}'
reg "$card" /v ServiceName /t REG_SZ /d '{ipb-lan}'
reg "$tcpip" /v IPAddress /t REG_MULTI_SZ /d 0.0.0.0
reg "$tcpip" /v DhcpIPAddress /t REG_SZ /d 192.0.2.1
reg "$tcpip" /v SubnetMask /t REG_MULTI_SZ /d 255.255.255.0
reg "$tcpip" /v DefaultGateway /t REG_MULTI_SZ /d ''
reg "$tcpip" /v NameServer /t REG_SZ /d 192.0.2.53

out=$("$bin/ipbuffer-cli" host --json --device-ip 192.0.2.77) || fail "host --json: exit $?"
expected='{"ip":"192.0.2.1","mask":"255.255.255.0","gateway":"","dns":"192.0.2.53","mail_server":"","proposed_ip":"192.0.2.77","on_subnet":true}'
[ "$out" = "$expected" ] || fail "host --json printed: $out"

out=$("$bin/ipbuffer-cli" host --device-ip 198.51.100.7) || fail "host: exit $?"
printf '%s\n' "$out" | grep -q '^Indirizzo proposto: *192\.0\.2\.0 (incompleto' ||
    fail "host off the subnet printed: $out"
printf '%s\n' "$out" | grep -q "^Nella sottorete del PC: *no$" || fail "host off the subnet printed: $out"

"$bin/ipbuffer-cli" host --device-ip 192.0.2 >/dev/null 2>&1 && fail "host took a bad address"

[ $failures -eq 0 ] || exit 1
echo "host cli tests passed"
