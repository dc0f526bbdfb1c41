// Benchmark of "ipbuffer-cli edit" on large configuration files against a
// plain C program that makes the same changes (bench_edit_baseline: one read
// into a buffer of the file's size, a memchr scan, one writev, fsync, rename),
// run in turns on the same file, at 1 MiB and 8 MiB. Prints the median time
// ratio and the peak memory ratio, and the CLI's peak memory beyond what it
// takes on a small file, per byte of the file. Goals: time within 1.1x the
// baseline, peak memory within 1.2x (counted exactly: bench_measure --peak).
//
// usage: bench_edit [ROUNDS] [CLI]   (default 9; each round runs both programs
//        once; CLI: another build's ipbuffer-cli, to compare with)
#include "Median.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RUN {
    double ms = 0;
    long peakKiB = 0;
};

// Runs argv through bench_measure, which reports the time and peak memory of
// the program alone. exact: the peak counted exactly (the time then counts
// the counting too and is not kept).
RUN Run(const std::vector<std::string>& argv, bool exact) {
    std::vector<char*> args{const_cast<char*>(IPB_MEASURE)};
    if (exact)
        args.push_back(const_cast<char*>("--peak"));
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::perror(args[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string report;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    RUN run;
    // The program's own output comes first; the measurement is the last line.
    const auto last = report.find_last_of('\n', report.size() >= 2 ? report.size() - 2 : 0);
    const std::string tail = last == std::string::npos ? report : report.substr(last + 1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(tail.c_str(), "%lf %ld", &run.ms, &run.peakKiB) != 2) {
        std::fprintf(stderr, "%s failed (status %d): %s\n", argv[0].c_str(), status,
                     report.c_str());
        std::exit(2);
    }
    return run;
}

std::string Line(const std::string& key, const std::string& value) {
    return "'" + key + "' = '" + value + "'\r\n";
}

// A configuration of about size bytes: the management lines, then instances
// the wizard does not know, then the lines it edits, so that every search
// crosses the whole text.
std::string BuildConfig(std::size_t size) {
    std::string text = "VERSION 1\r\n" + Line("|mngt|password", "") +
                       Line("|mngt|sysname", "Old Name") + Line("|mngt|location", "Room 1") +
                       Line("|mngt|contact", "admin@example.org");
    for (int i = 0; text.size() < size - 1024; ++i) {
        const std::string base = "|apps|tcpbuffer|" + std::to_string(i);
        text += "CREATE '|apps|tcpbuffer' '" + std::to_string(i) + "'\r\n" +
                Line(base + "|localport", std::to_string(5000 + i % 1000)) +
                Line(base + "|interface", "com1") + Line(base + "|proto", "raw") +
                Line(base + "|email", "user" + std::to_string(i) + "@example.org");
    }
    text +=
        Line("|net|ether|eth0|ip", "192.0.2.10") +
        Line("|net|ether|eth0|netmask", "255.255.255.0") +
        Line("|net|ether|eth0|netlink", "autoselect") + "CREATE '|net|route' 'Default Route'\r\n" +
        Line("|net|route|Default Route|network", "0.0.0.0") +
        Line("|net|route|Default Route|mask", "0.0.0.0") +
        Line("|net|route|Default Route|gateway", "192.0.2.1") + Line("|net|dns|dns1", "0.0.0.0") +
        Line("|net|dns|dns2", "0.0.0.0") + Line("|net|dns|dns3", "0.0.0.0") +
        Line("|net|mail|server", "mail.example.org") + Line("|net|mail|host", "") +
        Line("|net|mail|from", "buffer@example.org") + Line("|net|mail|to", "") +
        Line("|serial|com1|speed", "9600") + "CREATE '|apps|tcpbuffer' 'Default'\r\n" +
        Line("|apps|tcpbuffer|Default|proto", "DAP") + Line("|apps|tcpbuffer|Default|email", "");
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct PROGRAMS {
    std::vector<std::string> cli, baseline; // the file's path goes in place of "FILE"
};

std::vector<std::string> WithFile(std::vector<std::string> argv, const std::string& file) {
    std::replace(argv.begin(), argv.end(), std::string("FILE"), file);
    return argv;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    char templ[] = "/tmp/ipb-bench-edit-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string dir = templ;
    const std::string work = dir + "/device.txt";

    // The same changes for both: the CLI rewrites the other values of each
    // group with what the file holds, so the outputs must be identical.
    const std::string cli = argc > 2 ? argv[2] : IPB_CLI;
    const PROGRAMS programs{
        {cli, "edit", "FILE", "--name", "Bench Buffer", "--ip", "192.0.2.77", "--mask",
         "255.255.0.0", "--gateway", "192.0.2.254", "--dns1", "192.0.2.53", "--mail-to",
         "ops@example.org"},
        {IPB_EDIT_BASELINE, "FILE", "|mngt|sysname", "Bench Buffer", "|net|ether|eth0|ip",
         "192.0.2.77", "|net|ether|eth0|netmask", "255.255.0.0", "|net|route|Default Route|gateway",
         "192.0.2.254", "|net|dns|dns1", "192.0.2.53", "|net|mail|to", "ops@example.org",
         "|apps|tcpbuffer|Default|email", "ops@example.org", "|net|mail|host", "BenchBuffer"}};

    // What each program takes on a small file: its start-up footprint.
    const std::string small = BuildConfig(2048);
    long smallCli = 0, smallBase = 0;
    for (int i = 0; i < 3; ++i) {
        WriteFile(work, small);
        smallCli = std::max(smallCli, Run(WithFile(programs.cli, work), true).peakKiB);
        WriteFile(work, small);
        smallBase = std::max(smallBase, Run(WithFile(programs.baseline, work), true).peakKiB);
    }
    std::printf("small file: cli peak %ld KiB, baseline peak %ld KiB\n", smallCli, smallBase);

    bool ok = true;
    for (const std::size_t mib : {1u, 8u}) {
        const std::size_t size = mib << 20;
        const std::string original = BuildConfig(size);
        std::vector<double> cliMs, baseMs;
        long cliKiB = 0, baseKiB = 0;
        std::string cliOut, baseOut;
        for (int r = 0; r < rounds; ++r) {
            // Turns alternate which program goes first.
            for (int turn = 0; turn < 2; ++turn) {
                const bool cli = (turn == 0) == (r % 2 == 0);
                const std::vector<std::string>& program = cli ? programs.cli : programs.baseline;
                WriteFile(work, original);
                sync();
                (cli ? cliMs : baseMs).push_back(Run(WithFile(program, work), false).ms);
                if (r == 0)
                    (cli ? cliOut : baseOut) = ReadFile(work);
                // The peak in a run of its own.
                WriteFile(work, original);
                sync();
                long& peak = cli ? cliKiB : baseKiB;
                peak = std::max(peak, Run(WithFile(program, work), true).peakKiB);
            }
        }
        if (cliOut != baseOut || cliOut == original) {
            std::fprintf(stderr, "%zu MiB: the two programs wrote different files\n", mib);
            return 2;
        }
        const double timeRatio = Median(cliMs) / Median(baseMs);
        const double memRatio = double(cliKiB) / double(baseKiB);
        const double extraPerByte = double(cliKiB - smallCli) * 1024.0 / double(original.size());
        std::printf("%zu MiB: cli %.1f ms, baseline %.1f ms (medians of %d): time ratio %.2f\n",
                    mib, Median(cliMs), Median(baseMs), rounds, timeRatio);
        std::printf("%zu MiB: peak cli %ld KiB, baseline %ld KiB: memory ratio %.2f; cli beyond "
                    "its start-up: %.2f x the file\n",
                    mib, cliKiB, baseKiB, memRatio, extraPerByte);
        std::printf("%zu MiB: time %s, memory %s\n", mib,
                    timeRatio <= 1.1 ? "within 1.1x" : "NOT within 1.1x",
                    memRatio <= 1.2 ? "within 1.2x" : "NOT within 1.2x");
        ok = ok && timeRatio <= 1.1 && memRatio <= 1.2;
    }
    fs::remove_all(dir);
    std::printf("%s\n", ok ? "goals met" : "goals NOT met");
    return ok ? 0 : 1;
}
