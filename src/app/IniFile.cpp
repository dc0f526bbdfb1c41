/*
 * Looks up one key by scanning the text line by line; no parsed form is kept between calls. The
 * file variants load the whole file and then run the same scan, so files and texts follow the same
 * rules. An absent section or key travels up as nullopt, and only IniGetStringFromText and
 * IniGetString turn it into the default.
 */
#include "app/IniFile.h"

#include <fstream>
#include <sstream>

namespace {

// The result is a view into s, so it must not outlive the text behind it. Blanks alone give an
// empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string CutToBuffer(std::string_view value, std::size_t bufferSize) {
    // Zero is handled apart because bufferSize - 1 would wrap to the largest size and let the
    // whole value through. A size of 50 keeps at most 49 characters.
    if (bufferSize == 0)
        return {};
    return std::string(value.substr(0, bufferSize - 1));
}

} // namespace

std::optional<std::string> IniFindStringInText(std::string_view text, std::string_view section,
                                               std::string_view key, std::size_t bufferSize) {
    constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
    // Left in place, the mark would join the first line and hide a section header there.
    if (text.substr(0, utf8Bom.size()) == utf8Bom)
        text.remove_prefix(utf8Bom.size());

    bool inSection = false;
    bool sectionSeen = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no line feed left, the rest is the last line and text becomes empty, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // A header without its closing bracket is skipped, and the section before it stays in
            // force.
            const auto close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;
            if (sectionSeen)
                break; // a later section of the same name is not searched
            // For "[Settings]" close is 9, so the 8 characters from index 1 are compared.
            inSection = EqualsNoCase(Trim(line.substr(1, close - 1)), section);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection)
            continue;
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !EqualsNoCase(Trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // The size test keeps a lone quote from counting as both ends. Blanks inside the quotes
        // survive, as trimming came before.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return CutToBuffer(value, bufferSize);
    }
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file sets the fail bit on content, not on in, so it returns an empty string and not
    // nullopt.
    if (in.bad())
        return std::nullopt;
    return std::move(content).str();
}

std::optional<std::string> IniFindString(const std::string& path, std::string_view section,
                                         std::string_view key, std::size_t bufferSize) {
    const auto text = ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    return IniFindStringInText(*text, section, key, bufferSize);
}

std::string IniGetStringFromText(std::string_view text, std::string_view section,
                                 std::string_view key, std::string_view defaultValue,
                                 std::size_t bufferSize) {
    auto value = IniFindStringInText(text, section, key, bufferSize);
    // A key that is present but empty yields "", not the default.
    return value ? std::move(*value) : CutToBuffer(defaultValue, bufferSize);
}

std::string IniGetString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view defaultValue, std::size_t bufferSize) {
    auto value = IniFindString(path, section, key, bufferSize);
    return value ? std::move(*value) : CutToBuffer(defaultValue, bufferSize);
}
