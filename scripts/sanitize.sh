#!/usr/bin/env bash
# The sanitizer passes, each in a build folder of its own that builds only
# what the pass runs:
#   asan  every test, built with AddressSanitizer and UndefinedBehaviorSanitizer
#         (-DIPB_SANITIZE=ON) into build-asan/;
#   tsan  the transfer and discovery tests (the device operations controller's
#         and the fleet's parallel provisioning among them) with
#         ThreadSanitizer (-DIPB_TSAN=ON) into build-tsan/;
#         reports inside Qt's own libraries are suppressed by tests/tsan.supp,
#         anything else fails the pass.
# usage: scripts/sanitize.sh [asan] [tsan]   (both by default)
set -euo pipefail
# The programs follow the desktop's language; the tests expect the packaged one.
export LC_ALL=C.UTF-8
top=$(cd "$(dirname "$0")/.." && pwd)
passes=("$@")
((${#passes[@]})) || passes=(asan tsan)
source "$top/scripts/jobs.sh"

# Every process a test starts (the simulator, the console front end) writes
# its reports beside the others, so that none is lost with a process that a
# test stops; any report fails the pass.
check_reports() {
    local folder=$1
    if compgen -G "$folder/*" >/dev/null; then
        echo "sanitize: reports in $folder:" >&2
        cat "$folder"/* >&2
        return 1
    fi
}

# Unity builds (several sources compiled as one): the instrumented build is
# the longest step of CI, and this takes a third off it.
configure() {
    cmake -S "$top" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIPB_BUILD_BENCH=OFF \
        -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 "${@:2}" >/dev/null
}

for pass in "${passes[@]}"; do
    case "$pass" in
    asan)
        build=${IPB_ASAN_BUILD_DIR:-$top/build-asan}
        # At -O1: the instrumented code compiles much faster and the tests,
        # which mostly wait, do not notice.
        configure "$build" -DIPB_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG"
        cmake --build "$build" -j "$build_jobs"
        echo "sanitize: asan: every test" >&2
        reports="$build/sanitizer-reports"
        rm -rf "$reports" && mkdir -p "$reports"
        (cd "$build" &&
            ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:log_path=$reports/asan \
            UBSAN_OPTIONS=print_stacktrace=1:log_path=$reports/ubsan QT_QPA_PLATFORM=offscreen \
            ctest --output-on-failure -j "$test_jobs" --timeout 900)
        check_reports "$reports"
        ;;
    tsan)
        build=${IPB_TSAN_BUILD_DIR:-$top/build-tsan}
        configure "$build" -DIPB_TSAN=ON
        # The transfer and discovery test programs and the programs they start.
        targets=(discovery_unit_tests discovery_lan_tests discovery_sim_http_tests
                 config_transfer_unit_test config_transfer_lan_tests fleet_lan_tests
                 ipbuffer-cli ipbuffer-sim)
        if grep -q '^IPB_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
            targets+=(discovery_qt_pump_tests config_transfer_poster_qt_test devops_lan_tests)
        fi
        cmake --build "$build" -j "$build_jobs" --target "${targets[@]}"
        echo "sanitize: tsan: transfer and discovery tests" >&2
        reports="$build/sanitizer-reports"
        rm -rf "$reports" && mkdir -p "$reports"
        (cd "$build" &&
            TSAN_OPTIONS="suppressions=$top/tests/tsan.supp second_deadlock_stack=1 log_path=$reports/tsan" \
            QT_QPA_PLATFORM=offscreen \
            ctest --output-on-failure -j "$test_jobs" --timeout 900 \
                -R '^(Transfer\.|DeviceCodec\.|DeviceFormats\.|DeviceList\.|discovery_|config_transfer_|devops_lan_|fleet_lan_)')
        check_reports "$reports"
        ;;
    *)
        echo "sanitize: unknown pass '$pass' (asan, tsan)" >&2
        exit 2
        ;;
    esac
done
