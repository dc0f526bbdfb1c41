/*
 * Header fields are written and read byte by byte with shifts, so the datagrams are the same on
 * hosts of either byte order. The two builders return complete arrays, the header first and any
 * payload directly behind it. The encoders and the decoder check no sizes: the caller's buffer
 * must hold the whole part.
 */
#include "discovery/DeviceMessage.h"

#include <algorithm>

namespace {

void PutLe32(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

uint32_t GetLe32(const uint8_t* in) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) |
           (uint32_t(in[3]) << 24);
}

} // namespace

void EncodeMessageHeader(const DEVICE_MSG_HEADER& header, uint8_t* out) {
    PutLe32(out, header.version);
    PutLe32(out + 4, header.status);
    PutLe32(out + 8, header.operation);
    PutLe32(out + 12, header.length);
}

DEVICE_MSG_HEADER DecodeMessageHeader(const uint8_t* in) {
    DEVICE_MSG_HEADER header;
    header.version = GetLe32(in);
    header.status = GetLe32(in + 4);
    header.operation = GetLe32(in + 8);
    header.length = GetLe32(in + 12);
    return header;
}

void EncodeAddressRequest(const ADDRESS_REQUEST& request, uint8_t* out) {
    EncodeDeviceRecord(request.record, out);
    uint8_t* field = out + DEVICE_RECORD_SIZE;
    for (std::size_t i = 0; i < ADDRESS_PASSWORD_FIELD_SIZE; ++i)
        field[i] = 0;
    // At most 31 bytes are copied, so the last byte of the field stays zero: a 40-character
    // password is cut to its first 31.
    const std::size_t n = std::min(request.password.size(), ADDRESS_PASSWORD_FIELD_SIZE - 1);
    for (std::size_t i = 0; i < n; ++i)
        field[i] = uint8_t(request.password[i]);
}

std::array<uint8_t, DEVICE_MSG_HEADER_SIZE> BuildDiscoverRequest() {
    std::array<uint8_t, DEVICE_MSG_HEADER_SIZE> datagram{};
    EncodeMessageHeader({PROTOCOL_VERSION, 0, OP_DISCOVER, 0}, datagram.data());
    return datagram;
}

std::array<uint8_t, DEVICE_MSG_HEADER_SIZE + ADDRESS_REQUEST_SIZE>
BuildSetAddressRequest(const ADDRESS_REQUEST& request) {
    std::array<uint8_t, DEVICE_MSG_HEADER_SIZE + ADDRESS_REQUEST_SIZE> datagram{};
    // The length counts the payload alone: 48 here, in a datagram of 64 bytes.
    EncodeMessageHeader({PROTOCOL_VERSION, 0, OP_SET_ADDRESS, uint32_t(ADDRESS_REQUEST_SIZE)},
                        datagram.data());
    EncodeAddressRequest(request, datagram.data() + DEVICE_MSG_HEADER_SIZE);
    return datagram;
}
