#include "discovery/DeviceFormats.h"

#include <algorithm>
#include <cstdio>

const std::array<DEVICE_MODEL, 14> DEVICE_MODEL_TABLE = {{
    {1, "Nodrix"},
    {2, "Kestrin"},
    {3, "Vantello"},
    {4, "Brisquel"},
    {16, "KV7-1MN"},
    {17, "KV7-2MN-PX"},
    {18, "Mira"},
    {19, "Tarnel"},
    {20, "Drovik"},
    {48, "Caldero"},
    {49, "Pellion"},
    {51, "Pellion Router"},
    {52, "Pellion Jade"},
    {53, "Pellion Buffer"},
}};

// The table has no entry for 0, so the code stored for an unknown model is itself not known.
bool IsKnownModelCode(uint16_t code) {
    for (const auto& model : DEVICE_MODEL_TABLE)
        if (model.code == code)
            return true;
    return false;
}

std::string GetModelName(const DEVICE_RECORD& record) {
    for (const auto& model : DEVICE_MODEL_TABLE)
        if (model.code == record.modelCode)
            return model.name;
    return {};
}

uint16_t GetReachabilityPort(uint16_t modelCode) {
    return modelCode == MODEL_CALDERO ? REACHABILITY_PORT_TELNET : REACHABILITY_PORT_HTTP;
}

std::string FormatIpAddress(uint32_t address) {
    const uint32_t host = NetworkToHostAddress(address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(host >> 24),
                  unsigned(host >> 16 & 0xFF), unsigned(host >> 8 & 0xFF), unsigned(host & 0xFF));
    return text;
}

bool IsPhysicalAddressKnown(const DEVICE_RECORD& record) {
    return std::any_of(record.physicalAddress.begin(), record.physicalAddress.end(),
                       [](uint8_t b) { return b != 0; });
}

std::string FormatPhysicalAddress(const DEVICE_RECORD& record) {
    const auto& a = record.physicalAddress;
    // Six pairs of digits and five colons make 17 characters, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return text;
}

bool ParseIpAddress(std::string_view text, uint32_t& address) {
    uint32_t host = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        const std::size_t start = pos;
        unsigned value = 0;
        // Stopping after three digits keeps value at 999 or less, so it cannot overflow. A fourth
        // digit is left for the next dot or end-of-text test to refuse, as in 1921.0.0.1.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + unsigned(text[pos++] - '0');
        if (pos == start || value > 255)
            return false;
        host = host << 8 | value;
    }
    if (pos != text.size())
        return false;
    address = HostToNetworkAddress(host);
    return true;
}

bool ParsePhysicalAddress(std::string_view text,
                          std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE>& address) {
    // With exactly 17 characters every index below is in range: the last byte reads positions 15
    // and 16.
    if (text.size() != 17)
        return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE> bytes{};
    const char separator = text[2];
    if (separator != ':' && separator != '-')
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = digit(text[i * 3]);
        const int lo = digit(text[i * 3 + 1]);
        // The first separator sets the one required throughout, so mixed ':' and '-' fail. The
        // last byte has none after it, hence i < 5.
        if (hi < 0 || lo < 0 || (i < 5 && text[i * 3 + 2] != separator))
            return false;
        bytes[i] = uint8_t(hi << 4 | lo);
    }
    address = bytes;
    return true;
}
