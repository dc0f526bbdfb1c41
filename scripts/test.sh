#!/usr/bin/env bash
# Builds and runs every test; the exit status is ctest's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600
