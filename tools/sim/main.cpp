// ipbuffer-sim: plays any number of Sarvik IP Buffer devices on the test LAN.
#include "DeviceFile.h"
#include "HttpSide.h"
#include "SimLoop.h"
#include "UdpResponder.h"

#include "app/Settings.h"
#include "config/ConfigText.h"
#include "testlan/TestLanGuard.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Turns the command line into a list of simulated devices and plays them all from one event loop.
// Arguments are parsed first, then the test LAN check must pass before a device is built or a
// socket opened. Devices from files come first in the list, numbered ones after them, and those
// without a configuration get a default text. The HTTP and UDP sides then work on that same list,
// UDP calling into HTTP when a device takes a new address. Exit status is 2 for a bad command
// line, 1 for a failed start and 0 otherwise.
const char* const USAGE =
    "usage: ipbuffer-sim [--devices N] [--first-device K] [--model CODE] [--file DEVICEFILE]...\n"
    "                    [--unaddressed] [--quiet] [--restart-ms MS] [--restart-spread-ms MS]\n"
    "                    [--ready-fd FD]\n"
    "\n"
    "Plays devices on the test LAN (ipbuffer-testlan): answers discovery and\n"
    "set-address requests on UDP port 8375 and serves each device's configuration\n"
    "file over HTTP on its own address, port 80.\n"
    "  --devices N     N devices of model CODE (default 53), MACs 02:00:00:53:00:00 up,\n"
    "                  addresses 192.0.2.10 up (then 198.51.100.10 up, then 10.0.0.10 up)\n"
    "  --first-device K  number the --devices devices from K: MACs and addresses as if\n"
    "                  K devices came before them (a second simulator then adds others)\n"
    "  --model CODE    model code of the --devices devices\n"
    "  --unaddressed   the --devices devices are factory-fresh: address 0.0.0.0\n"
    "  --file PATH     devices of a device file (format: man ipbuffer-sim)\n"
    "  --quiet         no line per datagram or request on standard error\n"
    "  --restart-ms MS silence after an accepted upload (default 3000; restart_ms of a\n"
    "                  device overrides it)\n"
    "  --restart-spread-ms MS  each --devices device restarts in a time of its own:\n"
    "                  --restart-ms plus 0 to MS, fixed by its number\n"
    "  --ready-fd FD   write \"ready\\n\" to descriptor FD once listening, then close it\n"
    "  --version       the program's version\n";

