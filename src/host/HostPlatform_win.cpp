// Where this PC's settings and mail accounts are read on Windows: the registry.
#include "host/HostNetworkInfo.h"
#include "host/MailAccounts.h"
#include "host/RegistryNetworkSource.h"

// The registry layouts know adapters by their service names, not by the
// interface names of the discovery side: until those are matched, every
// interface reads as the PC's one.
std::shared_ptr<IHostNetworkSource> CreateHostNetworkSource(const std::string&) {
    return std::make_shared<CRegistryNetworkSource>(CreateWindowsRegistry());
}

std::string FindHostMailServer() {
    const auto registry = CreateWindowsRegistry();
    std::string server = FindMailServer(*registry, REGROOT_CURRENT_USER, MAIL_PREFIX_OFFICE);
    if (server.empty())
        server = FindMailServer(*registry, REGROOT_CURRENT_USER, MAIL_PREFIX_INTERNET);
    return server;
}
