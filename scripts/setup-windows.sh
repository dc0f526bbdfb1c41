#!/usr/bin/env bash
# Installs what the Windows build needs (MinGW-w64 with posix threads, Wine,
# the host's Qt tools, msitools and wixl for the installer), builds Qt for Windows
# from Debian's qt6-base source once per machine (scripts/build-qt-windows.sh,
# into a cache outside the checkout) and GoogleTest from Debian's source with
# that compiler into the Windows build tree. Idempotent: when everything is
# there it only checks.
# --packages-only: the packages alone (fails when they cannot be installed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_WIN_BUILD_DIR:-$top/build-win}

packages=(g++-mingw-w64-x86-64-posix wine64 googletest cmake make iproute2 util-linux locales
    qt6-base-dev qt6-base-dev-tools dpkg-dev ninja-build msitools wixl xvfb)
source "$top/scripts/apt-install.sh"
install_missing setup-windows "${packages[@]}"
[[ "${1:-}" == --packages-only ]] && exit 0

"$top/scripts/build-qt-windows.sh" >/dev/null

# GoogleTest for MinGW, once per build tree (Debian ships only its source).
gtest=$build/googletest
if [[ ! -f $gtest/lib/cmake/GTest/GTestConfig.cmake ]]; then
    echo "setup-windows: building GoogleTest for MinGW into $gtest" >&2
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S /usr/src/googletest -B "$build/googletest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" \
        -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$build/googletest-build" -j "$jobs" >/dev/null
    cmake --install "$build/googletest-build" >/dev/null
    rm -rf "$build/googletest-build"
fi
