// Model names, address texts and the rows of the device list.
#include "discovery/DeviceList.h"
#include "discovery/DeviceFormats.h"

#include <gtest/gtest.h>

namespace {

// Builds a shared record on a /24 mask. The address is expected in network order, as
// MakeNetworkAddress returns it, and macLast gives each record its own MAC so that a test can tell
// which record a row came from.
DeviceRecordPtr Record(uint16_t model, uint32_t ip, uint8_t macLast = 0) {
    auto r = std::make_shared<DEVICE_RECORD>();
    r->physicalAddress = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, macLast};
    r->modelCode = model;
    r->ipAddress = ip;
    r->netMask = MakeNetworkAddress(255, 255, 255, 0);
    return r;
}

TEST(DeviceFormats, ModelNames) {
    DEVICE_RECORD r;
    // Codes without a name give an empty string. 50 lies between the known codes 49 and 51, so a
    // lookup by range instead of by exact code would fail here.
    struct {
        uint16_t code;
        const char* name;
    } cases[] = {{0, ""},
                 {19, "Tarnel"},
                 {53, "Pellion Buffer"},
                 {51, "Pellion Router"},
                 {1, "Nodrix"},
                 {17, "KV7-2MN-PX"},
                 {50, ""},
                 {5, ""},
                 {48, "Caldero"}};
    for (const auto& c : cases) {
        r.modelCode = c.code;
        EXPECT_EQ(GetModelName(r), c.name) << c.code;
    }
    // Of the codes tried, only model 48 is probed on port 23. Code 0, which stands for an unknown
    // model, falls back to 80 like the buffer.
    EXPECT_EQ(GetReachabilityPort(48), 23);
    EXPECT_EQ(GetReachabilityPort(53), 80);
    EXPECT_EQ(GetReachabilityPort(0), 80);
}

TEST(DeviceFormats, IpTextTakesTheOctetsInWireOrder) {
    const uint8_t wire[4] = {0xC0, 0xA8, 0x01, 0x0A};
    uint32_t address;
    // Copying the bytes gives the value exactly as a received datagram would hold it, so the test
    // depends neither on the host's byte order nor on MakeNetworkAddress.
    std::memcpy(&address, wire, 4);
    EXPECT_EQ(FormatIpAddress(address), "192.168.1.10");
    EXPECT_EQ(FormatIpAddress(0), "0.0.0.0");
    EXPECT_EQ(FormatIpAddress(0xFFFFFFFF), "255.255.255.255");
}

TEST(DeviceFormats, PhysicalAddressIsUpperCaseHexWithColons) {
    DEVICE_RECORD r;
    // The bytes 00 and 0A check that each group is padded to two digits, and AB, CD and FF that
    // letters come out in upper case.
    r.physicalAddress = {0x00, 0x0A, 0x1B, 0xAB, 0xcd, 0xFF};
    EXPECT_EQ(FormatPhysicalAddress(r), "00:0A:1B:AB:CD:FF");
}

