#!/usr/bin/env bash
# Writes tools/cli/edit.order: the functions of ipbuffer-cli that an edit
# runs (sorted, so that the file changes only with them), which the program's
# link gathers at the start of its code. Run it after changing what the edit runs, then
# bench/run-edit.sh to see the memory it takes. Needs valgrind.
# usage: scripts/cli-edit-order.sh   (build folder: $IPB_BUILD_DIR, else build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
cmake --build "$build" --target ipbuffer-cli >/dev/null
cli=$build/bin/ipbuffer-cli
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

line() { printf "'%s' = '%s'\r\n" "$1" "$2"; }
{
    printf 'VERSION 1\r\n'
    line '|mngt|password' ''
    line '|mngt|sysname' 'Old Name'
    line '|mngt|location' 'Room 1'
    line '|net|ether|eth0|ip' '192.0.2.10'
    line '|net|ether|eth0|netmask' '255.255.255.0'
    printf "CREATE '|net|route' 'Default Route'\r\n"
    line '|net|route|Default Route|network' '0.0.0.0'
    line '|net|route|Default Route|mask' '0.0.0.0'
    line '|net|route|Default Route|gateway' '192.0.2.1'
    for k in dns1 dns2 dns3; do line "|net|dns|$k" '0.0.0.0'; done
    line '|net|mail|server' 'mail.example.org'
    line '|net|mail|host' ''
    line '|net|mail|from' 'buffer@example.org'
    line '|net|mail|to' ''
    line '|serial|com1|speed' '9600'
    line '|serial|com1|databit' '8'
    line '|serial|com1|parity' 'none'
    line '|serial|com1|stopbit' '1'
    line '|serial|com1|flow' 'none'
    printf "CREATE '|apps|tcpbuffer' 'Default'\r\n"
    line '|apps|tcpbuffer|Default|proto' 'raw'
    line '|apps|tcpbuffer|Default|email' ''
} >"$dir/config.txt"

# The functions a run of the program calls (mangled; a name's recursion mark
# dropped).
functions() {
    cp "$dir/config.txt" "$dir/device.txt"
    valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$dir/out" \
        "$cli" edit "$dir/device.txt" "$@" >/dev/null
    awk -v program="$cli" '
        # Names are given once, by number; later lines give the number alone.
        function name(kind, text,    id, rest) {
            id = text; sub(/ .*/, "", id); rest = text
            if (sub(/^\([0-9]+\) /, "", rest)) names[kind id] = rest
            return names[kind id]
        }
        /^ob=/ { object = name("o", substr($0, 4)); called = ""; next }
        /^cob=/ { called = name("o", substr($0, 5)); next }
        /^fn=/ { f = name("f", substr($0, 4)); if (object == program) print f; called = ""; next }
        /^cfn=/ { f = name("f", substr($0, 5)); if ((called != "" ? called : object) == program) print f; next }
    ' "$dir/out" | sed "s/'[0-9]*\$//"
}

# The benchmark's edit, and one with every other option of the command.
{
    functions --name 'Bench Buffer' --ip 192.0.2.77 --mask 255.255.0.0 --gateway 192.0.2.254 \
        --dns1 192.0.2.53 --mail-to ops@example.org
    functions --location 'Room 2' --dns2 192.0.2.54 --speed 19200 --databits 7 --parity even \
        --stopbits 2 --flow hardware --mail-from b@example.org --mail-server smtp.example.org
} | grep -v '^0x\|^(below main)$' | LC_ALL=C sort -u >"$top/tools/cli/edit.order"
echo "tools/cli/edit.order: $(wc -l <"$top/tools/cli/edit.order") functions"
