/*
 * Picks the interfaces for a broadcast from the PC's flat list of addresses, in which one
 * interface may occur several times. Entries are grouped by interface name, and a routable address
 * is preferred over a link-local one.
 */
#include "discovery/HostInterfaces.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceRecord.h"

bool IsLinkLocalAddress(uint32_t networkOrder) {
    return (NetworkToHostAddress(networkOrder) & 0xFFFF0000u) == 0xA9FE0000u;
}

bool FindInterfaceAddress(const std::vector<HOST_IPV4_ADDRESS>& all, const std::string& name,
                          HOST_INTERFACE& found) {
    // The first match is taken as it is, so found is read only once it is filled; without a match
    // it stays untouched.
    bool any = false;
    for (const auto& address : all) {
        if (address.iface.strName != name)
            continue;
        // A routable address says more than the one the PC gave itself.
        if (!any ||
            (IsLinkLocalAddress(found.ipAddress) && !IsLinkLocalAddress(address.iface.ipAddress)))
            found = address.iface;
        any = true;
    }
    return any;
}

std::vector<HOST_INTERFACE> SelectDiscoveryInterfaces(const std::vector<HOST_IPV4_ADDRESS>& all) {
    std::vector<HOST_INTERFACE> chosen;
    for (const auto& address : all) {
        // A name already chosen is skipped, or an interface with two addresses would send the
        // broadcast twice.
        if (!address.bUp || address.bLoopback || !address.bBroadcast ||
            FindHostInterface(chosen, address.iface.strName))
            continue;
        HOST_INTERFACE iface;
        FindInterfaceAddress(all, address.iface.strName, iface);
        chosen.push_back(iface);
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
