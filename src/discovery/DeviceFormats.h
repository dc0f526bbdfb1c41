#pragma once
// Device models and the texts of addresses.
#include "discovery/DeviceRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct DEVICE_MODEL {
    uint16_t code;
    const char* name;
};

// The known models, in the order they are searched. Any other code is stored
// as 0 and has no name.
extern const std::array<DEVICE_MODEL, 14> DEVICE_MODEL_TABLE;

inline constexpr uint16_t MODEL_UNKNOWN = 0;
inline constexpr uint16_t MODEL_CALDERO = 48;        // answers the reachability test on port 23
inline constexpr uint16_t MODEL_PELLION = 49;        // written into records the program builds
inline constexpr uint16_t MODEL_PELLION_BUFFER = 53; // the only model listed as an IP Buffer

inline constexpr uint16_t REACHABILITY_PORT_HTTP = 80;
inline constexpr uint16_t REACHABILITY_PORT_TELNET = 23;

bool IsKnownModelCode(uint16_t code);
// The model's name, "" for a code that is not in the table.
std::string GetModelName(const DEVICE_RECORD& record);
// TCP port of the reachability test for a model: 23 for model 48, else 80.
uint16_t GetReachabilityPort(uint16_t modelCode);

// "%d.%d.%d.%d" of a network-order address, first octet first.
std::string FormatIpAddress(uint32_t address);
// "%02X:%02X:%02X:%02X:%02X:%02X" of the physical address.
std::string FormatPhysicalAddress(const DEVICE_RECORD& record);
// A record of a device reached by a typed address has no MAC: all zero.
bool IsPhysicalAddressKnown(const DEVICE_RECORD& record);

// Strict readers for typed addresses: four decimal numbers 0-255 separated by
// dots (network-order result); six two-digit hexadecimal bytes separated by
// ':' or '-'. False, leaving the output alone, for anything else.
bool ParseIpAddress(std::string_view text, uint32_t& address);
bool ParsePhysicalAddress(std::string_view text,
                          std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE>& address);
