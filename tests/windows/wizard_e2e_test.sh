#!/bin/sh
# The Windows wizard's end-to-end tests (win_e2e_wizard_tests) on the
# windows platform, inside tools/testlan/wine --command. --seed-registry
# first writes the PC's adapter settings into the registry as a PC with a
# DHCP address keeps them (192.0.2.1/24, the test LAN's own); without it the
# registry is a fresh prefix's, with none.
# usage: wizard_e2e_test.sh [--seed-registry] PROGRAM.exe [GTEST_ARGS...]
set -u
if [ "$1" = --seed-registry ]; then
    shift
    card='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\NetworkCards\1'
    tcpip='HKLM\SYSTEM\CurrentControlSet\Services\TcpIp\Parameters\Interfaces\{ipb-lan}'
    for value in "$card|ServiceName|REG_SZ|{ipb-lan}" "$tcpip|IPAddress|REG_MULTI_SZ|0.0.0.0" \
        "$tcpip|DhcpIPAddress|REG_SZ|192.0.2.1" "$tcpip|SubnetMask|REG_MULTI_SZ|255.255.255.0" \
        "$tcpip|DefaultGateway|REG_MULTI_SZ|" "$tcpip|NameServer|REG_SZ|192.0.2.53"; do
        IFS='|' read -r key name type data <<EOT
$value
EOT
        "$IPB_WINE" reg add "$key" /v "$name" /t "$type" /d "$data" /f >/dev/null 2>&1 || {
            echo "wizard_e2e_test: reg add $key $name failed" >&2
            exit 1
        }
    done
    # What the test then expects the network page to propose.
    IPB_TEST_PC_NAME_SERVER=192.0.2.53
    export IPB_TEST_PC_NAME_SERVER
fi
program=$1
shift
exec "$IPB_WINE" "$program" -platform windows "$@"