// Returns the exit status, so that main can report and leave in one statement.
int Usage(const std::string& message) {
    std::fprintf(stderr, "ipbuffer-sim: %s\n%s", message.c_str(), USAGE);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int quickCount = 0;
    int quickFirst = 0;
    uint16_t quickModel = 53;
    std::vector<std::string> files;
    bool quiet = false;
    int readyFd = -1;
    int restartMs = 3000;
    int restartSpreadMs = 0;
    bool unaddressed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it again as an option. Whatever follows is taken: "--file --quiet" names a file
        // "--quiet".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        uint64_t n = 0;
        // Help and version return from inside the loop, ahead of the test LAN check, so they work
        // on any machine.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("ipbuffer-sim %s\n", IPB_VERSION);
            return 0;
        } else if (arg == "--devices") {
            if (!value(v) || !SimParseUnsigned(v, 65536, n))
                return Usage("--devices needs a count (0 to 65536)");
            quickCount = int(n);
        } else if (arg == "--first-device") {
            if (!value(v) || !SimParseUnsigned(v, 65536, n))
                return Usage("--first-device needs a number (0 to 65536)");
            quickFirst = int(n);
        } else if (arg == "--model") {
            if (!value(v) || !SimParseUnsigned(v, 0xFFFF, n))
                return Usage("--model needs a code (0 to 65535)");
            quickModel = uint16_t(n);
        } else if (arg == "--file") {
            if (!value(v))
                return Usage("--file needs a path");
            // Files add up in the order given, while a repeated numeric option keeps its last
            // value.
            files.push_back(v);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--restart-ms") {
            if (!value(v) || !SimParseUnsigned(v, 3600000, n))
                return Usage("--restart-ms needs a duration in milliseconds");
            restartMs = int(n);
        } else if (arg == "--unaddressed") {
            unaddressed = true;
        } else if (arg == "--restart-spread-ms") {
            if (!value(v) || !SimParseUnsigned(v, 3600000, n))
                return Usage("--restart-spread-ms needs a duration in milliseconds");
            restartSpreadMs = int(n);
        } else if (arg == "--ready-fd") {
            if (!value(v) || !SimParseUnsigned(v, 65535, n))
                return Usage("--ready-fd needs a descriptor number");
            readyFd = int(n);
        } else {
            return Usage("unknown argument '" + arg + "'");
        }
    }

    // The simulator answers broadcasts: on a real network it would pose as
    // devices to every wizard there.
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "ipbuffer-sim: %s\n", TEST_LAN_REFUSAL);
        return 1;
    }

    const std::string factoryPassword = GetFactoryPassword();
    std::vector<SimDevice> devices;
    for (const auto& file : files) {
        std::string error;
        if (!LoadDeviceFile(file, factoryPassword, devices, error)) {
            std::fprintf(stderr, "ipbuffer-sim: %s\n", error.c_str());
            return 1;
        }
    }
    // Both numbers are at most 65536, so the sum fits an int. 65000 with 536 devices passes; with
    // 537 it is refused. Devices from files don't count here.
    if (quickFirst + quickCount > 65536)
        return Usage("--first-device and --devices go past 65536 devices");
    // Marks where the file devices end, so the loop below leaves their addresses and restart times
    // alone.
    const std::size_t firstQuick = devices.size();
    AddQuickDevices(quickFirst, quickCount, quickModel, factoryPassword, devices);
    for (std::size_t k = firstQuick; k < devices.size(); ++k) {
        SimDevice& d = devices[k];
        if (unaddressed)
            d.ip = 0;
        // The share depends on the device's overall number, not its place in the list: after two
        // file devices and with --first-device 100, k = 2 is number 100 and k = 3 is number 101.
        // Without a spread the device's own field stays as it was.
        if (restartSpreadMs > 0)
            d.restartMs =
                restartMs + SimRestartShare(quickFirst + int(k - firstQuick), restartSpreadMs);
    }
    // A device without a file of its own starts from the default one, with
    // its own address and password in it.
    for (auto& d : devices) {
        if (d.configGiven)
            continue;
        // Runs after --unaddressed has cleared addresses, so the text carries the address the
        // device really starts with.
        d.config =
            BuildDefaultConfigText("Sarvik IP Buffer", "", GetDefaultContact(), GetSnmpCommunity());
        SetConfigValue(d.config, "|net|ether|eth0|ip", SimFormatIp(d.ip));
        SetConfigValue(d.config, "|net|ether|eth0|netmask", SimFormatIp(d.mask));
        // The factory password is written as an empty value; only a differing one appears in the
        // text.
        SetConfigValue(d.config, "|mngt|password",
                       d.password == factoryPassword ? std::string() : d.password);
    }

    // The list is complete by now. The responder keeps references to it and to the loop, so
    // neither may go away before the responder does.
    CSimLoop loop;
    CHttpSide http(loop, devices, quiet, restartMs);
    // The first callback reads the online flag at each call, so a restart shows at once. The
    // second holds http by reference, which is why http is declared earlier and so destroyed
    // later.
    CUdpResponder udp(
        loop, devices, quiet, [](const SimDevice& d) { return d.online; },
        [&http](SimDevice& d) { http.OnAddressChanged(d); });
    std::string error;
    // A failure here ends the program before HTTP starts and before anything is written to the
    // ready descriptor.
    if (!udp.Open(error)) {
        std::fprintf(stderr, "ipbuffer-sim: %s\n", error.c_str());
        return 1;
    }
    http.Start();
    std::fprintf(stderr, "ipbuffer-sim: %zu devices ready\n", devices.size());
    // Comes after both sides have been started, so a waiting parent doesn't send too early. The
    // default of -1 skips it, and a write that returns an error doesn't stop the simulator.
    if (readyFd >= 0) {
        [[maybe_unused]] const auto n = write(readyFd, "ready\n", 6);
        close(readyFd);
    }
    loop.Run();
    std::fprintf(stderr, "ipbuffer-sim: stopped\n");
    return 0;
}
