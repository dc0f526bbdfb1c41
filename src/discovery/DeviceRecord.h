#pragma once
// The 16-byte record by which a device identifies itself in a discovery
// reply; also the first 16 bytes of a set-address payload.
//
// Wire layout:
//   0  6  physicalAddress  Ethernet address, bytes in transmission order
//   6  2  modelCode        unsigned, little-endian
//   8  4  ipAddress        IPv4 address, network byte order (first octet first)
//  12  4  netMask          IPv4 net mask, network byte order
//
// Host-side byte order of the fields:
//   physicalAddress  as on the wire
//   modelCode        native integer
//   ipAddress,       network byte order: the four bytes of the integer in
//   netMask          memory are the four octets in wire order (as in_addr's
//                    s_addr holds them). 0 means "no address". Use
//                    NetworkToHostAddress() for a value whose first octet is
//                    the most significant, e.g. to compare or sort.
//
// Beside the wire fields, and never on the wire, a record that a sweep stored
// remembers the PC's interface its reply arrived on (receivedOn), its reply's
// sender and a second device that answered with its MAC; a record the program
// builds itself has none.
#include "discovery/HostInterfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

inline constexpr std::size_t DEVICE_RECORD_SIZE = 16;
inline constexpr std::size_t DEVICE_PHYSICAL_ADDRESS_SIZE = 6;

struct DEVICE_RECORD {
    std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE> physicalAddress{};
    uint16_t modelCode = 0;
    uint32_t ipAddress = 0; // network byte order
    uint32_t netMask = 0;   // network byte order

    // Not on the wire: where the PC heard the device; unknown when not heard.
    HOST_INTERFACE receivedOn;
    // Not on the wire: the address its discovery reply came from (0: unknown),
    // and, when another reply of the same sweep carried this MAC with another
    // record, that reply's address (its record's, else its sender's): two
    // devices with one MAC.
    uint32_t answeredFrom = 0;
    uint32_t twinAddress = 0;

    bool operator==(const DEVICE_RECORD&) const = default;
};

// Records are shared between the scan table and the transfer objects of the
// device list: a record lives as long as one of them refers to it.
using DeviceRecordPtr = std::shared_ptr<DEVICE_RECORD>;

// Network-order address <-> value with the first octet most significant.
inline uint32_t NetworkToHostAddress(uint32_t networkOrder) {
    uint8_t b[4];
    std::memcpy(b, &networkOrder, 4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

inline uint32_t HostToNetworkAddress(uint32_t hostOrder) {
    const uint8_t b[4] = {uint8_t(hostOrder >> 24), uint8_t(hostOrder >> 16),
                          uint8_t(hostOrder >> 8), uint8_t(hostOrder)};
    uint32_t networkOrder;
    std::memcpy(&networkOrder, b, 4);
    return networkOrder;
}

// a.b.c.d as a network-order address.
inline uint32_t MakeNetworkAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return HostToNetworkAddress((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) |
                                uint32_t(d));
}

// Writes the 16 wire bytes of record to out.
inline void EncodeDeviceRecord(const DEVICE_RECORD& record, uint8_t* out) {
    for (std::size_t i = 0; i < DEVICE_PHYSICAL_ADDRESS_SIZE; ++i)
        out[i] = record.physicalAddress[i];
    out[6] = uint8_t(record.modelCode & 0xFF);
    out[7] = uint8_t(record.modelCode >> 8);
    // Network order in memory is wire order: the bytes go out as they lie.
    std::memcpy(out + 8, &record.ipAddress, 4);
    std::memcpy(out + 12, &record.netMask, 4);
}

// Reads a record from 16 wire bytes.
inline DEVICE_RECORD DecodeDeviceRecord(const uint8_t* in) {
    DEVICE_RECORD record;
    for (std::size_t i = 0; i < DEVICE_PHYSICAL_ADDRESS_SIZE; ++i)
        record.physicalAddress[i] = in[i];
    record.modelCode = uint16_t(in[6] | (uint16_t(in[7]) << 8));
    std::memcpy(&record.ipAddress, in + 8, 4);
    std::memcpy(&record.netMask, in + 12, 4);
    return record;
}
