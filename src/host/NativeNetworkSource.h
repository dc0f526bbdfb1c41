#pragma once
#include "discovery/HostInterfaces.h"
#include "host/HostNetworkSource.h"

#include <string>

// The PC's IPv4 settings on Linux, from the network stack rather than a
// registry: the interface that carries the default route (lowest metric
// first), that interface's first IPv4 address and mask, the route's gateway
// ("" for a route straight onto the link) and the first IPv4 name server of the
// resolver configuration. A PC without a default route has no settings: every
// reader returns false. The files are parameters so that tests can hand in
// their own.
class CNativeNetworkSource : public IHostNetworkSource {
public:
    struct PATHS {
        std::string strRouteFile = "/proc/net/route";
        std::string strResolvConf = "/etc/resolv.conf";
        // systemd-resolved's list of the real servers, read when resolv.conf
        // names only its local stub, which is no use to a device on the LAN.
        std::string strUpstreamResolvConf = "/run/systemd/resolve/resolv.conf";
    };

    CNativeNetworkSource() = default;
    explicit CNativeNetworkSource(PATHS paths) : m_paths(std::move(paths)) {}
    // The settings of the interface interfaceName rather than the default
    // route's: its address (the first outside 169.254.0.0/16, else the first)
    // and mask, the gateway of a default route through it ("" when none goes
    // there) and the PC's name server; all true. An interface that has no
    // IPv4 address (any more) gives the default route's settings instead.
    CNativeNetworkSource(PATHS paths, std::string interfaceName)
        : m_paths(std::move(paths)), m_strInterface(std::move(interfaceName)) {}

    bool GetIPAddress(std::string& strValue) override;
    bool GetSubnetMask(std::string& strValue) override;
    bool GetDefaultGateway(std::string& strValue) override;
    bool GetNameServer(std::string& strValue) override;

private:
    struct DEFAULT_ROUTE {
        std::string strInterface;
        std::string strGateway; // "" when the route has none
    };
    // The lowest-metric default route; only those through onInterface when
    // that is not "".
    bool FindDefaultRoute(DEFAULT_ROUTE& route, const std::string& onInterface = "") const;
    bool ReadInterfaceAddress(bool wantMask, std::string& strValue) const;
    // The named interface, when one is named and it has an IPv4 address.
    bool FindNamedInterface(HOST_INTERFACE& iface) const;

    PATHS m_paths;
    std::string m_strInterface;
};
