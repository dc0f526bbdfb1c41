#pragma once
// Datagrams of the discovery and set-address protocol (UDP port 8375).
// Every datagram is a 16-byte header of four little-endian 32-bit fields
// followed by `length` payload bytes.
#include "discovery/DeviceRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint16_t DISCOVERY_PORT = 8375;
inline constexpr uint32_t PROTOCOL_VERSION = 2;
inline constexpr uint32_t OP_DISCOVER = 1;
inline constexpr uint32_t OP_SET_ADDRESS = 2;

inline constexpr std::size_t DEVICE_MSG_HEADER_SIZE = 16;
inline constexpr std::size_t ADDRESS_REQUEST_SIZE = 48;
inline constexpr std::size_t ADDRESS_PASSWORD_FIELD_SIZE = 32; // 31 characters and a zero byte
// Header and at most 512 payload bytes; a longer datagram is a receive error.
inline constexpr std::size_t DISCOVERY_RECEIVE_SIZE = 528;
// Both requests go to the limited broadcast address, never to one device.
inline constexpr uint32_t DISCOVERY_BROADCAST_ADDRESS = 0xFFFFFFFFu;

// Result codes of the exchanges (texts: GetErrorText). Besides these, a
// socket error code (see TimeoutSocket.h) or a device status may come back.
inline constexpr int DISCOVERY_RC_OK = 0;
inline constexpr int DISCOVERY_RC_NO_SOCKET = -1; // no socket, or the request could not be sent
inline constexpr int DISCOVERY_RC_BAD_SIZE = 4;   // "Invalid buffer size"
inline constexpr int DISCOVERY_RC_TIMEOUT = 5;    // "Receive timeout" (also a cancelled wait)

// Status codes that devices put into their answers.
inline constexpr int DEVICE_STATUS_INVALID_VERSION = 4993;
inline constexpr int DEVICE_STATUS_INVALID_LENGTH = 4994;
inline constexpr int DEVICE_STATUS_INVALID_OPERATION = 4995;
inline constexpr int DEVICE_STATUS_NO_ADAPTERS = 4996;
inline constexpr int DEVICE_STATUS_INVALID_INTERFACE = 4997;
inline constexpr int DEVICE_STATUS_INVALID_PHYSICAL_ADDRESS = 4998; // "not me" to a set-address
inline constexpr int DEVICE_STATUS_INVALID_PASSWORD = 5000;

struct DEVICE_MSG_HEADER {
    uint32_t version = PROTOCOL_VERSION;
    uint32_t status = 0;
    uint32_t operation = 0;
    uint32_t length = 0; // payload bytes after the header

    bool operator==(const DEVICE_MSG_HEADER&) const = default;
};

void EncodeMessageHeader(const DEVICE_MSG_HEADER& header, uint8_t* out);
DEVICE_MSG_HEADER DecodeMessageHeader(const uint8_t* in);

// The 48-byte set-address payload: the record of the device that is to
// change its address (its physicalAddress, modelCode 49, the new ipAddress
// and netMask in network order) and the device's root password. Only the
// first 31 bytes of the password travel; the field is zero-filled.
struct ADDRESS_REQUEST {
    DEVICE_RECORD record;
    std::string password;
};

// Model code that the program writes into the records it builds itself.
inline constexpr uint16_t ADDRESS_REQUEST_MODEL_CODE = 49;

void EncodeAddressRequest(const ADDRESS_REQUEST& request, uint8_t* out);

// Whole request datagrams, header included.
std::array<uint8_t, DEVICE_MSG_HEADER_SIZE> BuildDiscoverRequest();
std::array<uint8_t, DEVICE_MSG_HEADER_SIZE + ADDRESS_REQUEST_SIZE>
BuildSetAddressRequest(const ADDRESS_REQUEST& request);
