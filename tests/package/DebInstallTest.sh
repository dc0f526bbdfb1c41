#!/bin/sh
# usage: DebInstallTest.sh DEB_DIR VERSION gui|nogui
# Installs the packages that DebPackageTest.sh built in DEB_DIR with apt into
# a fresh Debian root of this machine's release (debootstrap minbase, from
# the Debian archive) and starts every program there: the simulator and the
# console program inside the test LAN, the wizard without a display and on
# the offscreen platform. Needs root; exits 77 (skipped) without it.
#
# The minbase root is made once a week and kept as a tarball, with the
# packages apt fetched, in $IPB_PACKAGE_TEST_CACHE (default
# /var/cache/ipbuffer-package-test); each run unpacks a new root from it.
set -eu
debs=$1
version=$2
kind=$3
fail() {
    echo "package: $*" >&2
    exit 1
}
skip() {
    echo "package: skipped: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing into a fresh root needs root"
for tool in debootstrap unshare chroot tar; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (./scripts/setup.sh)"
done
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || fail "no VERSION_CODENAME in /etc/os-release"
mirror=${IPB_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${IPB_PACKAGE_TEST_CACHE:-/var/cache/ipbuffer-package-test}
mkdir -p "$cache/debs"
base=$cache/$suite-minbase.tar

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The base root, made again when older than a week; one maker at a time.
(
    flock -w 900 9 || fail "the cache lock at $cache/lock is held"
    if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
        echo "package: making a $suite minbase root (debootstrap)"
        rm -rf "$work/base"
        debootstrap --variant=minbase --cache-dir="$cache/debs" "$suite" "$work/base" "$mirror" \
            >"$work/debootstrap.log" 2>&1 || {
            tail -n 30 "$work/debootstrap.log" >&2
            fail "debootstrap $suite failed"
        }
        # As a fresh installation has them: the updates and the security archive.
        printf 'deb %s %s main\ndeb %s %s-updates main\ndeb %s-security %s-security main\n' \
            "$mirror" "$suite" "$mirror" "$suite" "${mirror%/debian}/debian" "$suite" \
            >"$work/base/etc/apt/sources.list"
        tar -C "$work/base" -cf "$base.new" . && mv "$base.new" "$base"
        rm -rf "$work/base"
    fi
) 9>"$cache/lock"

root=$work/root
mkdir "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/debs"
for p in ipbuffer-cli ipbuffer-sim; do
    cp "$debs"/${p}_*.deb "$root/debs/"
done
[ "$kind" = gui ] && cp "$debs"/ipbuffer-wizard_*.deb "$root/debs/"
# The packages fetched before, so that apt downloads each only once a week.
mkdir -p "$root/var/cache/apt/archives"
find "$cache/debs" -name '*.deb' -exec cp -l {} "$root/var/cache/apt/archives/" \; 2>/dev/null ||
    find "$cache/debs" -name '*.deb' -exec cp {} "$root/var/cache/apt/archives/" \;

# What runs inside the root, as root, with a clean environment: no display.
cat >"$root/check.sh" <<'EOF'
set -eu
version=$1
kind=$2
fail() {
    echo "package (in the root): $*" >&2
    exit 1
}
export DEBIAN_FRONTEND=noninteractive
start=$(date +%s)
apt-get update -qq -o Acquire::Languages=none -o Acquire::Retries=3 >/tmp/apt.log 2>&1 ||
    { cat /tmp/apt.log; fail "apt-get update failed"; }
echo "package: apt-get update took $(($(date +%s) - start)) s"
start=$(date +%s)
# A user's installation; without recommends, and without waiting for the
# disk after every package (the root is thrown away), to keep the test short.
apt-get install -y -qq --no-install-recommends -o Acquire::Retries=3 \
    -o Dpkg::Options::=--force-unsafe-io /debs/*.deb >/tmp/apt.log 2>&1 ||
    { cat /tmp/apt.log; fail "apt-get install of the packages failed"; }
echo "package: installed $(ls /debs | tr '\n' ' ')with $(grep -c '^Setting up' /tmp/apt.log)" \
    "packages in $(($(date +%s) - start)) s"

out=$(ipbuffer-cli --version)
[ "$out" = "ipbuffer-cli $version" ] || fail "ipbuffer-cli --version printed '$out'"
ipbuffer-cli --help | grep -q '^usage: ipbuffer-cli' || fail "ipbuffer-cli --help"
out=$(ipbuffer-sim --version)
[ "$out" = "ipbuffer-sim $version" ] || fail "ipbuffer-sim --version printed '$out'"
ipbuffer-testlan --help | grep -q '^usage: ipbuffer-testlan' || fail "ipbuffer-testlan --help"
printf "VERSION 1\r\n'|mngt|sysname' = 'Old'\r\n" >/tmp/config.txt
ipbuffer-cli edit /tmp/config.txt --name Packaged || fail "ipbuffer-cli edit failed"
grep -q Packaged /tmp/config.txt || fail "ipbuffer-cli edit changed nothing"
dpkg-query -W -f='${Conffiles}\n' ipbuffer-cli | grep -q '/etc/ipbuffer/ipbuffer.lang' ||
    fail "/etc/ipbuffer/ipbuffer.lang is not a conffile"

# The simulator and the console program meet in the test LAN.
ipbuffer-testlan sh -c '
    mkfifo /tmp/ready
    ipbuffer-sim --devices 2 --quiet --ready-fd 3 3>/tmp/ready & sim=$!
    read line </tmp/ready
    ipbuffer-cli scan --sweeps 1 >/tmp/scan.txt; rc=$?
    kill $sim; wait $sim 2>/dev/null
    exit $rc' || fail "ipbuffer-cli scan in the test LAN failed"
[ "$(grep -c '192\.0\.2\.1[01] ' /tmp/scan.txt)" = 2 ] ||
    fail "the scan did not list the two simulated devices: $(cat /tmp/scan.txt)"

# The language: the packaged choice (Italian), the machine's in
# /etc/ipbuffer over it, the user's over both. A search that finds nothing
# says where it went, in that language; the last two at once, each in a test
# LAN of its own.
ipbuffer-testlan ipbuffer-cli scan --sweeps 1 >/dev/null 2>/tmp/reason-packaged.txt || true
cp /etc/ipbuffer/ipbuffer.lang /tmp/template.lang
printf '[Generale]\nLingua=ENG\n' >/etc/ipbuffer/ipbuffer.lang
mkdir -p /tmp/user/ipbuffer
printf '[Generale]\nLingua=ITA\n' >/tmp/user/ipbuffer/ipbuffer.lang
ipbuffer-testlan ipbuffer-cli scan --sweeps 1 >/dev/null 2>/tmp/reason-machine.txt &
machine=$!
XDG_CONFIG_HOME=/tmp/user ipbuffer-testlan ipbuffer-cli scan --sweeps 1 >/dev/null \
    2>/tmp/reason-user.txt || true
wait $machine || true
cp /tmp/template.lang /etc/ipbuffer/ipbuffer.lang
grep -q 'La richiesta di ricerca' /tmp/reason-packaged.txt ||
    fail "the packaged language is not Italian: $(cat /tmp/reason-packaged.txt)"
grep -q 'The search request' /tmp/reason-machine.txt ||
    fail "/etc/ipbuffer/ipbuffer.lang did not choose English: $(cat /tmp/reason-machine.txt)"
grep -q 'La richiesta di ricerca' /tmp/reason-user.txt ||
    fail "the user's ipbuffer.lang did not choose Italian: $(cat /tmp/reason-user.txt)"

if [ "$kind" = gui ]; then
    out=$(ipbuffer-wizard --version) || fail "ipbuffer-wizard --version failed without a display"
    [ "$out" = "ipbuffer-wizard $version" ] || fail "ipbuffer-wizard --version printed '$out'"
    ipbuffer-wizard --help | grep -q '^usage: ipbuffer-wizard' || fail "ipbuffer-wizard --help"
    # It starts and stays at its welcome dialog; a start-up failure ends it
    # or says so on standard error.
    QT_QPA_PLATFORM=offscreen ipbuffer-wizard >/tmp/wizard.log 2>&1 & wizard=$!
    sleep 3
    kill -0 $wizard 2>/dev/null || fail "the wizard ended at once: $(cat /tmp/wizard.log)"
    kill $wizard
    ! grep -q 'Attention\|Error\|Could not' /tmp/wizard.log ||
        fail "the wizard reported: $(cat /tmp/wizard.log)"
fi
echo "package: every program started in the fresh root"
EOF

# Private mount and process namespaces: the root's /proc and every program
# started in it end with the check.
rc=0
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    unshare --mount --pid --fork sh -c '
        mount -t proc proc "$1/proc" && exec chroot "$1" sh /check.sh "$2" "$3"' \
    sh "$root" "$version" "$kind" || rc=$?
# Keep what apt fetched for the next run.
for f in "$root"/var/cache/apt/archives/*.deb; do
    [ -e "$f" ] || continue
    [ -e "$cache/debs/${f##*/}" ] && continue
    cp "$f" "$cache/debs/.${f##*/}.part" && mv "$cache/debs/.${f##*/}.part" "$cache/debs/${f##*/}"
done
[ "$rc" -eq 0 ] || fail "the check in the fresh root failed"
