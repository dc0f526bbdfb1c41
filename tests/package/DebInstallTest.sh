#!/bin/sh
# usage: DebInstallTest.sh DEB_DIR SOURCE_DIR
# Installs the packages that DebPackageTest.sh built in DEB_DIR with apt into
# a fresh Debian root of this machine's release (debootstrap minbase, from
# the Debian archive) and runs their autopkgtest there
# (SOURCE_DIR/debian/tests/smoke: every program starts; the simulator and the
# console program meet inside the test LAN, the wizard runs without a display
# and on the offscreen platform). Needs root; exits 77 (skipped) without it.
#
# The minbase root is made once a week and kept as a tarball, with the
# packages apt fetched, in $IPB_PACKAGE_TEST_CACHE (default
# /var/cache/ipbuffer-package-test); each run unpacks a new root from it.
set -eu
debs=$1
source_dir=$2
fail() {
    echo "package: $*" >&2
    exit 1
}
skip() {
    echo "package: skipped: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing into a fresh root needs root"
# The fresh root gets a /proc of its own in private mount and process
# namespaces. unshare makes the mounts it copies private, which it cannot do
# where / is not a mount point. There (a plain chroot) the kernel also refuses
# a user namespace, in which the copied mounts would pass nothing outside,
# and a /proc mounted without either would appear outside the chroot too.
if ! mountpoint -q /; then
    skip "/ is not a mount point (a plain chroot): the fresh root's /proc needs a private" \
        "mount namespace, which unshare cannot give here (it cannot change the root's mount" \
        "propagation), nor can a user namespace be made inside a chroot"
fi
if ! unshare --mount --pid --fork true 2>/dev/null; then
    skip "no private mount and process namespaces here: $(unshare --mount --pid --fork true 2>&1)"
fi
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
for p in ipbuffer-cli ipbuffer-sim ipbuffer-wizard; do
    cp "$debs"/${p}_*.deb "$root/debs/"
done
cp "$source_dir/debian/tests/smoke" "$root/smoke"
# The packages fetched before, so that apt downloads each only once a week.
mkdir -p "$root/var/cache/apt/archives"
find "$cache/debs" -name '*.deb' -exec cp -l {} "$root/var/cache/apt/archives/" \; 2>/dev/null ||
    find "$cache/debs" -name '*.deb' -exec cp {} "$root/var/cache/apt/archives/" \;

# What runs inside the root, as root, with a clean environment: no display.
cat >"$root/check.sh" <<'EOF'
set -eu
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
# The autopkgtest as its runner starts it: a word on standard error fails it.
sh /smoke 2>/tmp/smoke.err || fail "the autopkgtest failed: $(cat /tmp/smoke.err)"
[ ! -s /tmp/smoke.err ] || fail "the autopkgtest wrote to standard error: $(cat /tmp/smoke.err)"
EOF

# Private mount and process namespaces: the root's /proc and every program
# started in it end with the check.
rc=0
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    unshare --mount --pid --fork sh -c '
        mount -t proc proc "$1/proc" && exec chroot "$1" sh /check.sh' \
    sh "$root" || rc=$?
# Keep what apt fetched for the next run.
for f in "$root"/var/cache/apt/archives/*.deb; do
    [ -e "$f" ] || continue
    [ -e "$cache/debs/${f##*/}" ] && continue
    cp "$f" "$cache/debs/.${f##*/}.part" && mv "$cache/debs/.${f##*/}.part" "$cache/debs/${f##*/}"
done
[ "$rc" -eq 0 ] || fail "the check in the fresh root failed"
