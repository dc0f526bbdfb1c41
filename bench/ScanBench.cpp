// Benchmark of the console program's scan at scale, in the test LAN: one
// sweep of `ipbuffer-cli scan --sweeps 1` (the device list) and of
// `scan --sweeps 1 --all` (every record) against 1, 1024 and 4096 simulated
// devices, each a fresh process, in turns (the order of the sizes rotates
// from round to round). Printed per size: the median CPU time (user and
// system) of the process, and the CPU per reply beyond the 1-device run;
// goal: linear, the 4096 cost per reply within 1.2x of the 1024 one.
// usage: bench_scan [ROUNDS] [CLI]  (CLI: another build's ipbuffer-cli)
#include "Median.h"
#include "SimProcess.h"

#include "testlan/TestLanGuard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SIZES[] = {1, 1024, 4096};

// CPU milliseconds of argv run to its end with its output thrown away;
// negative when it failed.
double RunCpuMs(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
           usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Another build's console program, to compare with.
    const std::string cli = argc > 2 ? argv[2] : IPB_CLI;
    const struct {
        const char* name;
        std::vector<std::string> args;
    } modes[] = {{"scan", {cli, "scan", "--sweeps", "1"}},
                 {"scan --all", {cli, "scan", "--sweeps", "1", "--all"}}};
    std::vector<double> cpu[std::size(modes)][std::size(SIZES)];
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < std::size(SIZES); ++k) {
            const std::size_t s = (r + k) % std::size(SIZES);
            CSimProcess sim;
            if (!sim.Start("", {"--devices", std::to_string(SIZES[s]), "--quiet"})) {
                std::fprintf(stderr, "simulator did not start:\n%s", sim.Log().c_str());
                return 1;
            }
            for (std::size_t m = 0; m < std::size(modes); ++m) {
                const double ms = RunCpuMs(modes[m].args);
                if (ms < 0) {
                    std::fprintf(stderr, "%s failed with %d devices\n", modes[m].name, SIZES[s]);
                    return 1;
                }
                cpu[m][s].push_back(ms);
            }
        }

    bool ok = true;
    for (std::size_t m = 0; m < std::size(modes); ++m) {
        std::printf("%s, one sweep:\n%8s %14s %20s\n", modes[m].name, "devices", "cpu (ms)",
                    "per reply (us)");
        const double base = Median(cpu[m][0]);
        double perReply[std::size(SIZES)] = {};
        for (std::size_t s = 0; s < std::size(SIZES); ++s) {
            const double med = Median(cpu[m][s]);
            perReply[s] = s == 0 ? 0 : (med - base) * 1e3 / (SIZES[s] - 1);
            std::printf("%8d %14.2f %20.2f\n", SIZES[s], med, perReply[s]);
        }
        const double ratio = perReply[2] / perReply[1];
        std::printf("per reply, 4096 against 1024: %.2fx (goal <= 1.2x)\n\n", ratio);
        ok = ok && ratio <= 1.2;
    }
    return ok ? 0 : 1;
}