TEST(DeviceFormats, StrictParsers) {
    // 7 is a marker: a parse that fails must leave the caller's value as it was.
    uint32_t ip = 7;
    EXPECT_TRUE(ParseIpAddress("192.0.2.10", ip));
    EXPECT_EQ(ip, MakeNetworkAddress(192, 0, 2, 10));
    // Each text breaks one rule: empty, too few octets, trailing dot, octet above 255, trailing
    // space, letters, empty octet, and an octet of four digits even though its value is only 1.
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1.2.3.4 ", "a.b.c.d", "1..2.3", "0001.2.3.4"}) {
        // Set again on each pass so that a write by one bad text is not reported for those after
        // it.
        ip = 7;
        EXPECT_FALSE(ParseIpAddress(bad, ip)) << bad;
        EXPECT_EQ(ip, 7u);
    }
    std::array<uint8_t, 6> mac{};
    EXPECT_TRUE(ParsePhysicalAddress("00:0a:1B:2c:3D:4e", mac));
    EXPECT_EQ(mac, (std::array<uint8_t, 6>{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
    EXPECT_TRUE(ParsePhysicalAddress("00-0A-1B-2C-3D-4F", mac));
    EXPECT_EQ(mac[5], 0x4F);
    // In turn: a group missing, a digit that is not hex, two kinds of separator in one text, no
    // separators, and a separator at the end. Either separator is accepted, but it has to be the
    // same throughout.
    for (const char* bad : {"00:0A:1B:2C:3D", "00:0A:1B:2C:3D:4G", "00:0A-1B:2C:3D:4E",
                            "000A1B2C3D4E", "00:0A:1B:2C:3D:4E:"})
        EXPECT_FALSE(ParsePhysicalAddress(bad, mac)) << bad;
}

TEST(DeviceList, SingleBufferRow) {
    uint8_t wire[4] = {0xC0, 0xA8, 0x01, 0x0A};
    uint32_t ip;
    std::memcpy(&ip, wire, 4);
    const std::vector<DeviceRecordPtr> table = {Record(53, ip, 0x4E)};
    const auto rows = BuildDeviceList(table);
    ASSERT_EQ(rows.size(), 1u);
    // The row's name is not the model name: GetModelName gives "Pellion Buffer" for the same code
    // 53.
    EXPECT_EQ(rows[0].name, "Sarvik IP Buffer");
    EXPECT_EQ(rows[0].ipText, "192.168.1.10");
    EXPECT_EQ(rows[0].macText, "00:0A:1B:2C:3D:4E");
    EXPECT_EQ(rows[0].image, DEVICE_IMAGE_TICK);
    EXPECT_FALSE(rows[0].duplicate);
    // Comparing shared pointers compares identity, so a copy with equal fields would fail.
    EXPECT_EQ(rows[0].record, table[0]); // the row shares the table's record
}

TEST(DeviceList, OnlyBuffersGetRowsButEveryRecordCountsForDuplicates) {
    const uint32_t ip = MakeNetworkAddress(192, 168, 0, 7);
    const std::vector<DeviceRecordPtr> table = {Record(53, ip, 1), Record(49, ip, 2),
                                                Record(0, MakeNetworkAddress(10, 0, 0, 1), 3)};
    const auto rows = BuildDeviceList(table);
    ASSERT_EQ(rows.size(), 1u);
    // The model 49 record gets no row of its own, yet it raises the count of this address to two,
    // and that marks the buffer's row.
    EXPECT_EQ(rows[0].ipText, "192.168.0.7 (duplicate IP)");
    EXPECT_TRUE(rows[0].duplicate);
    EXPECT_EQ(rows[0].image, DEVICE_IMAGE_CROSS);
    // The counts are taken over the whole table before any row is made; a row built from its own
    // record alone could not know about duplicates. A record that is not a buffer yields an empty
    // optional.
    EXPECT_FALSE(MakeDeviceRow(CountAddresses(table), table[1]).has_value());
    EXPECT_FALSE(HasDeviceRow(*table[1]));
    EXPECT_FALSE(HasDeviceRow(*table[2]));
    // The console's full list applies the same rules to records without a row.
    const DEVICE_LIST_ROW other = MakeRecordRow(CountAddresses(table), table[1]);
    EXPECT_EQ(other.ipText, "192.168.0.7 (duplicate IP)");
    EXPECT_EQ(other.image, DEVICE_IMAGE_CROSS);
    const DEVICE_LIST_ROW unknown = MakeRecordRow(CountAddresses(table), table[2]);
    EXPECT_EQ(unknown.ipText, "10.0.0.1");
    EXPECT_EQ(unknown.macText, "00:0A:1B:2C:3D:03");
    // The image depends on the address alone: an unknown model with a unique, nonzero address
    // still gets the tick.
    EXPECT_EQ(unknown.image, DEVICE_IMAGE_TICK);
    EXPECT_FALSE(unknown.duplicate);
    EXPECT_TRUE(IsDuplicateAddress(table, ip));
    EXPECT_FALSE(IsDuplicateAddress(table, MakeNetworkAddress(10, 0, 0, 1)));
    // An address that is not in the table at all is no duplicate either.
    EXPECT_FALSE(IsDuplicateAddress(table, MakeNetworkAddress(10, 0, 0, 2)));
}

TEST(DeviceList, DevicesWithoutAddress) {
    const std::vector<DeviceRecordPtr> one = {Record(53, 0, 1)};
    auto rows = BuildDeviceList(one);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ipText, "0.0.0.0");
    // A cross has two causes. Here it is the missing address alone, so the text carries no suffix.
    EXPECT_EQ(rows[0].image, DEVICE_IMAGE_CROSS);

    // Zero is counted like any other address, so two devices without one are duplicates of each
    // other.
    const std::vector<DeviceRecordPtr> two = {Record(53, 0, 1), Record(53, 0, 2)};
    rows = BuildDeviceList(two);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.ipText, "0.0.0.0 (duplicate IP)");
        EXPECT_EQ(row.image, DEVICE_IMAGE_CROSS);
    }
}

TEST(DeviceList, RowsAscendByAddressWithTheFirstOctetMostSignificant) {
    // 10.0.0.5, 10.0.0.1, 192.168.0.1, then 9.255.255.255 (greater as a
    // little-endian number would be wrong), 0.0.0.0 and a second 10.0.0.5.
    const std::vector<DeviceRecordPtr> table = {Record(53, MakeNetworkAddress(10, 0, 0, 5), 1),
                                                Record(53, MakeNetworkAddress(10, 0, 0, 1), 2),
                                                Record(53, MakeNetworkAddress(192, 168, 0, 1), 3),
                                                Record(53, MakeNetworkAddress(9, 255, 255, 255), 4),
                                                Record(53, 0, 5),
                                                Record(53, MakeNetworkAddress(10, 0, 0, 5), 6)};
    const auto rows = BuildDeviceList(table);
    std::vector<std::string> order;
    // The MAC text has five groups of three characters before the last one, so position 15 starts
    // the final two digits, which identify the record.
    for (const auto& row : rows)
        order.push_back(row.macText.substr(15));
    EXPECT_EQ(order, (std::vector<std::string>{"05", "04", "02", "01", "06", "03"}));
}

