#!/usr/bin/env bash
# Builds Qt for Windows (MinGW-w64, shared DLLs) from Debian's own qt6-base
# source package, of the version of the host's Qt tools, into a cache outside
# the checkout, once per machine. The cache holds a stamp of the version, the
# compiler and the configure options; a cache whose stamp differs (or that a
# broken build left without one) is built again. Prints the Qt prefix.
#   IPB_QT_WIN_CACHE  the cache folder (default /var/cache/ipbuffer as root,
#                     else ~/.cache/ipbuffer)
#   IPB_QT_WIN_JOBS   compile jobs for the build (default: up to 6)
# --check: only says whether the cache is current (exit 0, the prefix
# printed) or would be built (exit 1, the reason on standard error).
# Called by scripts/setup-windows.sh, which installs the packages it needs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

say() { echo "build-qt-windows: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
    say "the host's Qt tools (qt6-base-dev-tools) are missing"
    exit 1
}
upstream=${version%%+*}
upstream=${upstream#*:}
if [[ $(id -u) -eq 0 ]]; then
    cache=${IPB_QT_WIN_CACHE:-/var/cache/ipbuffer}
else
    cache=${IPB_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ipbuffer}
fi
prefix=$cache/qt-$upstream-mingw-w64
stamp=$prefix/ipbuffer-qt.stamp
jobs=${IPB_QT_WIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
((jobs > 6)) && [[ -z ${IPB_QT_WIN_JOBS:-} ]] && jobs=6

# What the wizard and its tests use; OpenGL, D-Bus, ICU and SQL left out.
# Direct2D stays on: without it Qt 6.4's Windows platform plugin does not link.
# No tablet input: Debian's source leaves out the Wintab header it needs.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DINPUT_opengl=no
    -DFEATURE_dbus=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_openssl=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d=ON
)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null) || {
    say "MinGW-w64 (g++-mingw-w64-x86-64-posix) is missing"
    exit 1
}
toolchain=$top/cmake/mingw-w64-x86_64-qt.cmake
expected=$(printf 'qt6-base %s\nmingw-w64 g++ %s\ntoolchain %s\noptions %s\n' \
    "$version" "$compiler" "$(sha256sum <"$toolchain" | cut -d' ' -f1)" "${options[*]}")

if [[ ${1:-} == --check ]]; then
    if [[ -f $stamp && "$(cat "$stamp")" == "$expected" ]]; then
        echo "$prefix"
        exit 0
    fi
    if [[ -f $stamp ]]; then
        say "the Qt in $prefix was built from other sources or options"
    else
        say "no Qt for Windows in $prefix yet"
    fi
    exit 1
fi

mkdir -p "$cache"
exec 9>"$cache/qt-mingw-w64.lock"
if ! flock -n 9; then
    say "another build of Qt for Windows runs; waiting for it"
    flock 9
fi
if [[ -f $stamp && "$(cat "$stamp")" == "$expected" ]]; then
    echo "$prefix"
    exit 0
fi

start=$(date +%s)
if [[ -d $prefix ]]; then
    say "the Qt in $prefix was built from other sources or options: building it again"
fi
say "building Qt $version for Windows (MinGW-w64, shared DLLs) from Debian's qt6-base source"
say "into $prefix, with $jobs jobs: once per machine, about 5 minutes on 6 cores, 18 on 2"
work=$cache/qt-mingw-w64-work
rm -rf "$work" "$prefix"
mkdir -p "$work/src"

# The source package, of exactly the host tools' version. A machine whose
# package sources have no source index gets one of its own here, from the
# machine's Debian archives, kept apart from apt's own state.
apt_args=()
if ! (cd "$work/src" && apt-get source --print-uris "qt6-base=$version" >/dev/null 2>&1); then
    say "no source index on this machine: reading Debian's for this one download"
    apt=$work/apt
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    shopt -s nullglob
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        sed -En 's/^[[:space:]]*deb[[:space:]]+(.*\/debian(-security)?\/?[[:space:]].*)/deb-src \1/p' \
            "$f" >>"$apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        # deb822 stanzas of Debian's archives, made source stanzas.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*\/debian(-security)?\/?([ \t\n]|$)/ && !/Enabled:[ \t]*no/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
            >"$apt/parts/$(basename "$f")"
    done
    shopt -u nullglob
    apt_args=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${apt_args[@]}" update -qq
fi
(cd "$work/src" && apt-get "${apt_args[@]}" source -qq "qt6-base=$version" >/dev/null)
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[[ -n $src && -f $src/CMakeLists.txt ]] || {
    say "apt-get source left no qt6-base source tree in $work/src"
    exit 1
}

say "configuring ($(($(date +%s) - start)) s so far)"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# ccache (when there) makes a rebuild of a stale cache cheap; not in the stamp,
# since it changes nothing built.
launcher=()
command -v ccache >/dev/null 2>&1 &&
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$work/build" "${generator[@]}" "${launcher[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    say "configuring Qt failed (log: $work/configure.log)"
    exit 1
}
say "compiling ($(($(date +%s) - start)) s so far)"
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    say "building Qt failed (log: $work/build.log)"
    exit 1
}
cmake --install "$work/build" >"$work/install.log" 2>&1 || {
    tail -n 20 "$work/install.log" >&2
    say "installing Qt failed (log: $work/install.log)"
    exit 1
}
# The licence texts that go with the DLLs into the installer.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/LGPL-3.0-only.txt "$src"/LICENSES/GPL-3.0-only.txt \
    "$src"/LICENSES/GPL-2.0-only.txt "$prefix/licenses/" 2>/dev/null || true
cp "$src/debian/copyright" "$prefix/licenses/qt6-base.copyright"
printf '%s\n' "$expected" >"$stamp"
rm -rf "$work"
say "Qt for Windows ready in $prefix after $(($(date +%s) - start)) s"
echo "$prefix"
