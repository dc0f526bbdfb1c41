// Benchmark of `ipbuffer-cli provision` under a low open-file limit: 256 and
// 1024 factory-fresh simulated devices, each run once with the limit of
// `ulimit -n 1024` and once without it (the benchmark's own, raised to the
// hard limit), interleaved on a fresh simulator each time. Prints both wall
// times, their ratio (goal: every device verified under the limit, within
// 1.1x of the run without it) and the devices verified in each run.
#include "FleetBenchRun.h"
#include "Median.h"

#include "testlan/TestLanGuard.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr rlim_t LOW_LIMIT = 1024; // ulimit -n 1024
// 1024 devices need more local addresses than the test LAN's two networks.
constexpr const char* DEVICE_NETWORK = "10.64.0.0/21";

std::string PlanAddress(int k) {
    const int host = k + 10;
    return "10.64." + std::to_string(host >> 8) + "." + std::to_string(host & 0xFF);
}

// The devices the run's report shows verified.
int Verified(const std::string& report) {
    std::ifstream in(report, std::ios::binary);
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string text = stream.str(), what = "\"verified\":true";
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "bench_fleet_descriptors: %s\n", TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // The simulator plays 1024 devices, each with its own listening socket.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string route = std::string("ip route add local ") + DEVICE_NETWORK + " dev lo";
    if (std::system(route.c_str()) != 0) {
        std::fprintf(stderr, "bench_fleet_descriptors: %s failed\n", route.c_str());
        return 1;
    }
    char folder[] = "/tmp/ipb-bench-fleet-fd-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::printf("open-file limit without the limit: %llu\n",
                static_cast<unsigned long long>(limit.rlim_cur));
    std::printf("%7s %12s %12s %7s %14s\n", "devices", "free ms", "limited ms", "ratio",
                "verified");
    bool met = true;
    for (const int n : {256, 1024}) {
        const std::string plan = std::string(folder) + "/plan-" + std::to_string(n) + ".csv";
        WriteFleetPlan(plan, n, PlanAddress, "255.255.248.0");
        std::vector<double> free, limited;
        int freeVerified = n, limitedVerified = n;
        for (int r = 0; r < rounds * 2; ++r) {
            CSimProcess sim;
            if (!StartFleetSim(sim, n)) {
                std::fprintf(stderr, "bench_fleet_descriptors: the simulator did not start\n%s",
                             sim.Log().c_str());
                return 1;
            }
            // Which goes first alternates from round to round.
            const bool low = (r % 2 == 0) == (r / 2 % 2 == 0);
            const std::string report = plan + (low ? ".low.json" : ".free.json");
            const FLEET_RUN run = RunProvision(plan, report, low ? LOW_LIMIT : 0);
            (low ? limited : free).push_back(run.wallMs);
            int& verified = low ? limitedVerified : freeVerified;
            verified = std::min(verified, Verified(report));
        }
        const double ratio = Median(limited) / Median(free);
        std::printf("%7d %12.0f %12.0f %6.2fx %6d / %-6d\n", n, Median(free), Median(limited),
                    ratio, limitedVerified, freeVerified);
        std::fflush(stdout);
        met = met && ratio <= 1.1 && limitedVerified == n && freeVerified == n;
    }
    std::printf("goal: every device verified under ulimit -n %llu, within 1.1x: %s\n",
                static_cast<unsigned long long>(LOW_LIMIT), met ? "met" : "NOT met");
    std::string rm = std::string("rm -rf ") + folder;
    [[maybe_unused]] const int rc = std::system(rm.c_str());
    return met ? 0 : 1;
}
