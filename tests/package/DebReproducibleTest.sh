#!/bin/sh
# usage: DebReproducibleTest.sh SOURCE_DIR DEB_DIR OUT_DIR VERSION
# Builds the Debian packages again from a second clean copy of SOURCE_DIR in
# another folder, whose files all carry another date, and compares them byte for byte with those of DebPackageTest.sh in
# DEB_DIR. dpkg-buildpackage takes SOURCE_DATE_EPOCH from debian/changelog.
set -eu
source_dir=$1
debs=$2
out=$3
version=$4
fail() {
    echo "package: $*" >&2
    exit 1
}
. "$(dirname "$0")/DebBuild.sh"

rm -rf "$out"
copy=$out/another/folder/ipbuffer-wizard-$version
ipb_copy_source "$source_dir" "$copy"
find "$copy" -exec touch -h -d '2000-01-01 12:00:00' {} +
ipb_build_debs "$copy" "$out/build.log"
differ=
for deb in "$debs"/*.deb; do
    name=${deb##*/}
    again=$out/another/folder/$name
    [ -f "$again" ] || fail "the second build made no $name"
    cmp -s "$deb" "$again" && continue
    differ="$differ $name"
    # Say what differs: the entries' metadata, then the files' bytes.
    dpkg-deb --fsys-tarfile "$deb" | tar --full-time -tvf - >"$out/$name.list-a"
    dpkg-deb --fsys-tarfile "$again" | tar --full-time -tvf - >"$out/$name.list-b"
    diff "$out/$name.list-a" "$out/$name.list-b" >&2 || true
    rm -rf "$out/x" && mkdir -p "$out/x/a" "$out/x/b"
    dpkg-deb -R "$deb" "$out/x/a"
    dpkg-deb -R "$again" "$out/x/b"
    diff -r "$out/x/a" "$out/x/b" >&2 || true
done
[ -z "$differ" ] || fail "not reproducible:$differ"
echo "package: the second build made the same $(ls "$debs"/*.deb | wc -l) packages, byte for byte"
