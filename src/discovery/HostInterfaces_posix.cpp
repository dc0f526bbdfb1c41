/*
 * Turns the system's list of interface addresses into one record per IPv4 address, so an interface
 * with two such addresses yields two records with the same name and index. The existence check
 * asks the system for the name directly and needs no address on it.
 */
#include "discovery/HostInterfaces.h"

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<HOST_IPV4_ADDRESS> ListHostIPv4Addresses() {
    std::vector<HOST_IPV4_ADDRESS> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !ifa->ifa_name)
            continue;
        HOST_IPV4_ADDRESS a;
        a.iface.strName = ifa->ifa_name;
        a.iface.nIndex = if_nametoindex(ifa->ifa_name);
        sockaddr_in sin{};
        // Copied out because ifa_addr points to a generic sockaddr.
        std::memcpy(&sin, ifa->ifa_addr, sizeof sin);
        a.iface.ipAddress = sin.sin_addr.s_addr;
        if (ifa->ifa_netmask) {
            std::memcpy(&sin, ifa->ifa_netmask, sizeof sin);
            a.iface.netMask = sin.sin_addr.s_addr;
        }
        // Up and with a carrier: a port without a cable sends nothing.
        a.bUp = (ifa->ifa_flags & IFF_UP) && (ifa->ifa_flags & IFF_RUNNING);
        a.bLoopback = ifa->ifa_flags & IFF_LOOPBACK;
        a.bBroadcast = ifa->ifa_flags & IFF_BROADCAST;
        addresses.push_back(std::move(a));
    }
    // The caller of getifaddrs frees the list, and ifa pointers are invalid afterwards.
    freeifaddrs(list);
    return addresses;
}

bool HostInterfaceExists(const std::string& name) {
    return !name.empty() && if_nametoindex(name.c_str()) != 0;
}
