#include "discovery/HostInterfaces.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceRecord.h"

bool IsLinkLocalAddress(uint32_t networkOrder) {
    return (NetworkToHostAddress(networkOrder) & 0xFFFF0000u) == 0xA9FE0000u;
}

std::vector<HOST_INTERFACE> SelectDiscoveryInterfaces(const std::vector<HOST_IPV4_ADDRESS>& all) {
    std::vector<HOST_INTERFACE> chosen;
    for (const auto& address : all) {
        if (!address.bUp || address.bLoopback || !address.bBroadcast)
            continue;
        HOST_INTERFACE* known = nullptr;
        for (auto& c : chosen)
            if (c.strName == address.iface.strName)
                known = &c;
        if (!known)
            chosen.push_back(address.iface);
        else if (IsLinkLocalAddress(known->ipAddress) &&
                 !IsLinkLocalAddress(address.iface.ipAddress))
            *known = address.iface; // a routable address says more than the fallback one
    }
    return chosen;
}

const HOST_INTERFACE* FindHostInterface(const std::vector<HOST_INTERFACE>& interfaces,
                                        const std::string& name) {
    for (const auto& iface : interfaces)
        if (iface.strName == name)
            return &iface;
    return nullptr;
}

std::string FormatHostInterface(const HOST_INTERFACE& iface) {
    return iface.strName + " (" + FormatIpAddress(iface.ipAddress) + ")";
}
