#!/usr/bin/env bash
# Builds and runs every test; the exit status is ctest's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${IPB_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
source "$top/scripts/jobs.sh"
cd "$build"
# The programs follow the desktop's language; the tests expect the packaged
# one unless they choose another themselves.
export LC_ALL=C.UTF-8
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$test_jobs" --timeout 600
