// Wire formats against bytes written from the protocol tables.
#include "discovery/DeviceMessage.h"
#include "discovery/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies n raw bytes into a vector so that EXPECT_EQ compares length and content in one step and
// prints both sides on a mismatch.
std::vector<uint8_t> Bytes(const uint8_t* p, std::size_t n) {
    // The braces pick the iterator-pair constructor, because two pointers cannot form a list of
    // uint8_t values.
    return {p, p + n};
}

TEST(DeviceCodec, DiscoverRequestIsSixteenLittleEndianBytes) {
    // Version 2 stands at offset 0 and operation 1 at offset 8. Status and length stay zero, since
    // the request is the bare header without a payload.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const auto request = BuildDiscoverRequest();
    EXPECT_EQ(Bytes(request.data(), request.size()), expected);
}

TEST(DeviceCodec, HeaderFieldsAreLittleEndian) {
    // Status is sent low byte first: 88 13 00 00 reads as 0x1388, which is 5000.
    const uint8_t wire[16] = {0x02, 0x00, 0x00, 0x00, 0x88, 0x13, 0x00, 0x00,
                              0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    const DEVICE_MSG_HEADER h = DecodeMessageHeader(wire);
    EXPECT_EQ(h.version, 2u);
    EXPECT_EQ(h.status, 5000u);
    EXPECT_EQ(h.operation, OP_SET_ADDRESS);
    EXPECT_EQ(h.length, 16u);
    uint8_t out[16];
    EncodeMessageHeader(h, out);
    EXPECT_EQ(Bytes(out, 16), Bytes(wire, 16));

    // Version and length use four different bytes each, so any swapped pair shows. Status and
    // operation set the top bit, which must survive as an unsigned value, and an operation number
    // outside the known ones must come through unchanged.
    const uint8_t big[16] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                             0,    0,    0,    0x80, 1,    2,    3,    4};
    const DEVICE_MSG_HEADER b = DecodeMessageHeader(big);
    EXPECT_EQ(b.version, 0x12345678u);
    EXPECT_EQ(b.status, 0xFFFFFFFFu);
    EXPECT_EQ(b.operation, 0x80000000u);
    EXPECT_EQ(b.length, 0x04030201u);
}

