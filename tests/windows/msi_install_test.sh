#!/bin/sh
# The installer under Wine, as a PC's administrator runs it unattended:
# msiexec /i /qn puts every file into Program Files and the wizard into the
# Start menu, the wizard starts from there, and msiexec /x /qn takes all of it
# away again. Runs inside tools/testlan/wine --command (a display of its own);
# usage: msi_install_test.sh INSTALLER.msi
set -u
msi=$1
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
dir="$WINEPREFIX/drive_c/Program Files/Sarvik IP Buffer"
# The Start menu of all users; Wine's msiexec puts a per-machine entry into
# the user's own instead.
menus="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs
$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
entries() {
    printf '%s\n' "$menus" | while IFS= read -r m; do
        [ -f "$m/Sarvik IP Buffer Wizard.lnk" ] && echo "$m"
    done
}
exe='C:\Program Files\Sarvik IP Buffer\ipbuffer-wizard.exe'

"$IPB_WINE" msiexec /i "$(windows_path "$msi")" /qn >/dev/null 2>&1 || fail "msiexec /i: exit $?"
installed=$(cd "$dir" 2>/dev/null && find . -type f | sed 's,^\./,,' | LC_ALL=C sort | tr '\n' ' ')
expected=$(msiextract -l "$msi" | sed 's,^Sarvik IP Buffer/,,' | LC_ALL=C sort | tr '\n' ' ')
[ -n "$installed" ] && [ "$installed" = "$expected" ] ||
    fail "installed files: $installed; expected: $expected"
[ -n "$(entries)" ] || fail "no Start-menu entry for the wizard"

# The wizard from the installed place: it answers without a window, then
# starts (its DLLs and the platform plugin loaded; without them Qt stops
# before the lock with an error box) and waits at its welcome window holding
# its single-instance lock, so that a second copy leaves at once.
version=$("$IPB_WINE" "$exe" --version 2>&1 | tr -d '\r')
[ "$version" = "ipbuffer-wizard 1.0" ] || fail "--version printed: $version"
"$IPB_WINE" "$exe" >/dev/null 2>&1 &
first=$!
sleep 8
if kill -0 $first 2>/dev/null; then
    timeout 30 "$IPB_WINE" "$exe" >/dev/null 2>&1 ||
        fail "a second copy did not leave at once (status $?): the first holds no lock"
    kill -0 $first 2>/dev/null || fail "the first copy ended with the second"
else
    wait $first
    fail "the installed wizard ended at once (exit $?)"
fi
"$IPB_WINE" taskkill /f /im ipbuffer-wizard.exe >/dev/null 2>&1
wait $first 2>/dev/null

"$IPB_WINE" msiexec /x "$(windows_path "$msi")" /qn >/dev/null 2>&1 || fail "msiexec /x: exit $?"
[ ! -e "$dir" ] || fail "left after uninstalling: $(cd "$dir" && find . | tr '\n' ' ')"
[ -z "$(entries)" ] || fail "the Start-menu entry is left in $(entries)"

[ $failures -eq 0 ] || exit 1
echo "installed, started and uninstalled"
