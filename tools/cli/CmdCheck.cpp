// ipbuffer-cli check: the reachability test that precedes every download.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"
#include "resources/LanguageKeys.h"

namespace {

int RunCheck(const std::vector<std::string>& args) {
    std::string ip;
    uint16_t model = MODEL_PELLION_BUFFER;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--model") {
            if (i + 1 == args.size())
                return CliUsageError(
                    "check", CliText(IDS_CLI_SERVE_MODELLO, "%s needs a model code", {args[i]}));
            const std::string& v = args[++i];
            if (v.empty() || v.size() > 5 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoul(v) > 0xFFFF)
                return CliUsageError("check",
                                     CliText(IDS_CLI_MODELLO_DA_0_A_65535,
                                             "--model takes a model code from 0 to 65535"));
            model = uint16_t(std::stoul(v));
        } else if (CliIsOption(args[i])) {
            return CliUnknownArgument("check", args[i]);
        } else if (ip.empty()) {
            ip = args[i];
        } else {
            return CliUsageError("check", CliText(IDS_CLI_UN_SOLO_INDIRIZZO, "one address only"));
        }
    }
    uint32_t address = 0;
    if (ip.empty())
        return CliUsageError("check",
                             CliText(IDS_CLI_SERVE_INDIRIZZO_IP, "needs the device's IP address"));
    if (!ParseIpAddress(ip, address))
        return CliUsageError("check",
                             CliText(IDS_CLI_NON_IPV4, "'%s' is not an IPv4 address", {ip}));

    const uint16_t port = GetReachabilityPort(model);
    CDeviceProtocol protocol;
    if (protocol.TestConnect(address, port))
        return 0;
    return CliFailure(1, CliText(IDS_CLI_NESSUNA_CONNESSIONE_TCP,
                                 "%s: no TCP connection to port %s", {ip, std::to_string(port)}));
}

} // namespace

IPB_CLI_COMMAND(check, "check", "check IP [--model N]", RunCheck, IDS_CLI_SINTASSI_CHECK,
                {{IDS_CLI_AIUTO_CHECK,
                  "Tests whether the device at IP accepts a TCP connection within 2 s, as the\n"
                  "wizard does before it downloads the configuration: port 80, or port 23 for\n"
                  "model 48. No data is exchanged. A refusal ends the test at once.\n"
                  "\n"
                  "options:\n"
                  "  --model N  the device's model code (default 53)\n"
                  "\n"
                  "Prints nothing when the connection was set up; otherwise \"error 1: IP: no\n"
                  "TCP connection to port PORT\" on standard error.\n"
                  "\n"
                  "exit status: 0 when the connection was set up, 1 otherwise, 2 a wrong\n"
                  "command line"}});
