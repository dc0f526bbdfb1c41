// ipbuffer-cli check: the reachability test that precedes every download.
#include "CliCommand.h"
#include "CliStream.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

namespace {

// Tries one TCP connection to the port that belongs to the model. Wrong arguments return
// CLI_EXIT_USAGE before the network is touched. Success prints nothing; the exit status alone
// tells it.
int RunCheck(const std::vector<std::string>& args) {
    std::string ip;
    uint16_t model = MODEL_PELLION_BUFFER;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--model") {
            if (i + 1 == args.size())
                return CliUsageError("check", "--model needs a model code");
            const std::string& v = args[++i];
            // The order matters: stoul throws on text without a number and would accept a leading
            // space or sign, so the digits are checked first. Five digits cannot overflow it, and
            // the last test catches values such as 65536.
            if (v.empty() || v.size() > 5 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoul(v) > 0xFFFF)
                return CliUsageError("check", "--model takes a model code from 0 to 65535");
            model = uint16_t(std::stoul(v));
        } else if (!args[i].empty() && args[i][0] == '-') {
            return CliUsageError("check", "unknown option '" + args[i] + "'");
        } else if (ip.empty()) {
            // An empty argument leaves ip empty, so a later address is still taken; without one,
            // the test below asks for it.
            ip = args[i];
        } else {
            return CliUsageError("check", "one address only");
        }
    }
    uint32_t address = 0;
    if (ip.empty())
        return CliUsageError("check", "needs the device's IP address");
    if (!ParseIpAddress(ip, address))
        return CliUsageError("check", "'" + ip + "' is not an IPv4 address");

    const uint16_t port = GetReachabilityPort(model);
    CDeviceProtocol protocol;
    if (protocol.TestConnect(address, port))
        return 0;
    CliErr() << ip << ": no TCP connection to port " << port << "\n";
    return 1;
}

} // namespace

IPB_CLI_COMMAND(check, "check", "check IP [--model N]",
                "Tests whether the device at IP accepts a TCP connection within 2 s, as the\n"
                "wizard does before it downloads the configuration: port 80, or port 23 for\n"
                "model 48. No data is exchanged. A refusal ends the test at once.\n"
                "\n"
                "options:\n"
                "  --model N  the device's model code (default 53)\n"
                "\n"
                "exit status: 0 when the connection was set up, 1 otherwise",
                RunCheck);
