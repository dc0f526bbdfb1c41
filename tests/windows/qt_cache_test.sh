#!/bin/sh
# The cache of Qt for Windows is taken only when its stamp matches the
# source version, the compiler, the toolchain file and the configure options
# the script would build with; any other stamp, or none, means a rebuild.
# Checked on copies of this machine's stamp (--check builds nothing).
# usage: qt_cache_test.sh SCRIPT (scripts/build-qt-windows.sh)
set -u
script=$1
fail=0
prefix=$("$script" --check) || { echo "FAILED: the machine's own cache is not current" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/$(basename "$prefix")
mkdir -p "$copy"
# expect STATUS WORDS SED: the copy's stamp changed by SED, then --check.
expect() {
    cp "$prefix/ipbuffer-qt.stamp" "$copy/ipbuffer-qt.stamp"
    [ -n "$3" ] && sed -i "$3" "$copy/ipbuffer-qt.stamp"
    out=$(IPB_QT_WIN_CACHE=$tmp "$script" --check 2>&1)
    status=$?
    if [ $status -ne "$1" ] || ! printf '%s\n' "$out" | grep -qF "$2"; then
        echo "FAILED: stamp changed by '$3': status $status, said: $out" >&2
        fail=1
    fi
}
expect 0 "$copy" ''
expect 1 'built from other sources or options' 's/-DFEATURE_sql=OFF/-DFEATURE_sql=ON/'
expect 1 'built from other sources or options' 's/^qt6-base .*/qt6-base 6.4.2+dfsg-9/'
expect 1 'built from other sources or options' 's/^mingw-w64 g++ .*/mingw-w64 g++ 11.0.0/'
expect 1 'built from other sources or options' 's/^toolchain .*/toolchain 0000/'
rm -f "$copy/ipbuffer-qt.stamp"
out=$(IPB_QT_WIN_CACHE=$tmp "$script" --check 2>&1)
[ $? -eq 1 ] && printf '%s\n' "$out" | grep -q 'no Qt for Windows' ||
    { echo "FAILED: a cache without a stamp: $out" >&2; fail=1; }
[ $fail -eq 0 ] && echo "the Qt cache is taken only with its own stamp"
exit $fail
