// The readers of the PC's own network settings on Linux: the kernel's route
// table (/proc/net/route) and the resolver files. Properties: the settings
// exist exactly when the table has a default route; a gateway or name server
// is a dotted IPv4 address or empty, and a name server is one the files name.
//
// Input: the route table, a NUL byte, resolv.conf, a NUL byte, the resolver's
// list of upstream servers.
#include "FuzzInput.h"

#include "host/AddressProposal.h"
#include "host/NativeNetworkSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto parts = SplitAtNul(std::string(reinterpret_cast<const char*>(data), size), 3);
    const std::string& dir = FuzzScratchDir();
    CNativeNetworkSource::PATHS paths{dir + "/route", dir + "/resolv.conf", dir + "/upstream.conf"};
    FuzzWriteFile(paths.strRouteFile, parts[0]);
    FuzzWriteFile(paths.strResolvConf, parts[1]);
    FuzzWriteFile(paths.strUpstreamResolvConf, parts[2]);

    CNativeNetworkSource source(paths);
    std::string gateway = "unset", server = "unset";
    const bool route = source.GetDefaultGateway(gateway);
    FUZZ_CHECK(source.GetNameServer(server) == route);
    if (!route) {
        FUZZ_CHECK(gateway == "unset" && server == "unset");
        return 0;
    }
    // A default route has destination and mask 0 in some form.
    FUZZ_CHECK(parts[0].find('0') != std::string::npos);
    FUZZ_CHECK(gateway.empty() || IsDottedIPv4(gateway), "gateway '%s'", gateway.c_str());
    FUZZ_CHECK(gateway != "0.0.0.0");
    FUZZ_CHECK(server.empty() || IsDottedIPv4(server), "server '%s'", server.c_str());
    FUZZ_CHECK(server.empty() || parts[1].find(server) != std::string::npos ||
               parts[2].find(server) != std::string::npos);
    return 0;
}
