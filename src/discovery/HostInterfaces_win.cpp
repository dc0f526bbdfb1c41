#include "discovery/HostInterfaces.h"

// winsock2.h before windows.h, which would bring the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <windows.h>

#include <vector>

namespace {

// The adapter's name as the user sees it ("Ethernet"), in the ANSI code page
// of every other text of the program.
std::string FriendlyName(const wchar_t* name) {
    if (!name || !*name)
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), n, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(n - 1));
    return text;
}

// The system's adapters of family (AF_INET, AF_UNSPEC) as GetAdaptersAddresses
// lists them; empty when it fails.
std::vector<unsigned char> ListAdapters(ULONG family, ULONG flags) {
    std::vector<unsigned char> buffer(16 * 1024);
    ULONG size = ULONG(buffer.size());
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    // The list may grow between the calls: a few tries.
    for (int attempt = 0; attempt < 4 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
        rc = GetAdaptersAddresses(family, flags, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        if (rc == ERROR_BUFFER_OVERFLOW)
            buffer.resize(size);
    }
    if (rc != NO_ERROR)
        buffer.clear();
    return buffer;
}

const IP_ADAPTER_ADDRESSES* First(const std::vector<unsigned char>& list) {
    return list.empty() ? nullptr : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(list.data());
}

} // namespace

std::vector<HOST_IPV4_ADDRESS> ListHostIPv4Addresses() {
    std::vector<HOST_IPV4_ADDRESS> addresses;
    const std::vector<unsigned char> list = ListAdapters(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER);
    for (auto* adapter = First(list); adapter; adapter = adapter->Next) {
        const bool loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
        // Point-to-point and tunnel links have no broadcast.
        const bool broadcast =
            !loopback && adapter->IfType != IF_TYPE_PPP && adapter->IfType != IF_TYPE_TUNNEL;
        for (auto* u = adapter->FirstUnicastAddress; u; u = u->Next) {
            if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET)
                continue;
            HOST_IPV4_ADDRESS a;
            a.iface.strName = FriendlyName(adapter->FriendlyName);
            a.iface.nIndex = unsigned(adapter->IfIndex);
            a.iface.ipAddress =
                reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr;
            ULONG mask = 0;
            if (u->OnLinkPrefixLength <= 32 &&
                ConvertLengthToIpv4Mask(u->OnLinkPrefixLength, &mask) == NO_ERROR)
                a.iface.netMask = mask;
            a.bUp = adapter->OperStatus == IfOperStatusUp;
            a.bLoopback = loopback;
            a.bBroadcast = broadcast;
            addresses.push_back(std::move(a));
        }
    }
    return addresses;
}

bool HostInterfaceExists(const std::string& name) {
    if (name.empty())
        return false;
    // Any adapter of that name, with or without an IPv4 address.
    const std::vector<unsigned char> list =
        ListAdapters(AF_UNSPEC, GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST |
                                    GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER);
    for (auto* adapter = First(list); adapter; adapter = adapter->Next)
        if (FriendlyName(adapter->FriendlyName) == name)
            return true;
    return false;
}
