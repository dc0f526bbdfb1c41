#pragma once
// The PC's own IPv4 interfaces. A discovery sweep broadcasts on every one
// that is up, not loopback and able to broadcast, so that a device on a
// cable to a second network port answers too; the limited broadcast alone
// leaves by the default route's interface only.
#include <cstdint>
#include <string>
#include <vector>

// One interface of the PC and its address there.
struct HOST_INTERFACE {
    std::string strName;    // the system's name ("eth0"); "" when unknown
    unsigned nIndex = 0;    // the system's interface number; 0 when unknown
    uint32_t ipAddress = 0; // the PC's address there, network order
    uint32_t netMask = 0;   // network order

    bool IsKnown() const { return !strName.empty(); }
    bool operator==(const HOST_INTERFACE&) const = default;
};

// One IPv4 address of the PC, with the state of its interface.
struct HOST_IPV4_ADDRESS {
    HOST_INTERFACE iface; // the interface, with this address and its mask
    bool bUp = false;
    bool bLoopback = false;
    bool bBroadcast = false; // the interface can broadcast
};

// Every IPv4 address of every interface, in the system's order (an
// interface's primary address first). Platform file: HostInterfaces_<os>.cpp.
std::vector<HOST_IPV4_ADDRESS> ListHostIPv4Addresses();
// The PC has a network interface of this name, with or without an address.
bool HostInterfaceExists(const std::string& name);

// 169.254.0.0/16: what a PC gives itself when no DHCP server answered.
bool IsLinkLocalAddress(uint32_t networkOrder);

// The interface named name with its address: its first one outside
// 169.254.0.0/16, else its first one. False when it has no IPv4 address.
bool FindInterfaceAddress(const std::vector<HOST_IPV4_ADDRESS>& all, const std::string& name,
                          HOST_INTERFACE& found);

// The interfaces a broadcast goes out on, one entry per interface in the
// order of addresses: up, not loopback, able to broadcast. The address shown
// for each is its first one outside 169.254.0.0/16, else its first one.
std::vector<HOST_INTERFACE> SelectDiscoveryInterfaces(const std::vector<HOST_IPV4_ADDRESS>& all);

// The interface of interfaces whose name is name; null when none.
const HOST_INTERFACE* FindHostInterface(const std::vector<HOST_INTERFACE>& interfaces,
                                        const std::string& name);

// "eth0 (192.168.1.10)": the name and the PC's address there.
std::string FormatHostInterface(const HOST_INTERFACE& iface);
