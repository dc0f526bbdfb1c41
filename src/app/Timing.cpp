#include "app/Timing.h"

#include <atomic>

namespace {
std::atomic<double> g_scale{1.0};
}

int TimingMs(int nominalMs) {
    if (nominalMs <= 0)
        return nominalMs;
    // Rounded to the nearest, without libm: the console program loads no
    // library it can do without.
    const double scaled = nominalMs * g_scale.load() + 0.5;
    if (scaled >= 2147483647.0)
        return 2147483647;
    return scaled < 1.0 ? 1 : static_cast<int>(scaled);
}

void SetTimingScale(double scale) {
    g_scale.store(scale > 0 ? scale : 1.0);
}

double GetTimingScale() {
    return g_scale.load();
}
