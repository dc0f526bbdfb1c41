#include "app/SecretHold.h"

#include "app/SecretHoldPlatform.h"

#include <mutex>

namespace {

std::mutex g_mutex;
int g_nHolds = 0; // guarded by g_mutex

} // namespace

CSecretHold::CSecretHold() {
    std::lock_guard lock(g_mutex);
    if (g_nHolds++ == 0)
        SetProcessDumpable(false);
}

CSecretHold::~CSecretHold() {
    std::lock_guard lock(g_mutex);
    if (--g_nHolds == 0)
        SetProcessDumpable(true);
}

void WipeSecret(std::string& text) {
    // Through a volatile pointer, so that the writes are not dropped as dead.
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.capacity(); ++i)
        p[i] = 0;
    text.clear();
}
