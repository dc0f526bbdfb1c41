#pragma once
// Helpers shared by the discovery tests in the test LAN.
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

inline std::array<uint8_t, 6> MacBytes(const char* text) {
    std::array<uint8_t, 6> mac{};
    EXPECT_TRUE(ParsePhysicalAddress(text, mac));
    return mac;
}

// A set-address request for the device with physical address mac, on a /24.
inline ADDRESS_REQUEST Request(const char* mac, const char* password, uint32_t ip) {
    ADDRESS_REQUEST r;
    r.record.physicalAddress = MacBytes(mac);
    r.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
    r.record.ipAddress = ip;
    r.record.netMask = MakeNetworkAddress(255, 255, 255, 0);
    r.password = password;
    return r;
}
