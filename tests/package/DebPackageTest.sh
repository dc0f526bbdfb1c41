#!/bin/sh
# usage: DebPackageTest.sh BUILD_DIR OUT_DIR VERSION gui|nogui
# Builds the Debian packages with cpack into OUT_DIR and checks them as a
# packager would: contents, dependencies, maintainer scripts, hardening and
# stripping of every program, lintian (no error, no warning), the man pages
# (man --warnings), the desktop entry and the AppStream metainfo.
set -eu
build=$1
out=$2
version=$3
kind=$4
fail() {
    echo "package: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/cpack" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    fail "cpack -G DEB failed"
fi
mv "$out"/cpack/*.deb "$out"/
rm -rf "$out/cpack"
packages="ipbuffer-cli ipbuffer-sim"
[ "$kind" = gui ] && packages="$packages ipbuffer-wizard"
debversion=$version-1
for p in $packages; do
    [ -f "$out/${p}_${debversion}_$(dpkg --print-architecture).deb" ] || fail "no $p package"
done
echo "package: built $(cd "$out" && ls ./*.deb | tr '\n' ' ')"

lib=usr/lib/ipbuffer
man=usr/share/man/man1
expect_cli="usr/bin/ipbuffer-cli $lib/ipbuffer-cli usr/share/ipbuffer/ipbuffer.lang
    usr/share/ipbuffer/ipbuffer-settings.ini etc/ipbuffer/ipbuffer.lang etc/ipbuffer/ipbuffer-settings.ini $man/ipbuffer-cli.1.gz"
expect_sim="usr/bin/ipbuffer-sim usr/bin/ipbuffer-testlan $lib/ipbuffer-sim $lib/ipbuffer-testlan
    $man/ipbuffer-sim.1.gz $man/ipbuffer-testlan.1.gz"
expect_wizard="usr/bin/ipbuffer-wizard $lib/ipbuffer-wizard $lib/libnodrix.so $man/ipbuffer-wizard.1.gz usr/share/applications/ipbuffer-wizard.desktop
    usr/share/metainfo/com.sarvik.ipbuffer_wizard.metainfo.xml
    usr/share/icons/hicolor/48x48/apps/ipbuffer-wizard.png"

for p in $packages; do
    deb=$(ls "$out/${p}"_*.deb)
    root=$out/root-$p
    dpkg-deb -x "$deb" "$root"
    dpkg-deb -e "$deb" "$out/control-$p"
    eval "expected=\$expect_${p#ipbuffer-}"
    for f in $expected usr/share/doc/$p/copyright usr/share/doc/$p/changelog.Debian.gz; do
        [ -e "$root/$f" ] || fail "$p: $f is missing"
    done
    # Nothing of the build or the tests goes along.
    if (cd "$root" && find . -name '*test*' -o -name 'bench_*' -o -name 'ipbuffer-screenshots') |
        grep -v ipbuffer-testlan | grep -q .; then
        fail "$p: test or tool files: $(cd "$root" && find . -name '*test*' | grep -v testlan)"
    fi
    # Installed programs name installed files (comments of scripts aside).
    for f in "$root"/$lib/*; do
        [ -f "$f" ] || continue
        if grep -av '^ *#' "$f" | grep -aq 'tools/\|README'; then
            fail "$p: ${f#"$root"/} names a source path: $(grep -av '^ *#' "$f" | grep -ao 'tools/[^ ]*\|README[^ ]*' | sort -u)"
        fi
    done
    # A man page for every program in bin.
    for b in "$root"/usr/bin/*; do
        [ -e "$root/$man/${b##*/}.1.gz" ] || fail "$p: no man page for ${b##*/}"
    done
    # The description reads as text: no list separators from the build.
    if dpkg-deb -f "$deb" Description | grep -q ';'; then
        fail "$p: the description holds a ';': $(dpkg-deb -f "$deb" Description)"
    fi
    # No maintainer scripts: nothing to run, and no ldconfig for the private library.
    for s in preinst postinst prerm postrm triggers; do
        [ ! -e "$out/control-$p/$s" ] || fail "$p: has a $s script"
    done
    # Every program and library: no .comment section, read-only relocations
    # bound at start; the programs call the C library's fortified functions.
    for f in $(find "$root" -type f -perm -u+x) $(find "$root" -name '*.so'); do
        head -c 4 "$f" | grep -q 'ELF' || continue
        name=${f#"$root"/}
        readelf -S "$f" | grep -q '\.comment' && fail "$p: $name keeps its .comment section"
        readelf -S "$f" | grep -q '\.debug_' && fail "$p: $name is not stripped"
        readelf -lW "$f" | grep -q GNU_RELRO || fail "$p: $name without relro"
        readelf -dW "$f" | grep -q 'BIND_NOW\|FLAGS.*NOW' || fail "$p: $name without bind now"
        if [ "${f%.so}" = "$f" ]; then
            readelf --dyn-syms -W "$f" | grep -q '_chk@' || fail "$p: $name not fortified"
        fi
    done
done

# Dependencies: the console program needs only the C library and libcurl;
# nothing depends on an Essential package.
depends_cli=$(dpkg-deb -f "$out"/ipbuffer-cli_*.deb Depends)
echo "package: ipbuffer-cli Depends: $depends_cli"
names=$(echo "$depends_cli" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | tr '\n' ' ')
[ "$names" = "libc6 libcurl4 " ] || fail "ipbuffer-cli depends on '$names', not only libc6 and libcurl4"
depends_sim=$(dpkg-deb -f "$out"/ipbuffer-sim_*.deb Depends)
echo "package: ipbuffer-sim Depends: $depends_sim"
echo "$depends_sim" | grep -q "ipbuffer-cli (= $debversion)" || fail "ipbuffer-sim lacks ipbuffer-cli"
echo "$depends_sim" | grep -q "iproute2" || fail "ipbuffer-sim lacks iproute2"
all_depends="$depends_cli, $depends_sim"
if [ "$kind" = gui ]; then
    depends_wizard=$(dpkg-deb -f "$out"/ipbuffer-wizard_*.deb Depends)
    echo "package: ipbuffer-wizard Depends: $depends_wizard"
    echo "$depends_wizard" | grep -q "ipbuffer-cli (= $debversion)" ||
        fail "ipbuffer-wizard lacks ipbuffer-cli"
    echo "$depends_wizard" | grep -q libqt6widgets6 || fail "ipbuffer-wizard lacks libqt6widgets6"
    all_depends="$all_depends, $depends_wizard"
fi
for name in $(echo "$all_depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | sort -u); do
    if [ "$(dpkg-query -W -f='${Essential}' "$name" 2>/dev/null)" = yes ]; then
        fail "a package depends on $name, which is Essential"
    fi
done
conffiles=$(cat "$out/control-ipbuffer-cli/conffiles")
for f in /etc/ipbuffer/ipbuffer.lang /etc/ipbuffer/ipbuffer-settings.ini; do
    echo "$conffiles" | grep -qx "$f" || fail "$f is not a conffile of ipbuffer-cli"
done

# Every man page renders without a warning.
for page in "$out"/root-*/$man/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings ${page##*/}: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' ||
        fail "${page##*/} does not render"
done

if [ "$kind" = gui ]; then
    w=$out/root-ipbuffer-wizard
    appstreamcli validate --no-net "$w/usr/share/metainfo/com.sarvik.ipbuffer_wizard.metainfo.xml" ||
        fail "appstreamcli validate failed"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        desktop-file-validate "$w/usr/share/applications/ipbuffer-wizard.desktop" ||
            fail "desktop-file-validate failed"
    fi
    grep -q '^Keywords=' "$w/usr/share/applications/ipbuffer-wizard.desktop" ||
        fail "the desktop entry has no Keywords"
fi

# lintian as a packager runs it: any error or warning fails.
if ! lintian --fail-on error,warning --display-info "$out"/*.deb >"$out/lintian.log" 2>&1; then
    cat "$out/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
grep -v 'running with root privileges' "$out/lintian.log" || true
echo "package: lintian clean"
