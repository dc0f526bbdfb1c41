#pragma once
// What the provisioning benchmarks share: the simulated fleet (factory-fresh
// devices, each with a restart time of its own), its plan and one run of
// `ipbuffer-cli provision` on it.
#include "SimProcess.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr int FLEET_RESTART_MS = 6000;        // every device's restart at least...
constexpr int FLEET_RESTART_SPREAD_MS = 6000; // ...and up to this much longer

// Device k of the simulator's --devices series.
inline std::string FleetMac(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "02:00:00:53:%02X:%02X", (k >> 8) & 0xFF, k & 0xFF);
    return text;
}

inline bool StartFleetSim(CSimProcess& sim, int n) {
    return sim.Start("", {"--devices", std::to_string(n), "--unaddressed", "--quiet",
                          "--restart-ms", std::to_string(FLEET_RESTART_MS), "--restart-spread-ms",
                          std::to_string(FLEET_RESTART_SPREAD_MS)});
}

// A plan giving device k address(k) with the mask.
template <class ADDRESS>
void WriteFleetPlan(const std::string& path, int n, ADDRESS address, const char* mask) {
    std::ofstream out(path, std::ios::binary);
    out << "mac,ip,mask,name\r\n";
    for (int k = 0; k < n; ++k)
        out << FleetMac(k) << "," << address(k) << "," << mask << ",Bench " << k << "\r\n";
}

struct FLEET_RUN {
    double wallMs = 0;
    bool bSucceeded = false;
    long peakKiB = 0;
};

// ipbuffer-cli provision on the plan (a fresh state beside it), its JSON
// report to report; an open-file limit of openFiles when not 0.
inline FLEET_RUN RunProvision(const std::string& plan, const std::string& report,
                              rlim_t openFiles = 0) {
    std::remove((plan + ".state").c_str());
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (openFiles != 0) {
            const rlimit low{openFiles, openFiles};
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
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    FLEET_RUN run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    run.bSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKiB = usage.ru_maxrss;
    return run;
}
