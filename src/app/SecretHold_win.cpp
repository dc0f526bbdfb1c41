#include "app/SecretHold.h"
#include "app/SecretHoldPlatform.h"

#include <windows.h>

#include <atomic>

// Declared here: MinGW's werapi.h does not compile on its own (it lacks
// HREPORT). In kernel32.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);

namespace {

constexpr DWORD kReportWithoutHeap = 1; // WER_FAULT_REPORTING_FLAG_NOHEAP
std::atomic<bool> g_bHeapInReports{true};

} // namespace

// Windows has no per-process switch that keeps the user's own programs from
// reading the memory (a debugger or MiniDumpWriteDump of the same user still
// can). The nearest is the crash report: while a password is held, the error
// reporting leaves the heap, where the password lives, out of the dump.
void SetProcessDumpable(bool dumpable) {
    WerSetFlags(dumpable ? 0 : kReportWithoutHeap);
    g_bHeapInReports = dumpable;
}

// What the error reporting was told (WerGetFlags is not implemented
// everywhere, Wine among them).
bool IsProcessDumpable() {
    return g_bHeapInReports;
}