TEST(DeviceCodec, RecordKeepsAddressesInNetworkOrderAndModelLittleEndian) {
    // MAC 00:0A:1B:2C:3D:4E, model 53, 192.168.1.10, 255.255.255.0
    const uint8_t wire[16] = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x35, 0x00,
                              0xC0, 0xA8, 0x01, 0x0A, 0xFF, 0xFF, 0xFF, 0x00};
    const DEVICE_RECORD r = DecodeDeviceRecord(wire);
    EXPECT_EQ(r.physicalAddress, (std::array<uint8_t, 6>{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
    EXPECT_EQ(r.modelCode, 53);
    // The field holds the four bytes as they lay on the wire, so it has to be converted before it
    // can be compared with a number: C0 A8 01 0A gives 0xC0A8010A.
    EXPECT_EQ(NetworkToHostAddress(r.ipAddress), 0xC0A8010Au);
    EXPECT_EQ(r.ipAddress, MakeNetworkAddress(192, 168, 1, 10));
    EXPECT_EQ(NetworkToHostAddress(r.netMask), 0xFFFFFF00u);
    uint8_t out[16];
    EncodeDeviceRecord(r, out);
    EXPECT_EQ(Bytes(out, 16), Bytes(wire, 16));

    // Model 53 has a zero high byte, so a decoder that dropped that byte would still pass above.
    // Here 34 12 must give 0x1234.
    const uint8_t highModel[16] = {0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeDeviceRecord(highModel).modelCode, 0x1234);
}

TEST(DeviceCodec, SetAddressRequestIsSixtyFourBytes) {
    ADDRESS_REQUEST request;
    request.record.physicalAddress = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    request.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
    request.record.ipAddress = MakeNetworkAddress(10, 0, 0, 7);
    request.record.netMask = MakeNetworkAddress(255, 255, 0, 0);
    request.password = "abc";
    // The length field is 48: a 16-byte record plus a 32-byte password field. The header's own 16
    // bytes are not counted. Model byte 0x31 is what ADDRESS_REQUEST_MODEL_CODE must encode to.
    std::vector<uint8_t> expected = {2,  0, 0, 0, 0,    0,    0,    0,    2,    0,    0,    0,
                                     48, 0, 0, 0, 0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x31, 0x00,
                                     10, 0, 0, 7, 255,  255,  0,    0,    'a',  'b',  'c'};
    // The list above ends after 35 bytes; the other 29 are the unused rest of the password field
    // and must be zero.
    expected.resize(64, 0);
    const auto datagram = BuildSetAddressRequest(request);
    EXPECT_EQ(Bytes(datagram.data(), datagram.size()), expected);
}

TEST(DeviceCodec, PasswordFieldCarriesAtMostThirtyOneBytesAndAZero) {
    ADDRESS_REQUEST request;
    request.password = std::string(40, 'x');
    uint8_t payload[48];
    // 0xEE is neither 'x' nor zero, so a byte that the encoder leaves unwritten fails the checks
    // below.
    std::fill(std::begin(payload), std::end(payload), 0xEE);
    EncodeAddressRequest(request, payload);
    for (int i = 16; i < 16 + 31; ++i)
        EXPECT_EQ(payload[i], 'x') << i;
    EXPECT_EQ(payload[47], 0);

    // A short password leaves the rest of the field zero, whatever was there.
    request.password = "pw";
    std::fill(std::begin(payload), std::end(payload), 0xEE);
    EncodeAddressRequest(request, payload);
    EXPECT_EQ(payload[16], 'p');
    EXPECT_EQ(payload[17], 'w');
    for (int i = 18; i < 48; ++i)
        EXPECT_EQ(payload[i], 0) << i;
}

TEST(DeviceCodec, CheckModelZeroesExactlyTheCodesOutsideTheTable) {
    const std::vector<uint16_t> known = {1, 2, 3, 4, 16, 17, 18, 19, 20, 48, 49, 51, 52, 53};
    // The counter is wider than the model code on purpose: a uint16_t would wrap from 65535 to 0
    // and the loop would never end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        DEVICE_RECORD r;
        r.modelCode = uint16_t(code);
        r.ipAddress = 0x01020304;
        CDeviceProtocol::CheckModel(r);
        const bool isKnown = std::find(known.begin(), known.end(), code) != known.end();
        // ASSERT stops at the first wrong code, where EXPECT could report tens of thousands of
        // them.
        ASSERT_EQ(r.modelCode, isKnown ? code : 0u) << code;
        ASSERT_EQ(r.ipAddress, 0x01020304u); // the record is kept
    }
}

TEST(DeviceCodec, IsKnownDeviceLooksOnlyAtTheFirstCountEntriesAndTheMac) {
    DeviceRecordTable table;
    DEVICE_RECORD a;
    a.physicalAddress = {1, 2, 3, 4, 5, 6};
    // The two records differ only in the last MAC byte, so a comparison that stops before the
    // sixth byte would confuse them.
    DEVICE_RECORD b = a;
    b.physicalAddress[5] = 7;
    table[0] = std::make_shared<DEVICE_RECORD>(a);
    table[1] = std::make_shared<DEVICE_RECORD>(b);

    DEVICE_RECORD probe = b;
    probe.ipAddress = 99; // other fields do not matter
    probe.modelCode = 3;
    EXPECT_TRUE(CDeviceProtocol::IsKnownDevice(table, 2, probe));
    // The matching record sits at index 1, just past a count of 1, so it must not be found.
    EXPECT_FALSE(CDeviceProtocol::IsKnownDevice(table, 1, probe));
    EXPECT_FALSE(CDeviceProtocol::IsKnownDevice(table, 0, a));
}

} // namespace
