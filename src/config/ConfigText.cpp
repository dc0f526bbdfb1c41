#include "config/ConfigText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* CRLF = "\r\n";

constexpr const char* ROUTE_CREATE_LINE = "CREATE '|net|route' 'Default Route'";
constexpr const char* ROUTE_NETWORK_LINE = "'|net|route|Default Route|network' = '0.0.0.0'";
constexpr const char* ROUTE_MASK_LINE = "'|net|route|Default Route|mask' = '0.0.0.0'";
constexpr const char* ROUTE_GATEWAY_NONE_LINE = "'|net|route|Default Route|gateway' = '0.0.0.0'";

std::string Assignment(const std::string& key, const std::string& value) {
    return "'" + key + "' = '" + value + "'";
}

} // namespace

std::string ConfigTextFromBytes(const char* data, std::size_t size) {
    const void* nul = std::memchr(data, '\0', size);
    return std::string(data, nul ? static_cast<const char*>(nul) - data : size);
}

bool HasVersionHeader(const std::string& text) {
    return text.compare(0, 8, "VERSION ") == 0;
}

void ParseConfigLine(const std::string& line, ConfigMap& map) {
    std::string plain;
    plain.reserve(line.size());
    std::copy_if(line.begin(), line.end(), std::back_inserter(plain),
                 [](char c) { return c != '\''; });
    const auto eq = plain.find('=');
    if (eq == std::string::npos)
        return;
    // A written line has one blank on each side of '='; the reader relies on it.
    std::string key = plain.substr(0, eq == 0 ? 0 : eq - 1);
    std::string value = eq + 2 < plain.size() ? plain.substr(eq + 2) : std::string();
    map[std::move(key)] = std::move(value);
}

ConfigMap ParseConfigText(const std::string& text) {
    ConfigMap map;
    std::size_t start = 0;
    for (auto end = text.find(CRLF); end != std::string::npos; end = text.find(CRLF, start)) {
        ParseConfigLine(text.substr(start, end - start), map);
        start = end + 2;
    }
    return map;
}

void SetConfigValue(std::string& text, const std::string& key, const std::string& value) {
    const auto pos = text.find(key + "'");
    if (pos == std::string::npos) {
        if (key != CFG_GATEWAY_KEY)
            return;
        // No default route yet: the gateway brings its whole block.
        text += std::string(ROUTE_CREATE_LINE) + CRLF + ROUTE_NETWORK_LINE + CRLF +
                ROUTE_MASK_LINE + CRLF + Assignment(key, value) + CRLF;
        return;
    }
    // Past the key's closing apostrophe and the blank after it.
    const auto from = pos + key.size() + 2;
    if (from > text.size())
        return;
    const auto open = text.find('\'', from);
    if (open == std::string::npos)
        return;
    const auto close = text.find('\'', open + 1);
    if (close == std::string::npos)
        return;
    text.replace(open + 1, close - open - 1, value);
}

void ReplaceLineText(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

void RemoveDefaultRouteLines(std::string& text) {
    for (const char* line :
         {ROUTE_CREATE_LINE, ROUTE_NETWORK_LINE, ROUTE_MASK_LINE, ROUTE_GATEWAY_NONE_LINE})
        ReplaceLineText(text, std::string(line) + CRLF, "");
}

std::string BuildDefaultConfigText(const std::string& systemName, const std::string& location,
                                   const std::string& contact, const std::string& snmpCommunity) {
    const std::string lines[] = {
        "VERSION 1",
        Assignment("|mngt|password", ""),
        Assignment("|mngt|sysname", systemName),
        Assignment("|mngt|location", location),
        Assignment("|mngt|contact", contact),
        Assignment("|net|ether|eth0|ip", "0.0.0.0"),
        Assignment("|net|ether|eth0|netmask", "255.255.255.0"),
        Assignment("|net|ether|eth0|netlink", "autoselect"),
        Assignment("|net|dns|dns1", "0.0.0.0"),
        Assignment("|net|dns|dns2", "0.0.0.0"),
        Assignment("|net|dns|dns3", "0.0.0.0"),
        "CREATE '|net|snmp' '1'",
        Assignment("|net|snmp|1|mngr", "255.255.255.255"),
        Assignment("|net|snmp|1|community", snmpCommunity),
        Assignment("|net|snmp|1|access", "read only"),
        Assignment("|net|snmp|1|trap", "disabled"),
        Assignment("|net|mail|server", ""),
        Assignment("|net|mail|host", ""),
        Assignment("|net|mail|from", ""),
        Assignment("|net|mail|to", ""),
        Assignment("|serial|com1|databit", "8"),
        Assignment("|serial|com1|stopbit", "1"),
        Assignment("|serial|com1|speed", "9600"),
        Assignment("|serial|com1|parity", "none"),
        Assignment("|serial|com1|flow", "hardware"),
        Assignment("|serial|com1|type", "rs232"),
        Assignment("|serial|com1|protocol", "raw"),
        "CREATE '|apps|tcpbuffer' 'Default'",
        Assignment("|apps|tcpbuffer|Default|localport", "5000"),
        Assignment("|apps|tcpbuffer|Default|interface", "com1"),
        Assignment("|apps|tcpbuffer|Default|proto", "DAP"),
        Assignment("|apps|tcpbuffer|Default|email", ""),
    };
    std::string text;
    for (const auto& line : lines)
        text += line + CRLF;
    return text;
}
