#include "config/ConfigText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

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
// apostrophes. Only a kept key's value is copied.
void ParseLineInto(std::string_view line, std::string& plain, ConfigMap& map,
                   bool (*keep)(std::string_view key)) {
    // The first '=' of the line is the first one without its apostrophes too.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return;
    // A written line has one blank on each side of '='; the reader relies on it.
    std::string_view key;
    if (eq >= 3 && line[0] == '\'' && line[eq - 2] == '\'' && line[eq - 1] == ' ' &&
        line.substr(1, eq - 3).find('\'') == std::string_view::npos) {
        // "'KEY' = ": the key as it stands, not copied (most lines, and
        // most are not kept).
        key = line.substr(1, eq - 3);
    } else {
        plain.clear();
        for (const char c : line.substr(0, eq))
            if (c != '\'')
                plain += c;
        key = std::string_view(plain.data(), plain.empty() ? 0 : plain.size() - 1);
    }
    if (keep && !keep(key))
        return;
    std::string value;
    bool skipped = false;
    for (const char c : line.substr(eq + 1)) {
        if (c == '\'')
            continue;
        if (skipped)
            value += c;
        skipped = true;
    }
    map.insert_or_assign(std::string(key), std::move(value));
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

std::vector<std::pair<std::string, std::string>> ParseConfigTextInOrder(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> ordered;
    std::unordered_map<std::string, std::size_t> at;
    ConfigMap line; // the one assignment of the line being read
    std::string plain;
    std::size_t start = 0;
    for (auto end = text.find(CRLF); end != std::string_view::npos; end = text.find(CRLF, start)) {
        ParseLineInto(text.substr(start, end - start), plain, line, nullptr);
        start = end + 2;
        if (line.empty())
            continue;
        auto node = line.extract(line.begin());
        const auto [it, fresh] = at.try_emplace(node.key(), ordered.size());
        if (fresh)
            ordered.emplace_back(std::move(node.key()), std::move(node.mapped()));
        else
            ordered[it->second].second = std::move(node.mapped());
    }
    return ordered;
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

namespace {

// The first place of each of a few keys, looked for line by line.
class CKeyFinder {
public:
    CKeyFinder(const std::string_view* keys, std::size_t count, std::size_t* offsets)
        : m_keys(keys), m_offsets(offsets), m_nMissing(count) {
        // Keys by length, so that each line is compared with few of them.
        for (std::size_t i = 0; i < count; ++i) {
            offsets[i] = std::string_view::npos;
            if (keys[i].empty()) {
                --m_nMissing;
                continue;
            }
            if (m_byLength.size() <= keys[i].size())
                m_byLength.resize(keys[i].size() + 1);
            m_byLength[keys[i].size()].push_back(i);
        }
    }

    bool Done() const { return m_nMissing == 0; }

    // The line [start, end) of data, which holds no CR or LF. A key stands at
    // the line's start or after its opening apostrophe, and ends at the next
    // apostrophe.
    void Line(const char* data, std::size_t start, std::size_t end) {
        if (start >= end)
            return;
        const std::size_t p = start + (data[start] == '\'' ? 1 : 0);
        const void* ap = p < end ? std::memchr(data + p, '\'', end - p) : nullptr;
        if (!ap)
            return;
        const std::size_t q = std::size_t(static_cast<const char*>(ap) - data);
        if (q - p >= m_byLength.size())
            return;
        for (const std::size_t i : m_byLength[q - p])
            if (m_offsets[i] == std::string_view::npos &&
                std::memcmp(data + p, m_keys[i].data(), q - p) == 0) {
                m_offsets[i] = p;
                --m_nMissing;
            }
    }

private:
    const std::string_view* m_keys;
    std::size_t* m_offsets;
    std::size_t m_nMissing;
    std::vector<std::vector<std::size_t>> m_byLength;
};

} // namespace

void FindConfigKeys(std::string_view text, const std::string_view* keys, std::size_t count,
                    std::size_t* offsets) {
    CKeyFinder finder(keys, count, offsets);
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (std::size_t start = 0; start < size && !finder.Done();) {
        // The line runs to its first CR or LF, found with memchr: a walk
        // byte by byte costs more than all else on a file of megabytes.
        const void* lf = std::memchr(data + start, '\n', size - start);
        std::size_t end = lf ? std::size_t(static_cast<const char*>(lf) - data) : size;
        if (const void* cr = std::memchr(data + start, '\r', end - start))
            end = std::size_t(static_cast<const char*>(cr) - data);
        finder.Line(data, start, end);
        // After CR LF the next line starts at once (the LF starts an empty one).
        start = end + (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
    }
}

bool ParseConfigTextAndKeys(std::string_view text, bool (*keep)(std::string_view key),
                            ConfigMap& map, const std::string_view* keys, std::size_t count,
                            std::size_t* offsets) {
    map.clear();
    CKeyFinder finder(keys, count, offsets);
    std::string plain;
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    // With every line end a CR LF, the lines between them are the same for
    // the values and the keys: one walk, found by LF.
    for (const void* lf; start < size && (lf = std::memchr(data + start, '\n', size - start));) {
        const std::size_t end = std::size_t(static_cast<const char*>(lf) - data);
        if (end == start || data[end - 1] != '\r' ||
            std::memchr(data + start, '\r', end - 1 - start))
            return false;
        ParseLineInto(text.substr(start, end - 1 - start), plain, map, keep);
        if (!finder.Done())
            finder.Line(data, start, end - 1);
        start = end + 1;
    }
    // A last piece without CR LF is no value, but its key counts.
    if (start < size && std::memchr(data + start, '\r', size - start))
        return false;
    finder.Line(data, start, size);
    return true;
}

std::ptrdiff_t SetConfigValueAt(std::string& text, std::size_t pos, std::size_t keySize,
                                const std::string& value) {
    // Past the key's closing apostrophe and the blank after it, which must
    // not be a line break either.
    const auto blank = pos + keySize + 1;
    if (blank >= text.size() || IsLineBreak(text[blank]))
        return 0;
    const auto open = NextApostropheOnLine(text, blank + 1);
    if (open == std::string::npos)
        return 0;
    const auto close = NextApostropheOnLine(text, open + 1);
    if (close == std::string::npos)
        return 0;
    // In place: only the bytes after the value move, and only when its length changes.
    const auto old = close - open - 1;
    text.replace(open + 1, old, value);
    return static_cast<std::ptrdiff_t>(value.size()) - static_cast<std::ptrdiff_t>(old);
}

std::size_t AppendDefaultRoute(std::string& text, const std::string& gateway) {
    text +=
        std::string(ROUTE_CREATE_LINE) + CRLF + ROUTE_NETWORK_LINE + CRLF + ROUTE_MASK_LINE + CRLF;
    const std::size_t at = text.size() + 1;
    text += Assignment(CFG_GATEWAY_KEY, gateway) + CRLF;
    return at;
}

void SetConfigValue(std::string& text, const std::string& key, const std::string& value) {
    const auto pos = FindConfigKey(text, key);
    if (pos != std::string::npos)
        SetConfigValueAt(text, pos, key.size(), value);
    else if (key == CFG_GATEWAY_KEY)
        AppendDefaultRoute(text, value); // no default route yet: the gateway brings its block
}

std::size_t ReplaceLineText(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return 0;
    // The next occurrence from at, else the text's size.
    const auto find = [&text, &from](std::size_t at) {
#ifdef _WIN32
        const std::boyer_moore_horspool_searcher searcher(from.begin(), from.end());
        return std::size_t(std::search(text.begin() + std::ptrdiff_t(at), text.end(), searcher) -
                           text.begin());
#else
        // libc's memmem: on a text of megabytes faster than std::search.
        const void* hit = memmem(text.data() + at, text.size() - at, from.data(), from.size());
        return hit ? std::size_t(static_cast<const char*>(hit) - text.data()) : text.size();
#endif
    };
    const std::size_t size = text.size();
    std::size_t found = find(0);
    if (found == size)
        return 0;
    std::size_t count = 0;
    std::size_t it = 0;
    if (to.size() > from.size()) {
        std::string result;
        for (; found != size; found = find(it), ++count) {
            result.append(text, it, found - it).append(to);
            it = found + from.size();
        }
        text = result.append(text, it);
        return count;
    }
    // The text does not grow: one pass in place, each byte moved at most once.
    char* const data = text.data();
    std::size_t out = found;
    for (it = found; found != size; found = find(it), ++count) {
        std::memmove(data + out, data + it, found - it);
        out += found - it;
        std::memcpy(data + out, to.data(), to.size());
        out += to.size();
        it = found + from.size();
    }
    std::memmove(data + out, data + it, size - it);
    text.resize(out + size - it);
    return count;
}

std::size_t RemoveDefaultRouteLines(std::string& text) {
    std::size_t count = 0;
    for (const char* line :
         {ROUTE_CREATE_LINE, ROUTE_NETWORK_LINE, ROUTE_MASK_LINE, ROUTE_GATEWAY_NONE_LINE})
        count += ReplaceLineText(text, std::string(line) + CRLF, "");
    return count;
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
