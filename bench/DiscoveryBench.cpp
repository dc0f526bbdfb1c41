// Benchmark of one discovery sweep on the real clock, in the test LAN:
//  - 4096 simulated devices answer one sweep at once: how many records are
//    stored (goal: all 4096) and the CPU time the sweep costs; in the
//    two-interface test LAN half of them behind each interface, with the
//    sweep's CPU time under 1 % of its wall time as a goal too;
//  - a sweep that nobody answers: CPU time against wall time (goal: under
//    1 %, i.e. the wait does not spin), with the console pump and, when
//    built with the gui layer, with the Qt pump.
#include "SimProcess.h"

#include "app/Timing.h"
#include "discovery/DeviceProtocol.h"
#include "testlan/TestLanGuard.h"

#ifdef IPB_BENCH_QT
#include "discovery/QtEventPump.h"
#include <QCoreApplication>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
           usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

struct SweepCost {
    int rc;
    int count;
    double wallMs;
    double cpuMs;
};

SweepCost Sweep(CDeviceProtocol& protocol, DeviceRecordTable& table) {
    int count = 0;
    const double cpu0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = protocol.Discover(table, count);
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = ThreadCpuMs();
    return {rc, count, std::chrono::duration<double, std::milli>(t1 - t0).count(), cpu1 - cpu0};
}

void Report(const char* what, const SweepCost& c) {
    std::printf("%-34s rc=%-5d records=%-5d wall=%8.1f ms  cpu=%7.2f ms  cpu/wall=%6.3f %%\n", what,
                c.rc, c.count, c.wallMs, c.cpuMs, 100.0 * c.cpuMs / c.wallMs);
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    int sweeps = 3;
    if (argc > 1)
        sweeps = std::atoi(argv[1]);
    auto table = std::make_unique<DeviceRecordTable>();

    // Behind v0 and w0 when the test LAN has two interfaces, else one
    // simulator beside the PC.
    const bool twoInterfaces = !TestLanDevicesBehind("w0").empty();
    bool allStored = true;
    double worstBurst = 0;
    {
        std::vector<std::unique_ptr<CSimProcess>> sims;
        const int parts = twoInterfaces ? 2 : 1;
        const int each = DISCOVERY_MAX_RECORDS / parts;
        for (int p = 0; p < parts; ++p) {
            auto sim = std::make_unique<CSimProcess>();
            if (twoInterfaces)
                sim->SetNetworkNamespace(TestLanDevicesBehind(p == 0 ? "v0" : "w0"));
            if (!sim->Start("", {"--devices", std::to_string(each), "--first-device",
                                 std::to_string(p * each), "--quiet"})) {
                std::fprintf(stderr, "simulator did not start:\n%s", sim->Log().c_str());
                return 1;
            }
            sims.push_back(std::move(sim));
        }
        CDeviceProtocol protocol;
        for (int i = 0; i < sweeps; ++i) {
            const SweepCost c = Sweep(protocol, *table);
            Report(twoInterfaces ? "4096 devices, 2048 per interface"
                                 : "4096 devices answer at once",
                   c);
            allStored = allStored && c.count == DISCOVERY_MAX_RECORDS;
            worstBurst = std::max(worstBurst, 100.0 * c.cpuMs / c.wallMs);
            if (twoInterfaces) {
                int behindW0 = 0;
                for (int r = 0; r < c.count; ++r)
                    behindW0 += (*table)[r]->receivedOn.strName == "w0";
                std::printf("  records that came in by w0: %d\n", behindW0);
                allStored = allStored && behindW0 == each;
            }
        }
        std::printf("receive buffer granted (SO_RCVBUF): %d bytes\n",
                    protocol.GetReceiveBufferGranted());
    }

    double worstQuiet = 0;
    {
        CDeviceProtocol protocol;
        for (int i = 0; i < sweeps; ++i) {
            const SweepCost c = Sweep(protocol, *table);
            Report("no answer, console pump", c);
            worstQuiet = std::max(worstQuiet, 100.0 * c.cpuMs / c.wallMs);
        }
    }
#ifdef IPB_BENCH_QT
    {
        QCoreApplication app(argc, argv);
        CDeviceProtocol protocol(std::make_unique<CQtEventPump>());
        for (int i = 0; i < sweeps; ++i) {
            const SweepCost c = Sweep(protocol, *table);
            Report("no answer, Qt pump", c);
            worstQuiet = std::max(worstQuiet, 100.0 * c.cpuMs / c.wallMs);
        }
    }
#endif
    std::printf("all 4096 records stored: %s; quiet sweep cpu/wall at most %.3f %% (goal < 1 %%)\n",
                allStored ? "yes" : "NO", worstQuiet);
    bool burstCheap = true;
    if (twoInterfaces) {
        burstCheap = worstBurst < 1.0;
        std::printf("burst over two interfaces: cpu/wall at most %.3f %% (goal < 1 %%)\n",
                    worstBurst);
    }
    return allStored && worstQuiet < 1.0 && burstCheap ? 0 : 1;
}
