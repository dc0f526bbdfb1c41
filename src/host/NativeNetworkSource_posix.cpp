/*
 * Answers each question about the PC's IPv4 setup from live sources: the interface list, the
 * kernel's route table and the resolver files. Each getter first tries the interface named at
 * construction and turns to the lowest-metric default route when no name was given or that
 * interface has no IPv4 address. Nothing is cached, so successive calls can see different states
 * of the network, and no order of calls is needed. A false return leaves the caller's string
 * untouched.
 */
#include "host/NativeNetworkSource.h"

#include "discovery/DeviceFormats.h"
#include "host/AddressProposal.h"

#include <cstdint>
#include <fstream>
#include <net/route.h>
#include <sstream>

namespace {

// The route table prints each address as the 32-bit value in memory, that is
// in network byte order, in hexadecimal.
bool ParseRouteHex(const std::string& field, std::uint32_t& networkOrder) {
    // Eight digits fill the 32 bits; a ninth would push the first one out at the top.
    if (field.empty() || field.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (char c : field) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    networkOrder = value;
    return true;
}

bool IsLoopback(const std::string& dotted) {
    return dotted.rfind("127.", 0) == 0;
}

// The first "nameserver" line of a resolver file that holds an IPv4 address;
// IPv6 servers are skipped since the device speaks IPv4 only.
std::string FirstIPv4NameServer(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened yields no lines, so the result is "".
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, server;
        if (!(words >> keyword) || keyword != "nameserver" || !(words >> server))
            continue;
        if (IsDottedIPv4(server))
            return server;
    }
    return {};
}

} // namespace

bool CNativeNetworkSource::FindNamedInterface(HOST_INTERFACE& iface) const {
    // The interface list is read anew here, which is how an interface that has lost its address
    // falls back to the default route.
    return !m_strInterface.empty() &&
           FindInterfaceAddress(ListHostIPv4Addresses(), m_strInterface, iface);
}

bool CNativeNetworkSource::FindDefaultRoute(DEFAULT_ROUTE& route,
                                            const std::string& onInterface) const {
    std::ifstream in(m_paths.strRouteFile);
    std::string line;
    // An unreadable or empty route file ends the search here.
    if (!std::getline(in, line)) // column titles
        return false;
    bool found = false;
    unsigned long bestMetric = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flagsText, refCnt, use, metricText, mask;
        if (!(fields >> iface >> destination >> gateway >> flagsText >> refCnt >> use >>
              metricText >> mask))
            continue;
        std::uint32_t dest = 0, gw = 0, netmask = 0, flags = 0;
        if (!ParseRouteHex(destination, dest) || !ParseRouteHex(gateway, gw) ||
            !ParseRouteHex(mask, netmask) || !ParseRouteHex(flagsText, flags))
            continue;
        if (dest != 0 || netmask != 0 || !(flags & RTF_UP) ||
            (!onInterface.empty() && iface != onInterface))
            continue;
        unsigned long metric = 0;
        try {
            // stoul throws on text that is no number or too large; such a line is skipped.
            metric = std::stoul(metricText);
        } catch (...) {
            continue;
        }
        // The kernel takes the lowest metric; on a tie the first listed.
        if (found && metric >= bestMetric)
            continue;
        found = true;
        bestMetric = metric;
        route.strInterface = iface;
        route.strGateway = (flags & RTF_GATEWAY) && gw != 0 ? FormatIpAddress(gw) : std::string();
    }
    return found;
}

bool CNativeNetworkSource::ReadInterfaceAddress(bool wantMask, std::string& strValue) const {
    if (HOST_INTERFACE named; FindNamedInterface(named)) {
        strValue = FormatIpAddress(wantMask ? named.netMask : named.ipAddress);
        return true;
    }
    DEFAULT_ROUTE route;
    if (!FindDefaultRoute(route))
        return false;
    // The first address listed for the interface is its primary one.
    strValue.clear();
    for (const HOST_IPV4_ADDRESS& a : ListHostIPv4Addresses()) {
        if (a.iface.strName == route.strInterface) {
            strValue = FormatIpAddress(wantMask ? a.iface.netMask : a.iface.ipAddress);
            break;
        }
    }
    // True even when the route's interface lists no IPv4 address; the value is then "".
    return true;
}

bool CNativeNetworkSource::GetIPAddress(std::string& strValue) {
    return ReadInterfaceAddress(false, strValue);
}

bool CNativeNetworkSource::GetSubnetMask(std::string& strValue) {
    return ReadInterfaceAddress(true, strValue);
}

bool CNativeNetworkSource::GetDefaultGateway(std::string& strValue) {
    DEFAULT_ROUTE route;
    if (HOST_INTERFACE named; FindNamedInterface(named)) {
        strValue = FindDefaultRoute(route, named.strName) ? route.strGateway : std::string();
        return true;
    }
    if (!FindDefaultRoute(route))
        return false;
    strValue = route.strGateway;
    return true;
}

bool CNativeNetworkSource::GetNameServer(std::string& strValue) {
    // The resolver serves the whole PC, whichever interface is asked about.
    DEFAULT_ROUTE route;
    // The route is looked up only to decide between true and false, so that this getter fails in
    // the same cases as the others.
    if (HOST_INTERFACE named; !FindNamedInterface(named) && !FindDefaultRoute(route))
        return false;
    std::string server = FirstIPv4NameServer(m_paths.strResolvConf);
    if (IsLoopback(server)) {
        const std::string upstream = FirstIPv4NameServer(m_paths.strUpstreamResolvConf);
        if (!upstream.empty() && !IsLoopback(upstream))
            server = upstream;
    }
    strValue = server;
    return true;
}
