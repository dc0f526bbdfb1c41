#!/bin/sh
# usage: DebInstallTest.sh BUILD_DIR VERSION gui|nogui
# Builds the .deb with cpack, unpacks it into a scratch root (dpkg-deb -x)
# and checks its contents, its dependencies and the programs run from there.
set -eu
build=$1
version=$2
kind=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
fi
deb=$(ls "$work"/out/*.deb)
echo "package: built $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
root=$work/root

lib=$(cd "$root" && ls -d usr/lib*/ipbuffer usr/lib/*/ipbuffer 2>/dev/null | head -n 1)
[ -n "$lib" ] || fail "no ipbuffer program folder under usr/lib"
expected="usr/bin/ipbuffer-cli usr/bin/ipbuffer-sim usr/bin/ipbuffer-testlan
    $lib/ipbuffer-cli $lib/ipbuffer-sim $lib/ipbuffer-cli.lang $lib/ipbuffer-settings.ini
    $lib/libnodrix.so $lib/ipbuffer-testlan
    usr/share/man/man1/ipbuffer-cli.1.gz usr/share/man/man1/ipbuffer-sim.1.gz"
if [ "$kind" = gui ]; then
    expected="$expected usr/bin/ipbuffer-wizard $lib/ipbuffer-wizard $lib/ipbuffer-wizard.lang
        usr/share/applications/ipbuffer-wizard.desktop
        usr/share/icons/hicolor/16x16/apps/ipbuffer-wizard.png
        usr/share/icons/hicolor/32x32/apps/ipbuffer-wizard.png
        usr/share/icons/hicolor/48x48/apps/ipbuffer-wizard.png"
fi
for f in $expected; do
    [ -e "$root/$f" ] || fail "$f is missing from the package"
done
# Nothing of the build or the tests goes along.
if (cd "$root" && find . -name '*test*' -o -name 'bench_*' -o -name 'ipbuffer-screenshots') |
    grep -v ipbuffer-testlan | grep -q .; then
    fail "test or tool files in the package: $(cd "$root" && find . -name '*test*' | grep -v testlan)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "package: Depends: $depends"
for dep in libc6 libstdc++6 libcurl4; do
    echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep"
done
if [ "$kind" = gui ]; then
    echo "$depends" | grep -q libqt6widgets6 || fail "Depends lacks libqt6widgets6"
fi

# The programs run from the scratch root and find their files beside them.
out=$("$root/usr/bin/ipbuffer-cli" --version)
[ "$out" = "ipbuffer-cli $version" ] || fail "ipbuffer-cli --version printed '$out'"
out=$("$root/usr/bin/ipbuffer-sim" --version)
[ "$out" = "ipbuffer-sim $version" ] || fail "ipbuffer-sim --version printed '$out'"
printf "VERSION 1\r\n'|mngt|sysname' = 'Old'\r\n" >"$work/config.txt"
"$root/usr/bin/ipbuffer-cli" edit "$work/config.txt" --name Packaged ||
    fail "ipbuffer-cli edit from the package failed"
grep -q "Packaged" "$work/config.txt" || fail "ipbuffer-cli edit changed nothing"
if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 man -l "$root/usr/share/man/man1/ipbuffer-cli.1.gz" 2>/dev/null |
        grep -q "get-config" || fail "the ipbuffer-cli man page does not render"
fi
