// Benchmark of `ipbuffer-cli provision` on 16, 64 and 256 factory-fresh
// simulated devices (`ipbuffer-sim --devices N --unaddressed`, each with a
// restart time of its own), in the test LAN, against the floor no plan can
// beat: the set-address exchanges, which run one at a time, and each
// device's restart after its upload. The exchanges are measured in the same
// run, interleaved with the provisioning runs: the baseline sends the same
// exchanges from one thread with nothing else going on. The floor is then the
// best order of those exchanges (the device with the longest restart first):
// max over k of (the first k exchanges + the restart of device k). Prints the
// wall time, the floor, their ratio (goal at 256: 1.5x or better) and the
// peak memory of the provisioning run.
#include "FleetBenchRun.h"
#include "Median.h"

#include "app/Settings.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"
#include "sim/DeviceFile.h"
#include "testlan/TestLanGuard.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::string PlanAddress(int k) {
    return k < 245 ? "192.0.2." + std::to_string(10 + k) : "198.51.100." + std::to_string(k - 235);
}

// The n set-address exchanges one after the other, as the baseline sends
// them: the duration of each in ms, or none when one failed.
std::vector<double> Exchanges(int n) {
    std::vector<double> ms;
    CDeviceProtocol protocol;
    for (int k = 0; k < n; ++k) {
        ADDRESS_REQUEST request;
        ParsePhysicalAddress(FleetMac(k), request.record.physicalAddress);
        request.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
        ParseIpAddress(PlanAddress(k), request.record.ipAddress);
        ParseIpAddress("255.255.255.0", request.record.netMask);
        request.password = GetFactoryPassword();
        const auto t0 = std::chrono::steady_clock::now();
        if (protocol.SetAddress(request) != 0)
            return {};
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    return ms;
}

double Floor(std::vector<double> exchanges, int n) {
    std::vector<int> restart;
    for (int k = 0; k < n; ++k)
        restart.push_back(FLEET_RESTART_MS + SimRestartShare(k, FLEET_RESTART_SPREAD_MS));
    std::sort(restart.rbegin(), restart.rend());
    std::sort(exchanges.begin(), exchanges.end()); // the typical exchange for each place
    double sent = 0, floor = 0;
    for (int k = 0; k < n; ++k) {
        sent += exchanges[std::size_t(k)];
        floor = std::max(floor, sent + restart[std::size_t(k)]);
    }
    return floor;
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "bench_fleet: %s\n", TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    char folder[] = "/tmp/ipb-bench-fleet-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::printf("%7s %10s %10s %7s %11s\n", "devices", "wall ms", "floor ms", "ratio", "peak KiB");
    bool met = true;
    for (const int n : {16, 64, 256}) {
        const std::string plan = std::string(folder) + "/plan-" + std::to_string(n) + ".csv";
        WriteFleetPlan(plan, n, PlanAddress, "255.255.255.0");
        std::vector<double> walls, floors;
        long peak = 0;
        for (int r = 0; r < rounds * 2; ++r) {
            // Baseline and provisioning alternate, each on a fresh simulator.
            CSimProcess sim;
            if (!StartFleetSim(sim, n)) {
                std::fprintf(stderr, "bench_fleet: the simulator did not start\n%s",
                             sim.Log().c_str());
                return 1;
            }
            if ((r % 2 == 0) == (n % 2 == 0)) {
                const auto exchanges = Exchanges(n);
                if (exchanges.empty()) {
                    std::fprintf(stderr, "bench_fleet: a set-address exchange failed\n");
                    return 1;
                }
                floors.push_back(Floor(exchanges, n));
            } else {
                const FLEET_RUN run = RunProvision(plan, plan + ".json");
                if (!run.bSucceeded) {
                    std::fprintf(stderr, "bench_fleet: provisioning %d devices failed; see %s\n", n,
                                 (plan + ".json").c_str());
                    return 1;
                }
                walls.push_back(run.wallMs);
                peak = std::max(peak, run.peakKiB);
            }
        }
        const double wall = Median(walls), floor = Median(floors);
        const double ratio = wall / floor;
        std::printf("%7d %10.0f %10.0f %6.2fx %11ld\n", n, wall, floor, ratio, peak);
        std::fflush(stdout);
        if (n == 256 && ratio > 1.5)
            met = false;
    }
    std::printf("goal at 256 devices: within 1.5x of the floor: %s\n", met ? "met" : "NOT met");
    std::string rm = std::string("rm -rf ") + folder;
    [[maybe_unused]] const int rc = std::system(rm.c_str());
    return met ? 0 : 1;
}
