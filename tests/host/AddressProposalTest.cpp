/*
 * Pins down how address texts are cut into four numbers, how an address and gateway are proposed
 * for a device from the PC's settings and its own, and when a device counts as being on the PC's
 * subnet. The tests share no state: each passes literal texts or numbers through the functions and
 * compares the results, and the tables print the failing input. Parsing is lenient while
 * IsDottedIPv4 is strict, so a text that yields four numbers need not pass as an address.
 */
#include "host/AddressProposal.h"

#include <gtest/gtest.h>

namespace {

struct PARSE_CASE {
    const char* text;
    DottedAddress expected;
};

TEST(ParseDottedAddress, ReadsLikeTheAddressFields) {
    // Numbers are kept modulo 256: 300 gives 44, 256 gives 0 and -1 gives 255. In "10.1" the lone
    // "1" is the character part 2 eats, so nothing is left for part 4.
    const PARSE_CASE cases[] = {
        {"192.168.1.20", {192, 168, 1, 20}},
        {"", {0, 0, 0, 0}},
        {"10.1", {10, 0, 0, 0}},
        {"1.2.3.300", {1, 2, 3, 44}},
        {"1.234", {1, 0, 0, 4}}, // no dot left: each of parts 2 and 3 eats one character
        {"-1.256.0.-2", {255, 0, 0, 254}},
        {" 7. +8.9 .10", {7, 8, 9, 10}}, // atoi: leading blanks and sign
        {"a.b.c.d", {0, 0, 0, 0}},
        {"192.168.1.1 192.168.1.2", {192, 168, 1, 1}},
        {"192.168.1.1,192.168.1.2", {192, 168, 1, 1}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"1..3.4", {1, 0, 3, 4}},
        {"99999999999.1.1.1", {static_cast<std::uint8_t>(99999999999ULL % 256), 1, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDottedAddress(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST(ParseDottedAddress, SplitKeepsPartFourWhole) {
    const auto parts = SplitDottedAddress("mail.example.co.uk");
    EXPECT_EQ(parts[0], "mail");
    EXPECT_EQ(parts[1], "example");
    EXPECT_EQ(parts[2], "co");
    EXPECT_EQ(parts[3], "uk");
    // Only the first three dots cut. The rest stays in part 4, whose number ends at the next dot,
    // which is why "1.2.3.4.5" still parses to 1.2.3.4.
    EXPECT_EQ(SplitDottedAddress("a.b.c.d.e")[3], "d.e");
    // Without dots, parts 1 to 3 each eat one character.
    EXPECT_EQ(SplitDottedAddress("smtp")[3], "p");
}

struct PROPOSAL_CASE {
    const char* host;
    const char* device;
    DottedAddress expected;
    bool complete;
};

TEST(ProposeDeviceAddress, KeepsTheDeviceNumberOnlyInThePcsSubnet) {
    const PROPOSAL_CASE cases[] = {
        {"192.168.1.10", "192.168.1.200", {192, 168, 1, 200}, true},
        {"192.168.1.10", "10.0.0.5", {192, 168, 1, 0}, false},
        {"192.168.1.10", "0.0.0.0", {192, 168, 1, 0}, false},
        {"192.168.1.10", "192.168.1.0", {192, 168, 1, 0}, false},
        {"192.168.1.10", "192.168.1.10", {192, 168, 1, 10}, true}, // the PC's own, unchecked
        {"172.16.5.9", "172.16.7.3", {172, 16, 5, 0}, false},      // mask 255.255.0.0 ignored
        {"", "192.168.1.7", {0, 0, 0, 0}, false},
        {"", "0.0.0.9", {0, 0, 0, 9}, true},
        {"192.168.1.10", "", {192, 168, 1, 0}, false},
    };
    for (const auto& c : cases) {
        const DottedAddress proposal = ProposeDeviceAddress(c.host, c.device);
        EXPECT_EQ(proposal, c.expected) << c.host << " / " << c.device;
        EXPECT_EQ(IsCompleteProposal(proposal), c.complete) << c.host << " / " << c.device;
    }
}

// The network page never offers an address no device can have: a missing
// device number stays blank, and so does all of it without the PC's network.
TEST(OfferedProposalFields, LeaveBlankWhatWouldMakeTheNetworksAddress) {
    const struct {
        DottedAddress proposal;
        std::array<int, 4> fields;
    } cases[] = {
        {{192, 0, 2, 77}, {192, 0, 2, 77}},  {{192, 0, 2, 0}, {192, 0, 2, -1}},
        {{172, 16, 5, 0}, {172, 16, 5, -1}}, {{0, 0, 0, 0}, {-1, -1, -1, -1}},
        {{0, 0, 0, 9}, {-1, -1, -1, -1}},    {{10, 0, 0, 0}, {10, 0, 0, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedProposalFields(c.proposal), c.fields) << FormatDottedAddress(c.proposal);
}

TEST(ProposeGateway, ThePcsGatewayElseTheDevicesOwn) {
    EXPECT_EQ(ProposeGateway("192.0.2.1", "10.0.0.1"), "192.0.2.1");
    EXPECT_EQ(ProposeGateway("", "10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(ProposeGateway("0.0.0.0", "10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(ProposeGateway("", ""), "");
}

TEST(DottedAddress, PacksFirstValueMostSignificantAndFormats) {
    // Byte by byte: 192 is C0, 168 is A8, 1 is 01 and 200 is C8.
    EXPECT_EQ(PackDottedAddress({192, 168, 1, 200}), 0xC0A801C8u);
    EXPECT_EQ(FormatDottedAddress({192, 168, 1, 0}), "192.168.1.0");
}

TEST(IsDottedIPv4, AcceptsOnlyFourNumbersUpTo255) {
    for (const char* good : {"0.0.0.0", "192.0.2.1", "255.255.255.255", "010.1.1.1"})
        EXPECT_TRUE(IsDottedIPv4(good)) << good;
    // Blanks, a trailing dot and an empty number are refused here, although ParseDottedAddress
    // reads past them.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1.2.3.4 ", " 1.2.3.4", "1..2.3",
                            "1.2.3.a", "::1", "1234.1.1.1", "fe80::1%eth0"})
        EXPECT_FALSE(IsDottedIPv4(bad)) << bad;
}

struct SUBNET_CASE {
    const char* device;
    const char* host;
    bool onSubnet;
};

TEST(IsOnHostSubnet, ComparesTheTextsUpToTheirLastDot) {
    const SUBNET_CASE cases[] = {
        {"192.168.1.200", "192.168.1.10", true},
        {"192.168.1.0", "192.168.1.10", true},
        {"192.168.2.10", "192.168.1.10", false},
        {"172.16.7.3", "172.16.5.9", false},     // same /16, but only three octets count
        {"192.168.1.5", "192.168.01.10", false}, // text, not numbers
        {"192.168.1.5", "", false},              // the PC has no address
        {"0.0.0.0", "", false},
        {"nodots", "", true}, // both cut to nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOnHostSubnet(c.device, c.host), c.onSubnet) << c.device << " / " << c.host;
}

} // namespace
