// A component library that lacks GetLastError: binding it must fail with
// "entry point missing" while the entry points it does have stay usable.
#include <atomic>
#include <cstdint>

#define TEST_API extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<long> g_cancelCount{0};
}

TEST_API int32_t Upgrade(const char* /*deviceAddress*/) {
    return 0;
}

TEST_API int32_t Cancel() {
    g_cancelCount.fetch_add(1);
    return 0;
}

TEST_API long NodrixCancelCount() {
    return g_cancelCount.load();
}
