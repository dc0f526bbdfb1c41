#!/bin/sh
# usage: DebPackageTest.sh SOURCE_DIR OUT_DIR VERSION
# Builds the Debian packages from a clean copy of SOURCE_DIR with
# dpkg-buildpackage (debian/) into OUT_DIR and checks them as a packager
# would: contents, dependencies, maintainer scripts, the compiler's flags,
# hardening and stripping of every program, the installed size, lintian
# (--pedantic -I: nothing at all, for the source package too), the man pages (man --warnings), the
# desktop entry and the AppStream metainfo.
set -eu
source_dir=$1
out=$2
version=$3
fail() {
    echo "package: $*" >&2
    exit 1
}
. "$(dirname "$0")/DebBuild.sh"

rm -rf "$out"
copy=$out/src/ipbuffer-wizard-$version
ipb_copy_source "$source_dir" "$copy"
start=$(date +%s)
ipb_build_debs "$copy" "$out/build.log"
echo "package: dpkg-buildpackage took $(($(date +%s) - start)) s"
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/
packages="ipbuffer-cli ipbuffer-sim ipbuffer-wizard"
debversion=$(cd "$copy" && dpkg-parsechangelog -S Version)
[ "${debversion%-*}" = "$version" ] ||
    fail "debian/changelog has $debversion, the build $version"
arch=$(dpkg --print-architecture)
for p in $packages; do
    [ -f "$out/${p}_${debversion}_$arch.deb" ] || fail "no $p package"
done
echo "package: built $(cd "$out" && ls ./*.deb | tr '\n' ' ')"

# Every compiler call: the hardening of dpkg-buildflags once, its -O2 last.
compile=' -o [^ ]*\.o -c '
compiles=$(grep -c -- "$compile" "$out/build.log" || true)
[ "$compiles" -gt 20 ] || fail "only $compiles compiler calls in the build log"
grep -- "$compile" "$out/build.log" | while read -r line; do
    for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Werror=format-security; do
        n=$(echo "$line" | tr ' ' '\n' | grep -cx -- "$flag" || true)
        [ "$n" = 1 ] || fail "$flag $n times in: $line"
    done
    last=$(echo "$line" | tr ' ' '\n' | grep -E '^-O[0-9s]?$' | tail -n 1)
    [ "$last" = -O2 ] || fail "the last optimisation is '$last', not -O2, in: $line"
done
links=$(grep -E -c -- ' -o [^ ]*bin/(ipbuffer-[a-z]+|libnodrix\.so)( |$)' "$out/build.log" || true)
[ "$links" -ge 4 ] || fail "only $links program links in the build log"
grep -E -- ' -o [^ ]*bin/(ipbuffer-[a-z]+|libnodrix\.so)( |$)' "$out/build.log" | while read -r line; do
    for flag in -Wl,-z,relro -Wl,-z,now; do
        n=$(echo "$line" | tr ' ' '\n' | grep -cx -- "$flag" || true)
        [ "$n" = 1 ] || fail "$flag $n times in: $line"
    done
done

lib=usr/lib/ipbuffer
man=usr/share/man/man1
share=usr/share/ipbuffer
expect_cli="usr/bin/ipbuffer-cli $lib/ipbuffer-cli $share/ipbuffer.lang $share/ipbuffer-settings.ini
    etc/ipbuffer/ipbuffer.lang etc/ipbuffer/ipbuffer-settings.ini $man/ipbuffer-cli.1.gz"
expect_sim="usr/bin/ipbuffer-sim usr/bin/ipbuffer-testlan $lib/ipbuffer-sim $lib/ipbuffer-testlan
    $man/ipbuffer-sim.1.gz $man/ipbuffer-testlan.1.gz"
expect_wizard="usr/bin/ipbuffer-wizard $lib/ipbuffer-wizard $lib/libnodrix.so
    $man/ipbuffer-wizard.1.gz usr/share/applications/ipbuffer-wizard.desktop
    usr/share/metainfo/com.sarvik.ipbuffer_wizard.metainfo.xml
    usr/share/icons/hicolor/48x48/apps/ipbuffer-wizard.png"

