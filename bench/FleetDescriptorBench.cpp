// Benchmark of `ipbuffer-cli provision` under a low open-file limit: 256 and
// 1024 factory-fresh simulated devices, each run once with the limit of
// `ulimit -n 1024` and once without it (the benchmark's own, raised to the
// hard limit), interleaved on a fresh simulator each time. Prints both wall
// times, their ratio (goal: every device verified under the limit, within
// 1.1x of the run without it) and the devices verified in each run.
#include "Median.h"
#include "SimProcess.h"

#include "testlan/TestLanGuard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RESTART_MS = 6000;        // every device's restart at least...
constexpr int RESTART_SPREAD_MS = 6000; // ...and up to this much longer
constexpr rlim_t LOW_LIMIT = 1024;      // ulimit -n 1024
// 1024 devices need more local addresses than the test LAN's two networks.
constexpr const char* DEVICE_NETWORK = "10.64.0.0/21";

struct RUN {
    double wallMs = -1;
    int verified = 0;
};

std::string Mac(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "02:00:00:53:%02X:%02X", (k >> 8) & 0xFF, k & 0xFF);
    return text;
}

std::string PlanAddress(int k) {
    const int host = k + 10;
    return "10.64." + std::to_string(host >> 8) + "." + std::to_string(host & 0xFF);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

RUN Provision(const std::string& plan, const std::string& report, bool limited) {
    std::remove((plan + ".state").c_str());
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (limited) {
            const rlimit low{LOW_LIMIT, LOW_LIMIT};
            if (setrlimit(RLIMIT_NOFILE, &low) != 0)
                _exit(126);
        }
        const int out = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        execl(IPB_CLI, IPB_CLI, "provision", plan.c_str(), "--json", "--state",
              (plan + ".state").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RUN run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::ifstream in(report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.verified = Count(text.str(), "\"verified\":true");
    return run;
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
        {
            std::ofstream out(plan, std::ios::binary);
            out << "mac,ip,mask,name\r\n";
            for (int k = 0; k < n; ++k)
                out << Mac(k) << "," << PlanAddress(k) << ",255.255.248.0,Bench " << k << "\r\n";
        }
        std::vector<double> free, limited;
        int freeVerified = n, limitedVerified = n;
        for (int r = 0; r < rounds * 2; ++r) {
            CSimProcess sim;
            if (!sim.Start("", {"--devices", std::to_string(n), "--unaddressed", "--quiet",
                                "--restart-ms", std::to_string(RESTART_MS), "--restart-spread-ms",
                                std::to_string(RESTART_SPREAD_MS)})) {
                std::fprintf(stderr, "bench_fleet_descriptors: the simulator did not start\n%s",
                             sim.Log().c_str());
                return 1;
            }
            // Which goes first alternates from round to round.
            const bool low = (r % 2 == 0) == (r / 2 % 2 == 0);
            const RUN run = Provision(plan, plan + (low ? ".low.json" : ".free.json"), low);
            (low ? limited : free).push_back(run.wallMs);
            int& verified = low ? limitedVerified : freeVerified;
            verified = std::min(verified, run.verified);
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
