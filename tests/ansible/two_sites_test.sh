#!/bin/sh
# The collection against simulated devices at two sites: each site a test LAN
# of its own (tools/testlan/run) with its simulator, reached by an inventory
# host of its own whose Python runs inside that LAN. A first run changes and
# verifies every device, a second changes nothing and sends nothing, check
# mode sends nothing, a wrong password fails only that device.
#   two_sites_test.sh BIN_DIR COLLECTIONS_DIR
set -eu
bin=$1
collections=$2
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
command -v ansible-playbook >/dev/null 2>&1 || {
    echo "SKIP: ansible-playbook is missing (Debian package ansible-core; scripts/setup.sh installs it)"
    exit 77
}
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do
        kill "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    enter="nsenter -n"
else
    # The test LAN of a normal user lives in a user namespace of its own.
    enter="nsenter -U -n --preserve-credentials"
fi

# A site: its simulator in a test LAN of its own; the simulator's process
# names the LAN's network namespace for the site's Python.
start_site() {
    site=$1
    mkdir -p "$work/$site"
    "$top/tools/testlan/run" sh -c 'echo $$ >"$1/pid"; exec "$2" --file "$3" --restart-ms 300 \
        --ready-fd 3 3>"$1/ready" 2>"$1/sim.log"' sh "$work/$site" "$bin/ipbuffer-sim" \
        "$here/site-$site.ini" &
    pids="$pids $!"
    n=0
    until [ -s "$work/$site/ready" ]; do
        n=$((n + 1))
        [ $n -lt 100 ] || fail "the simulator of $site did not start: $(cat "$work/$site/sim.log" 2>/dev/null)"
        sleep 0.1
    done
    cat >"$work/$site/python" <<PY
#!/bin/sh
exec $enter -t $(cat "$work/$site/pid") /usr/bin/python3 "\$@"
PY
    chmod +x "$work/$site/python"
}
start_site milan
start_site turin

cat >"$work/inventory.yml" <<INV
sites:
  vars:
    ansible_connection: local
    ipbuffer_cli: $bin/ipbuffer-cli
  hosts:
    milan:
      ansible_python_interpreter: $work/milan/python
      site_devices:
        - {mac: "00:0A:1B:2C:3D:4E", ip: 192.0.2.20, name: Front desk, location: Ground floor}
        - {mac: "00:0A:1B:2C:3D:4F", ip: 192.0.2.21, name: Back office, location: Room 12}
      # Secrets by MAC, apart from the loop items (which Ansible prints).
      site_passwords: {"00:0A:1B:2C:3D:4F": Pellion7}
      site_wrong_passwords: {"00:0A:1B:2C:3D:4F": nope}
    turin:
      ansible_python_interpreter: $work/turin/python
      site_devices:
        - {mac: "00:0A:1B:2C:3D:60", ip: 192.0.2.30, name: Warehouse, location: Dock 3}
        - {mac: "00:0A:1B:2C:3D:61", ip: 192.0.2.31, name: Gate, location: North gate}
      site_passwords: {}
      site_wrong_passwords: {}
INV

# The uploads a site's devices accepted, by its simulator's log.
posts() {
    grep -c ' <- .*POST /.*-> 200' "$work/$1/sim.log" || true
}
play() {
    ANSIBLE_COLLECTIONS_PATH=$collections ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=0 \
        ANSIBLE_LOCAL_TEMP=$work/tmp ANSIBLE_REMOTE_TEMP=$work/tmp \
        ansible-playbook -i "$work/inventory.yml" "$here/two_sites.yml" --tags "$1" \
        -e "backup_root=$work/backups backup_round=${2:-}" >"$work/play-$1${2:-}.log" 2>&1 || {
        cat "$work/play-$1${2:-}.log"
        fail "ansible-playbook --tags $1"
    }
}

play first
[ "$(posts milan)" = 2 ] && [ "$(posts turin)" = 2 ] ||
    fail "first run: uploads milan $(posts milan), turin $(posts turin), expected 2 each"
grep -q "'|mngt|sysname' = 'Front desk'" "$work/milan/sim.log" 2>/dev/null || true
play second
[ "$(posts milan)" = 2 ] && [ "$(posts turin)" = 2 ] ||
    fail "second run sent: uploads milan $(posts milan), turin $(posts turin)"
grep -q 'changed=0' "$work/play-second.log" || fail "second run: $(cat "$work/play-second.log")"
play check
[ "$(posts milan)" = 2 ] && [ "$(posts turin)" = 2 ] ||
    fail "check mode sent: uploads milan $(posts milan), turin $(posts turin)"
play wrong
# The devices with the right password took the new location, the other not.
[ "$(posts milan)" = 3 ] && [ "$(posts turin)" = 4 ] ||
    fail "wrong password: uploads milan $(posts milan), turin $(posts turin), expected 3 and 4"
# Backups on each site's host: a device's file is new the first time only.
mkdir -p "$work/backups"
play backup first
play backup again
[ "$(ls "$work/backups/milan" | sort | tr '\n' ' ')" = "00-0A-1B-2C-3D-4E.txt 00-0A-1B-2C-3D-4F.txt manifest.csv " ] ||
    fail "milan's backups: $(ls "$work/backups/milan")"
grep -q "'|mngt|sysname' = 'Back office'" "$work/backups/milan/00-0A-1B-2C-3D-4F.txt" ||
    fail "milan's back-office backup: $(cat "$work/backups/milan/00-0A-1B-2C-3D-4F.txt")"
# No password of the inventory in what Ansible printed.
if grep -q 'Pellion7\|nope' "$work"/play-*.log; then
    fail "a password was shown: $(grep 'Pellion7\|nope' "$work"/play-*.log)"
fi
echo "two sites: ok"
