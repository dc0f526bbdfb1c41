#!/usr/bin/env bash
# Builds the core, the console program and the wizard for Windows (MinGW
# cross build against the Qt for Windows of scripts/build-qt-windows.sh) and
# runs their tests under Wine, each program in a test LAN of its own
# (tools/testlan/wine). The
# console program's LAN tests use the Linux simulator and the Linux build's
# console tests, built here into build/ when missing. The exit status is ctest's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_WIN_BUILD_DIR:-$top/build-win}
linux=${IPB_BUILD_DIR:-$top/build}
source "$top/scripts/jobs.sh"

IPB_WIN_BUILD_DIR=$build "$top/scripts/setup-windows.sh"
qt=$("$top/scripts/build-qt-windows.sh")

# The Linux side: only what the Windows tests use.
if [[ ! -f $linux/CMakeCache.txt ]]; then
    cmake -S "$top" -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux" -j "$build_jobs" --target ipbuffer-sim config_transfer_lan_tests \
    config_cli_edit_test fleet_lan_tests >/dev/null

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Qt's toolchain file finds Qt for Windows and chains the project's own. A
# tree configured with another toolchain file (an older layout, another Qt)
# is configured afresh: CMake keeps the first one it saw.
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
if [[ -f $build/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DIPB_BUILD_BENCH=OFF \
    -DGTest_DIR="$build/googletest/lib/cmake/GTest" -DIPB_LINUX_BUILD_DIR="$linux" \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$build_jobs"

# Every Wine prefix of the run is copied from this template.
export IPB_WINE_TEMPLATE=$build/wine-template
cd "$build"
ctest --output-on-failure -j "$test_jobs" --timeout 600
