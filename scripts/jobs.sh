# Sourced by the build and test scripts: how many at a time.
#   build_jobs  compile jobs, one per core;
#   test_jobs   tests at once (IPB_TEST_JOBS sets it): most tests wait, on
#               the simulator, on timers, on Wine, so four per core up to 16
#               (two cores run 8), and never fewer than the cores.
cores=$(nproc 2>/dev/null || echo 2)
build_jobs=$cores
test_jobs=$((cores * 4 < 16 ? cores * 4 : (cores > 16 ? cores : 16)))
test_jobs=${IPB_TEST_JOBS:-$test_jobs}
