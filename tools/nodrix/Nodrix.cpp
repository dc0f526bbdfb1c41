// Stand-in for the maker's component library. The wizard only needs its three
// entry points to resolve and Cancel to be callable at any time; Cancel also
// counts its calls so that tests can see how often a cancel reached it.
#include <atomic>
#include <cstdint>

#if defined(_WIN32)
// Exported through Nodrix.def.
#define NODRIX_API extern "C"
#else
#define NODRIX_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Code of "FTP Upgrade not supported by firmware".
constexpr int32_t NODRIX_ERR_UPGRADE_NOT_SUPPORTED = 0x2002;

std::atomic<int32_t> g_lastError{0};
std::atomic<long> g_cancelCount{0};

} // namespace

// Firmware upgrade is not offered by this stand-in.
NODRIX_API int32_t Upgrade(const char* /*deviceAddress*/) {
    g_lastError.store(NODRIX_ERR_UPGRADE_NOT_SUPPORTED);
    return NODRIX_ERR_UPGRADE_NOT_SUPPORTED;
}

#if defined(_WIN32)
// Exported as GetLastError by Nodrix.def; the system's own keeps its name
// for the runtime linked into this library.
NODRIX_API int32_t NodrixGetLastError() {
#else
NODRIX_API int32_t GetLastError() {
#endif
    return g_lastError.load();
}

// Nothing runs inside this library, so there is never anything to stop.
NODRIX_API int32_t Cancel() {
    g_cancelCount.fetch_add(1);
    return 0;
}

// Cancel calls since the library was loaded.
NODRIX_API long NodrixCancelCount() {
    return g_cancelCount.load();
}
