#!/bin/sh
# The Windows installer holds what a PC needs and nothing else: every file
# below (the programs, their side files, Qt's DLLs and plugins, the MinGW
# runtime, the licence texts), a Start-menu entry for the wizard, and it
# installs per machine. usage: msi_contents_test.sh INSTALLER.msi
set -u
msi=$1
fail=0
expected='Sarvik IP Buffer/Nodrix.dll
Sarvik IP Buffer/Qt6Core.dll
Sarvik IP Buffer/Qt6Gui.dll
Sarvik IP Buffer/Qt6Widgets.dll
Sarvik IP Buffer/ipbuffer-cli.exe
Sarvik IP Buffer/ipbuffer-cli.lang
Sarvik IP Buffer/ipbuffer-settings.ini
Sarvik IP Buffer/ipbuffer-wizard.exe
Sarvik IP Buffer/ipbuffer-wizard.lang
Sarvik IP Buffer/libgcc_s_seh-1.dll
Sarvik IP Buffer/libstdc++-6.dll
Sarvik IP Buffer/libwinpthread-1.dll
Sarvik IP Buffer/licenses/MinGW-gcc-runtime-copyright.txt
Sarvik IP Buffer/licenses/MinGW-w64-copyright.txt
Sarvik IP Buffer/licenses/Qt-GPL-3.0-only.txt
Sarvik IP Buffer/licenses/Qt-LGPL-3.0-only.txt
Sarvik IP Buffer/licenses/Qt-copyright.txt
Sarvik IP Buffer/licenses/ipbuffer-LICENSE.txt
Sarvik IP Buffer/platforms/qwindows.dll
Sarvik IP Buffer/styles/qwindowsvistastyle.dll'
files=$(msiextract -l "$msi" | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
    echo "FAILED: the installer's files differ from the expected ones:" >&2
    printf '%s\n' "$expected" >"${TMPDIR:-/tmp}/msi-expected.$$"
    printf '%s\n' "$files" | diff "${TMPDIR:-/tmp}/msi-expected.$$" - >&2
    rm -f "${TMPDIR:-/tmp}/msi-expected.$$"
    fail=1
fi
# The files themselves: the programs as built, the licences not empty.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
msiextract -C "$dir" "$msi" >/dev/null || { echo "FAILED: msiextract" >&2; fail=1; }
bin=$(dirname "$msi")/bin
for f in ipbuffer-wizard.exe ipbuffer-cli.exe Qt6Core.dll platforms/qwindows.dll; do
    cmp -s "$dir/Sarvik IP Buffer/$f" "$bin/$f" || { echo "FAILED: $f is not the built one" >&2; fail=1; }
done
for f in "$dir/Sarvik IP Buffer/licenses/"*; do
    [ -s "$f" ] || { echo "FAILED: $f is empty" >&2; fail=1; }
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$dir/Sarvik IP Buffer/licenses/Qt-LGPL-3.0-only.txt" ||
    { echo "FAILED: no LGPL text for Qt" >&2; fail=1; }
grep -qi 'runtime library exception' "$dir/Sarvik IP Buffer/licenses/MinGW-gcc-runtime-copyright.txt" ||
    { echo "FAILED: no GCC runtime library exception" >&2; fail=1; }
# The Start-menu entry runs the wizard; the installation is per machine.
msiinfo export "$msi" Shortcut | grep -q 'ProgramMenuFolder.*\[INSTALLDIR\]ipbuffer-wizard\.exe' ||
    { echo "FAILED: no Start-menu entry for the wizard:" >&2; msiinfo export "$msi" Shortcut >&2; fail=1; }
msiinfo export "$msi" Property | grep -q '^ALLUSERS	1' ||
    { echo "FAILED: not installed per machine (ALLUSERS)" >&2; fail=1; }
[ $fail -eq 0 ] && echo "installer contents as expected"
exit $fail
