#include "config/ConfigText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

constexpr const char* CRLF = "\r\n";

constexpr const char* ROUTE_CREATE_LINE = "CREATE '|net|route' 'Default Route'";
constexpr const char* ROUTE_NETWORK_LINE = "'|net|route|Default Route|network' = '0.0.0.0'";
constexpr const char* ROUTE_MASK_LINE = "'|net|route|Default Route|mask' = '0.0.0.0'";
constexpr const char* ROUTE_GATEWAY_NONE_LINE = "'|net|route|Default Route|gateway' = '0.0.0.0'";

std::string Assignment(const std::string& key, const std::string& value) {
    return "'" + key + "' = '" + value + "'";
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// For the editor a line starts at the text's start and after any CR or LF: an
// edit stays inside one run of bytes without a line break, whatever line ends
// the file uses.
bool IsLineStart(std::string_view text, std::size_t pos) {
    return pos == 0 || IsLineBreak(text[pos - 1]);
}

// The next apostrophe from pos before any CR or LF; npos when the line has none.
std::size_t NextApostropheOnLine(std::string_view text, std::size_t pos) {
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '\'')
            return pos;
        if (IsLineBreak(text[pos]))
            break;
    }
    return std::string_view::npos;
}

// One line into map, plain being the caller's buffer for the line without its
// apostrophes.
void ParseLineInto(std::string_view line, std::string& plain, ConfigMap& map,
                   bool (*keep)(std::string_view key)) {
    plain.clear();
    std::copy_if(line.begin(), line.end(), std::back_inserter(plain),
                 [](char c) { return c != '\''; });
    const auto eq = plain.find('=');
    if (eq == std::string::npos)
        return;
    // A written line has one blank on each side of '='; the reader relies on it.
    const std::string_view all(plain);
    const std::string_view key = all.substr(0, eq == 0 ? 0 : eq - 1);
    if (keep && !keep(key))
        return;
    const std::string_view value = eq + 2 < all.size() ? all.substr(eq + 2) : std::string_view();
    map.insert_or_assign(std::string(key), std::string(value));
}

} // namespace

std::string ConfigTextFromBytes(const char* data, std::size_t size) {
    return std::string(data, ConfigTextLength(data, size));
}

std::size_t ConfigTextLength(const char* data, std::size_t size) {
    const void* nul = size ? std::memchr(data, '\0', size) : nullptr;
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size;
}

bool HasVersionHeader(const std::string& text) {
    return text.compare(0, 8, "VERSION ") == 0;
}

void ParseConfigLine(std::string_view line, ConfigMap& map) {
    std::string plain;
    ParseLineInto(line, plain, map, nullptr);
}

ConfigMap ParseConfigText(std::string_view text, bool (*keep)(std::string_view key)) {
    ConfigMap map;
    std::string plain; // one buffer for every line
    std::size_t start = 0;
    for (auto end = text.find(CRLF); end != std::string_view::npos; end = text.find(CRLF, start)) {
        ParseLineInto(text.substr(start, end - start), plain, map, keep);
        start = end + 2;
    }
    return map;
}

std::size_t FindConfigKey(std::string_view text, std::string_view key) {
    if (key.empty())
        return std::string_view::npos;
    const std::string pattern = std::string(key) + "'";
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    for (auto it = text.begin();;) {
        const auto found = std::search(it, text.end(), searcher);
        if (found == text.end())
            return std::string_view::npos;
        const auto pos = static_cast<std::size_t>(found - text.begin());
        if (IsLineStart(text, pos) || (text[pos - 1] == '\'' && IsLineStart(text, pos - 1)))
            return pos;
        it = found + 1;
    }
}

void SetConfigValue(std::string& text, const std::string& key, const std::string& value) {
    const auto pos = FindConfigKey(text, key);
    if (pos == std::string::npos) {
        if (key != CFG_GATEWAY_KEY)
            return;
        // No default route yet: the gateway brings its whole block.
        text += std::string(ROUTE_CREATE_LINE) + CRLF + ROUTE_NETWORK_LINE + CRLF +
                ROUTE_MASK_LINE + CRLF + Assignment(key, value) + CRLF;
        return;
    }
    // Past the key's closing apostrophe and the blank after it, which must
    // not be a line break either.
    const auto blank = pos + key.size() + 1;
    if (blank >= text.size() || IsLineBreak(text[blank]))
        return;
    const auto open = NextApostropheOnLine(text, blank + 1);
    if (open == std::string::npos)
        return;
    const auto close = NextApostropheOnLine(text, open + 1);
    if (close == std::string::npos)
        return;
    // In place: only the bytes after the value move, and only when its length changes.
    text.replace(open + 1, close - open - 1, value);
}

void ReplaceLineText(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    const std::boyer_moore_horspool_searcher searcher(from.begin(), from.end());
    auto found = std::search(text.begin(), text.end(), searcher);
    if (found == text.end())
        return;
    if (to.size() > from.size()) {
        std::string result;
        auto it = text.begin();
        for (; found != text.end(); found = std::search(it, text.end(), searcher)) {
            result.append(it, found).append(to);
            it = found + static_cast<std::ptrdiff_t>(from.size());
        }
        text = result.append(it, text.end());
        return;
    }
    // The text does not grow: one pass in place, each byte moved at most once.
    auto out = found;
    auto it = found;
    for (; found != text.end(); found = std::search(it, text.end(), searcher)) {
        out = std::copy(it, found, out);
        out = std::copy(to.begin(), to.end(), out);
        it = found + static_cast<std::ptrdiff_t>(from.size());
    }
    out = std::copy(it, text.end(), out);
    text.erase(out, text.end());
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