for p in $packages; do
    deb=$out/${p}_${debversion}_$arch.deb
    root=$out/root-$p
    dpkg-deb -x "$deb" "$root"
    dpkg-deb -e "$deb" "$out/control-$p"
    eval "expected=\$expect_${p#ipbuffer-}"
    for f in $expected usr/share/doc/$p/copyright usr/share/doc/$p/changelog.Debian.gz \
        usr/share/doc/$p/NEWS.Debian.gz; do
        [ -e "$root/$f" ] || fail "$p: $f is missing"
    done
    # Nothing of the build or the tests goes along, and no language file
    # beside the programs: the one in /usr/share serves them all.
    if (cd "$root" && find . -name '*test*' -o -name 'bench_*' -o -name 'ipbuffer-screenshots') |
        grep -v ipbuffer-testlan | grep -q .; then
        fail "$p: test or tool files: $(cd "$root" && find . -name '*test*' | grep -v testlan)"
    fi
    if [ -n "$(find "$root" -name '*.lang' -path '*/lib/*')" ]; then
        fail "$p: a language file beside the programs: $(find "$root" -name '*.lang' -path '*/lib/*')"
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
    # No maintainer scripts: nothing to run, and no ldconfig for the private library.
    for s in preinst postinst prerm postrm triggers; do
        [ ! -e "$out/control-$p/$s" ] || fail "$p: has a $s script"
    done
    # Every program and library: stripped, no .comment section, read-only
    # relocations bound at start; the programs call the C library's fortified
    # functions.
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
    # Installed-Size: the files' own size in KiB, each link counted once:
    # between the bytes of the regular files and one KiB more per entry.
    size=$(dpkg-deb -f "$deb" Installed-Size)
    bytes=$(find "$root" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
    entries=$(find "$root" -mindepth 1 | grep -c .)
    low=$((bytes / 1024))
    high=$(((bytes + 1023) / 1024 + entries))
    [ "$size" -ge "$low" ] && [ "$size" -le "$high" ] ||
        fail "$p: Installed-Size $size KiB, but the files take $low KiB ($entries entries)"
done

# Dependencies: the console program needs only the C library and libcurl;
# nothing depends on an Essential package. The console program and the
# simulator serve any architecture; the wizard only suggests the simulator.
field() { dpkg-deb -f "$out/${1}_${debversion}_$arch.deb" "$2"; }
depends_cli=$(field ipbuffer-cli Depends)
echo "package: ipbuffer-cli Depends: $depends_cli"
names=$(echo "$depends_cli" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | tr '\n' ' ')
[ "$names" = "libc6 libcurl4 " ] || fail "ipbuffer-cli depends on '$names', not only libc6 and libcurl4"
depends_sim=$(field ipbuffer-sim Depends)
echo "package: ipbuffer-sim Depends: $depends_sim"
echo "$depends_sim" | grep -q "ipbuffer-cli (= $debversion)" || fail "ipbuffer-sim lacks ipbuffer-cli"
echo "$depends_sim" | grep -q "iproute2" || fail "ipbuffer-sim lacks iproute2"
depends_wizard=$(field ipbuffer-wizard Depends)
echo "package: ipbuffer-wizard Depends: $depends_wizard"
echo "$depends_wizard" | grep -q "ipbuffer-cli (= $debversion)" ||
    fail "ipbuffer-wizard lacks ipbuffer-cli"
echo "$depends_wizard" | grep -q libqt6widgets6 || fail "ipbuffer-wizard lacks libqt6widgets6"
[ "$(field ipbuffer-wizard Suggests)" = ipbuffer-sim ] ||
    fail "ipbuffer-wizard suggests '$(field ipbuffer-wizard Suggests)', not ipbuffer-sim"
for p in ipbuffer-cli ipbuffer-sim; do
    [ "$(field $p Multi-Arch)" = foreign ] || fail "$p is not Multi-Arch: foreign"
done
for name in $(echo "$depends_cli, $depends_sim, $depends_wizard" | tr ',|' '\n\n' |
    sed 's/^ *//; s/ .*//' | sort -u); do
    if [ "$(dpkg-query -W -f='${Essential}' "$name" 2>/dev/null)" = yes ]; then
        fail "a package depends on $name, which is Essential"
    fi
done
conffiles=$(cat "$out/control-ipbuffer-cli/conffiles")
for f in /etc/ipbuffer/ipbuffer.lang /etc/ipbuffer/ipbuffer-settings.ini; do
    echo "$conffiles" | grep -qx "$f" || fail "$f is not a conffile of ipbuffer-cli"
done
# Users of the one package of 1.0 read that the simulator moved.
zcat "$out/root-ipbuffer-wizard/usr/share/doc/ipbuffer-wizard/NEWS.Debian.gz" |
    grep -q 'package of their own, ipbuffer-sim' || fail "NEWS.Debian does not tell the move"

# Every man page renders without a warning.
for page in "$out"/root-*/$man/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings ${page##*/}: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' ||
        fail "${page##*/} does not render"
done

w=$out/root-ipbuffer-wizard
appstreamcli validate --no-net "$w/usr/share/metainfo/com.sarvik.ipbuffer_wizard.metainfo.xml" ||
    fail "appstreamcli validate failed"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$w/usr/share/applications/ipbuffer-wizard.desktop" ||
        fail "desktop-file-validate failed"
fi
grep -q '^Keywords=' "$w/usr/share/applications/ipbuffer-wizard.desktop" ||
    fail "the desktop entry has no Keywords"

# The source package too (its watch file, upstream metadata, copyright and
# autopkgtest control are lintian's to check), from another clean copy and
# an upstream tarball of it without debian/.
ipb_copy_source "$source_dir" "$out/source/ipbuffer-wizard-$version"
tar -C "$out/source" --exclude="ipbuffer-wizard-$version/debian" \
    -cJf "$out/source/ipbuffer-wizard_$version.orig.tar.xz" "ipbuffer-wizard-$version"
(cd "$out/source" && dpkg-source -b "ipbuffer-wizard-$version") >"$out/source.log" 2>&1 ||
    { cat "$out/source.log" >&2; fail "dpkg-source -b failed"; }

# lintian as a strict packager runs it: every tag, pedantic and info
# included, fails (overrides in debian/ say why each is a false positive).
lintian --pedantic -I "$out"/ipbuffer-wizard_"${debversion}"_"$arch".changes \
    "$out/source/ipbuffer-wizard_$debversion.dsc" >"$out/lintian.log" 2>&1 || true
if grep -v 'running with root privileges' "$out/lintian.log" | grep -q .; then
    cat "$out/lintian.log" >&2
    fail "lintian --pedantic -I reports tags"
fi
echo "package: lintian --pedantic -I clean"
