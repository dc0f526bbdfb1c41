#pragma once
#include <array>
#include <cstdint>
#include <string>

// Dotted IPv4 texts as the wizard reads and proposes them.

// Four 8-bit values a.b.c.d, a being the most significant.
using DottedAddress = std::array<std::uint8_t, 4>;

// The four parts of a dotted text, split as the address fields read it: parts
// 1 to 3 each run up to the next dot, which is dropped; where no dot is left the
// part is empty and only one character is dropped. The fourth part is what
// remains.
std::array<std::string, 4> SplitDottedAddress(const std::string& text);

// Each part of SplitDottedAddress read as atoi does, reduced to its low eight
// bits ("300" is 44, "-1" is 255). A list "a.b.c.d e.f.g.h" or "a.b.c.d,..."
// gives its first address; an empty or unreadable text gives 0.0.0.0.
DottedAddress ParseDottedAddress(const std::string& text);

// The address proposed for the device: the PC's first three values, with the
// device's fourth value when the device's first three equal the PC's, else 0.
DottedAddress ProposeDeviceAddress(const std::string& hostIp, const std::string& deviceIp);

// A proposal the user need not complete: its fourth value is not 0.
inline bool IsCompleteProposal(const DottedAddress& address) {
    return address[3] != 0;
}

// The fields the network page offers for a proposal, -1 for a field left
// blank: an incomplete proposal would show the network's own address (its
// fourth value 0), so that value is left for the user to type; without even
// the PC's network part (0.0.0) nothing is offered.
std::array<int, 4> OfferedProposalFields(const DottedAddress& proposal);

// The gateway proposed with the PC's settings: the PC's own; the device's
// when the PC's default route has none (it reads as 0.0.0.0), so that the
// device keeps its route instead of losing it.
std::string ProposeGateway(const std::string& hostGateway, const std::string& deviceGateway);

// The 32-bit value of the address fields, a most significant.
std::uint32_t PackDottedAddress(const DottedAddress& address);

// "a.b.c.d" in decimal.
std::string FormatDottedAddress(const DottedAddress& address);

// True for exactly four decimal numbers 0-255 joined by dots, nothing else.
bool IsDottedIPv4(const std::string& text);

// The device counts as on the PC's subnet when both texts are equal up to
// their last dot (a text without a dot leaves nothing): the first three values
// are the subnet whatever the mask.
bool IsOnHostSubnet(const std::string& deviceIp, const std::string& hostIp);
