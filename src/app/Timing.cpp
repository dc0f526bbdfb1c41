#include "app/Timing.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_scale{1.0};
}

int TimingMs(int nominalMs) {
    if (nominalMs <= 0)
        return nominalMs;
    const double scaled = std::round(nominalMs * g_scale.load());
    return scaled < 1.0 ? 1 : static_cast<int>(scaled);
}

void SetTimingScale(double scale) { g_scale.store(scale > 0 ? scale : 1.0); }

double GetTimingScale() { return g_scale.load(); }
