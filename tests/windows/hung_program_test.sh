#!/bin/sh
# A Windows program that hangs never outlives its time limit: the wine
# wrapper ends it, the program it started and their wineserver at
# IPB_WINE_TIME_LIMIT, and says so. usage: hung_program_test.sh WRAPPER HANG.exe
set -u
wrapper=$1
program=$2
limit=4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s)
# TMPDIR marks every process of the run: the Wine processes and the
# wineserver inherit it.
TMPDIR=$tmp IPB_WINE_TIME_LIMIT=$limit "$wrapper" "$program" >"$tmp/out" 2>"$tmp/err"
status=$?
elapsed=$(($(date +%s) - start))
fail=0
check() {
    if ! eval "$1"; then
        echo "FAILED: $2" >&2
        fail=1
    fi
}
check '[ $status -eq 124 ]' "exit status $status, expected 124 (timed out)"
check 'grep -q "hanging: .* and child " "$tmp/out"' "the program and its child did not start"
check 'grep -q "no end after $limit s" "$tmp/err"' "no word of the time limit on standard error"
check '[ $elapsed -ge $limit ] && [ $elapsed -lt $((limit + 30)) ]' "ended after $elapsed s"
left=$(grep -l -s -F "$tmp" /proc/[0-9]*/environ | sed 's,/proc/\([0-9]*\)/environ,\1,')
check '[ -z "$left" ]' "processes of the run still there: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
if [ $fail -ne 0 ]; then
    sed 's/^/out: /' "$tmp/out" >&2
    sed 's/^/err: /' "$tmp/err" >&2
fi
exit $fail
