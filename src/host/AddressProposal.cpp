#include "host/AddressProposal.h"

#include "discovery/DeviceFormats.h"
#include "host/CSpace.h"

namespace {

// atoi's reading (leading blanks, sign, digits, 0 without digits), kept modulo
// 256 so that long digit runs cannot overflow.
std::uint8_t LowByteOfAtoi(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Masking after each digit gives the same low byte as masking the whole number: "1000" runs 1,
    // 10, 100 and then 1000 & 255 = 232.
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFu;
    // The second mask is for zero: "-0" gives 256 - 0 = 256, which must become 0 again.
    if (negative)
        value = (0x100u - value) & 0xFFu;
    return static_cast<std::uint8_t>(value);
}

std::string BeforeLastDot(const std::string& text) {
    const auto dot = text.rfind('.');
    return dot == std::string::npos ? std::string() : text.substr(0, dot);
}

} // namespace

std::array<std::string, 4> SplitDottedAddress(const std::string& text) {
    std::array<std::string, 4> parts;
    std::string rest = text;
    for (int i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        // "12.34" gives "12", "", "" and "": the two rounds without a dot use up "3" and "4", so
        // nothing is left for the fourth part.
        if (dot == std::string::npos) {
            if (!rest.empty())
                rest.erase(0, 1);
            continue;
        }
        parts[i] = rest.substr(0, dot);
        rest.erase(0, dot + 1);
    }
    parts[3] = rest;
    return parts;
}

DottedAddress ParseDottedAddress(const std::string& text) {
    const auto parts = SplitDottedAddress(text);
    DottedAddress address{};
    for (std::size_t i = 0; i < 4; ++i)
        address[i] = LowByteOfAtoi(parts[i]);
    return address;
}

DottedAddress ProposeDeviceAddress(const std::string& hostIp, const std::string& deviceIp) {
    const DottedAddress host = ParseDottedAddress(hostIp);
    const DottedAddress device = ParseDottedAddress(deviceIp);
    DottedAddress proposal{host[0], host[1], host[2], 0};
    if (device[0] == host[0] && device[1] == host[1] && device[2] == host[2])
        proposal[3] = device[3];
    return proposal;
}

std::array<int, 4> OfferedProposalFields(const DottedAddress& proposal) {
    std::array<int, 4> fields{-1, -1, -1, -1};
    if (proposal[0] == 0 && proposal[1] == 0 && proposal[2] == 0)
        return fields;
    for (std::size_t i = 0; i < 3; ++i)
        fields[i] = proposal[i];
    if (IsCompleteProposal(proposal))
        fields[3] = proposal[3];
    return fields;
}

std::string ProposeGateway(const std::string& hostGateway, const std::string& deviceGateway) {
    return PackDottedAddress(ParseDottedAddress(hostGateway)) != 0 ? hostGateway : deviceGateway;
}

std::uint32_t PackDottedAddress(const DottedAddress& address) {
    // Each byte is widened before its shift; as a plain int, a first value of 128 or more would be
    // shifted into the sign bit.
    return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
           (std::uint32_t{address[2]} << 8) | std::uint32_t{address[3]};
}

std::string FormatDottedAddress(const DottedAddress& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

bool IsDottedIPv4(const std::string& text) {
    std::uint32_t address = 0;
    return ParseIpAddress(text, address);
}

bool IsOnHostSubnet(const std::string& deviceIp, const std::string& hostIp) {
    return BeforeLastDot(deviceIp) == BeforeLastDot(hostIp);
}
