// Benchmark of a whole configuration transfer as a user runs it, in the test
// LAN: `ipbuffer-cli get-config -o FILE` and `put-config` against curl doing
// the same request, each a fresh process, interleaved in one run, for a 64 KiB
// and a 1 MiB file, Basic and Digest devices. Prints the median wall time of
// each and the ratio (goal: 1.1x curl or better).
//
// Both ways of knowing the device's scheme: told (ipbuffer-cli --auth SCHEME
// against curl --basic or --digest), and learnt from the device's first
// challenge, as the wizard does (against curl --anyauth). curl does not flush
// the file it writes, ipbuffer-cli does (it replaces FILE whole, never leaving
// a half-written or, after a power cut, empty file in its place): downloads
// are also compared with curl followed by the same flush of its file, timed
// by the benchmark right after curl ends; that is the goal's baseline there.
#include "Median.h"
#include "SimProcess.h"

#include "app/Settings.h"
#include "testlan/TestLanGuard.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs argv with input on its standard input and its output thrown away;
// returns the wall time in ms, or a negative value when it failed.
double RunTimed(const std::vector<std::string>& argv, const std::string& input) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[0], 0);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[0]);
    [[maybe_unused]] const auto n = write(pipeFds[1], input.data(), input.size());
    close(pipeFds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// A device that took an upload restarts: wait until it listens again.
bool WaitForListener(const std::string& ip) {
    for (int i = 0; i < 2000; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(80);
        inet_pton(AF_INET, ip.c_str(), &sa.sin_addr);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        close(fd);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Flushes the file at path to the disk, as ipbuffer-cli does before it puts
// the file in place; its time in ms.
double FlushTimed(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string ConfigOfSize(std::size_t size) {
    std::string text = "VERSION 1\r\n";
    for (int i = 0; text.size() < size; ++i)
        text += "'|bench|line" + std::to_string(i) + "' = '" + std::string(40, 'x') + "'\r\n";
    text.resize(size);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
    const std::string cli = IPB_CLI;
    char folderName[] = "/tmp/ipb-transfer-bench-XXXXXX";
    if (!mkdtemp(folderName)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderName;
    const std::string password = GetFactoryPassword();

    struct SIZE {
        const char* name;
        std::size_t bytes;
    };
    const SIZE sizes[] = {{"64 KiB", 64 * 1024}, {"1 MiB", 1024 * 1024}};
    // Per scheme and size a device to read from; one per scheme to write to.
    std::string devices;
    const char* schemes[] = {"basic", "digest"};
    for (int s = 0; s < 2; ++s) {
        for (int z = 0; z < 2; ++z) {
            const std::string file = folder + "/device-" + std::to_string(s) + std::to_string(z);
            std::ofstream(file, std::ios::binary) << ConfigOfSize(sizes[z].bytes);
            devices += "[device get-" + std::to_string(s) + std::to_string(z) +
                       "]\nmac = 02:00:00:00:0" + std::to_string(s) + ":0" + std::to_string(z) +
                       "\nip = 192.0.2." + std::to_string(20 + s * 10 + z) +
                       "\nauth = " + schemes[s] + "\nconfig = " + file + "\n";
        }
        devices += std::string("[device put-") + std::to_string(s) + "]\nmac = 02:00:00:00:1" +
                   std::to_string(s) + ":00\nip = 192.0.2." + std::to_string(29 + s * 10) +
                   "\nauth = " + schemes[s] + "\nrestart_ms = 0\n";
    }
    for (int z = 0; z < 2; ++z)
        std::ofstream(folder + "/upload-" + std::to_string(z), std::ios::binary)
            << ConfigOfSize(sizes[z].bytes);

    CSimProcess sim;
    if (!sim.Start(devices, {"--quiet"})) {
        std::fprintf(stderr, "simulator did not start:\n%s", sim.Log().c_str());
        return 1;
    }

    std::printf("%d rounds each, medians of fresh processes, interleaved\n", rounds);
    std::printf("%-8s %-7s %-9s %-7s %12s %12s %8s %14s %8s\n", "scheme", "size", "direction",
                "scheme", "ipbuffer-cli", "curl", "ratio", "curl + flush", "ratio");
    bool allWithin = true;
    const std::string curlAuth = "user = \"root:" + password + "\"\n";
    for (int s = 0; s < 2; ++s) {
        for (int z = 0; z < 2; ++z) {
            for (const bool upload : {false, true}) {
                for (const bool told : {true, false}) {
                    const std::string ip =
                        "192.0.2." + std::to_string(upload ? 29 + s * 10 : 20 + s * 10 + z);
                    const std::string url =
                        "http://" + ip +
                        (upload ? "/cgi-bin/uploadfile.cgi?file=ConfigFile.txt"
                                : "/cgi-bin/returnfile.cgi?file=ConfigFile.txt");
                    const std::string upFile = folder + "/upload-" + std::to_string(z);
                    const std::string out = folder + "/out";
                    std::vector<std::string> ours = {cli, upload ? "put-config" : "get-config", ip};
                    if (upload)
                        ours.push_back(upFile);
                    else
                        ours.insert(ours.end(), {"-o", out});
                    ours.insert(ours.end(), {"--model", "53", "--password-stdin"});
                    if (told)
                        ours.insert(ours.end(), {"--auth", schemes[s]});
                    std::vector<std::string> theirs = {
                        "curl",
                        "-s",
                        "-S",
                        "-f",
                        "--noproxy",
                        "*",
                        !told ? "--anyauth" : s == 0 ? "--basic" : "--digest",
                        "-K",
                        "-"};
                    if (upload)
                        theirs.insert(theirs.end(), {"--data-binary", "@" + upFile, "-H",
                                                     "Content-Type:", "-o", "/dev/null"});
                    else
                        theirs.insert(theirs.end(), {"-o", out});
                    theirs.push_back(url);

                    std::vector<double> oursMs, theirsMs, theirsFlushedMs;
                    for (int r = 0; r < rounds; ++r) {
                        // Alternate who goes first, so neither always finds a warm cache.
                        for (int k = 0; k < 2; ++k) {
                            const bool runOurs = (r + k) % 2 == 0;
                            if (upload && !WaitForListener(ip)) {
                                std::fprintf(stderr, "%s does not come back\n", ip.c_str());
                                return 1;
                            }
                            const double ms = runOurs ? RunTimed(ours, password + "\n")
                                                      : RunTimed(theirs, curlAuth);
                            if (ms < 0) {
                                std::fprintf(stderr, "%s failed\n",
                                             runOurs ? "ipbuffer-cli" : "curl");
                                return 1;
                            }
                            (runOurs ? oursMs : theirsMs).push_back(ms);
                            if (!runOurs && !upload)
                                theirsFlushedMs.push_back(ms + FlushTimed(out));
                        }
                    }
                    const double a = Median(oursMs), b = Median(theirsMs);
                    std::printf("%-8s %-7s %-9s %-7s %9.2f ms %9.2f ms %7.2fx", schemes[s],
                                sizes[z].name, upload ? "upload" : "download",
                                told ? "told" : "learnt", a, b, a / b);
                    // The goal: against curl doing the same work.
                    double goalRatio = a / b;
                    if (!upload) {
                        const double c = Median(theirsFlushedMs);
                        goalRatio = a / c;
                        std::printf(" %11.2f ms %7.2fx", c, goalRatio);
                    }
                    std::printf("\n");
                    allWithin = allWithin && goalRatio <= 1.1;
                }
            }
        }
    }
    std::system(("rm -rf " + folder).c_str());
    std::printf("%s\n", allWithin ? "all within 1.1x curl (downloads: curl + flush)"
                                  : "NOT all within 1.1x curl (downloads: curl + flush)");
    return allWithin ? 0 : 2;
}