TEST(DeviceList, InsertPosition) {
    const std::vector<uint32_t> rows = {0, MakeNetworkAddress(10, 0, 0, 1),
                                        MakeNetworkAddress(10, 0, 0, 5)};
    EXPECT_EQ(FindRowInsertPosition(rows, MakeNetworkAddress(10, 0, 0, 3)), 2u);
    EXPECT_EQ(FindRowInsertPosition(rows, MakeNetworkAddress(10, 0, 0, 5)), 3u); // after equals
    EXPECT_EQ(FindRowInsertPosition(rows, 0), 1u);
    // An address above all the others gets the list's size, which is a valid place to insert at
    // the end.
    EXPECT_EQ(FindRowInsertPosition(rows, MakeNetworkAddress(200, 0, 0, 0)), 3u);
    EXPECT_EQ(FindRowInsertPosition({}, MakeNetworkAddress(1, 1, 1, 1)), 0u);
}

// Small tables through the whole list: which records get a row, their
// order and their duplicate marks.
struct LIST_CASE {
    const char* name;
    std::vector<std::pair<uint16_t, uint32_t>> records; // model, address; MAC ends in index + 1
    std::vector<std::pair<int, bool>> rows;             // MAC end, marked, top to bottom
};

TEST(DeviceList, TableOfSmallCases) {
    // By value the addresses ascend as d, b, a, e, c, which is the order to use when reading or
    // adding expected rows.
    const uint32_t a = MakeNetworkAddress(10, 0, 0, 5), b = MakeNetworkAddress(10, 0, 0, 1),
                   c = MakeNetworkAddress(192, 168, 0, 1), d = MakeNetworkAddress(9, 255, 255, 255),
                   e = MakeNetworkAddress(10, 0, 1, 0);
    // Rows are named by MAC end, not by address, since equal addresses could not be told apart. In
    // the last case records 1 and 3 both lack an address, so they come first in table order and
    // marked, followed by record 2.
    const LIST_CASE cases[] = {
        {"empty", {}, {}},
        {"one", {{53, a}}, {{1, false}}},
        {"no buffer", {{49, a}, {0, b}, {52, c}}, {}},
        {"ascending by first octet",
         {{53, a}, {53, b}, {53, c}, {53, d}},
         {{4, false}, {2, false}, {1, false}, {3, false}}},
        // 10.0.1.0 is above 10.0.0.5 although its last octet is smaller.
        {"octets in order", {{53, e}, {53, a}}, {{2, false}, {1, false}}},
        {"equal addresses keep the table's order",
         {{53, a}, {53, b}, {53, a}, {53, a}},
         {{2, false}, {1, true}, {3, true}, {4, true}}},
        {"a duplicate of another model marks, gets no row",
         {{49, a}, {53, a}, {53, b}},
         {{3, false}, {2, true}}},
        {"no address first", {{53, a}, {53, 0}}, {{2, false}, {1, false}}},
        {"two without an address", {{53, 0}, {53, a}, {53, 0}}, {{1, true}, {3, true}, {2, false}}},
    };
    for (const LIST_CASE& lc : cases) {
        // Adds the case's name to any failure reported during this pass of the loop.
        SCOPED_TRACE(lc.name);
        std::vector<DeviceRecordPtr> table;
        // The MAC end is worked out before the record is added, so the first record gets 1, the
        // second 2 and so on, matching the numbers in the cases.
        for (const auto& [model, ip] : lc.records)
            table.push_back(Record(model, ip, uint8_t(table.size() + 1)));
        std::vector<std::pair<int, bool>> rows;
        for (const DEVICE_LIST_ROW& row : BuildDeviceList(table)) {
            rows.emplace_back(row.record->physicalAddress[5], row.duplicate);
            // The || binds tighter than the ?:, so either a duplicate or a missing address calls
            // for the cross.
            EXPECT_EQ(row.image, row.duplicate || row.record->ipAddress == 0 ? DEVICE_IMAGE_CROSS
                                                                             : DEVICE_IMAGE_TICK);
            EXPECT_EQ(row.ipText, FormatIpAddress(row.record->ipAddress) +
                                      (row.duplicate ? DEVICE_LIST_DUPLICATE_SUFFIX : ""));
        }
        // One comparison covers which records got rows, their order and their marks.
        EXPECT_EQ(rows, lc.rows);
        // The same as adding the rows one by one where FindRowInsertPosition puts them.
        std::vector<uint32_t> oneByOne;
        // Runs parallel to oneByOne: the same index in both belongs to the same row.
        std::vector<int> macs;
        for (const auto& record : table)
            if (HasDeviceRow(*record)) {
                const std::size_t at = FindRowInsertPosition(oneByOne, record->ipAddress);
                oneByOne.insert(oneByOne.begin() + std::ptrdiff_t(at), record->ipAddress);
                macs.insert(macs.begin() + std::ptrdiff_t(at), record->physicalAddress[5]);
            }
        // The marks are left out here, because inserting by address says nothing about duplicates.
        std::vector<int> expectedMacs;
        for (const auto& [mac, marked] : lc.rows)
            expectedMacs.push_back(mac);
        EXPECT_EQ(macs, expectedMacs);
    }
}

} // namespace
