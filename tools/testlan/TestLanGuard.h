#pragma once
// Programs and tests that send or answer discovery traffic call this first:
// they run only inside the test LAN of tools/testlan/run, recognised by its
// interface v0 carrying 192.0.2.1 (the PC), or, in the two-interface layout,
// by the device side of a link: v1 carrying 192.0.2.2 or w1 carrying
// 198.51.100.2. The machine's real interfaces are never a test network.
#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>

inline bool IsInsideTestLan() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* ifa = list; ifa && !found; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !ifa->ifa_name)
            continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
        const uint32_t address = ntohl(sin->sin_addr.s_addr);
        found = (std::strcmp(ifa->ifa_name, "v0") == 0 && address == 0xC0000201u) || // 192.0.2.1
                (std::strcmp(ifa->ifa_name, "v1") == 0 && address == 0xC0000202u) || // 192.0.2.2
                (std::strcmp(ifa->ifa_name, "w1") == 0 && address == 0xC6336402u);   // 198.51.100.2
    }
    freeifaddrs(list);
    return found;
}

// Names the launcher as installed; a build's bin holds it under that name too.
inline constexpr const char* TEST_LAN_REFUSAL =
    "not inside the test LAN (no interface v0 with 192.0.2.1): run it through ipbuffer-testlan";
