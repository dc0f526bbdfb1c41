#include "app/IniFile.h"

#include "app/IniFilePlatform.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {

constexpr std::string_view INI_BLANKS = std::string_view(" \t\r", 3);

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(INI_BLANKS);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(INI_BLANKS);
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

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The next line of text, which it leaves behind; CR, LF and CR LF end a line.
std::string_view NextLine(std::string_view& text) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    return line;
}

// A UTF-16 text after its byte-order mark as UTF-8; false when it is not
// valid UTF-16 (an odd length, a lone surrogate).
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    if (bytes.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size())
                return false;
            const uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

KEYED_TEXT FileProblemText(int err) {
    switch (err) {
    case EINVAL:
        return {IDS_AVV_FILE_NON_REGOLARE, "it is not a regular file"};
    case EISDIR:
        return {IDS_AVV_FILE_CARTELLA, "it is a folder"};
    case EFBIG:
        return {IDS_AVV_FILE_TROPPO_GRANDE,
                "it is larger than %s MiB",
                {std::to_string(INI_FILE_MAX_BYTES / (1024 * 1024))}};
    case EACCES:
        return {IDS_AVV_FILE_ACCESSO_NEGATO, "it may not be read (permission denied)"};
    default:
        // The system's words are all there is for the rest.
        return {IDS_AVV_FILE_NON_LEGGIBILE,
                "it cannot be read (%s)",
                {std::error_code(err, std::generic_category()).message()}};
    }
}

} // namespace

INI_FILE_TEXT IniDecodeText(std::string bytes) {
    INI_FILE_TEXT file;
    file.bExists = true;
    const std::string_view view = bytes;
    const bool little = view.substr(0, 2) == "\xFF\xFE";
    if (little || view.substr(0, 2) == "\xFE\xFF") {
        if (!Utf16ToUtf8(view.substr(2), !little, file.strText)) {
            file.strText.clear();
            file.problem = {IDS_AVV_FILE_UTF16, "it is marked as UTF-16 but is not valid UTF-16"};
            return file;
        }
    } else {
        file.strText = std::move(bytes);
    }
    file.bUsable = true;
    std::string_view rest = file.strText;
    for (unsigned line = 1; !rest.empty(); ++line) {
        // A CR LF pair counts as one line end.
        if (NextLine(rest).find('\0') != std::string_view::npos) {
            file.problem = {IDS_AVV_FILE_RIGA_NUL,
                            "line %s holds a NUL byte and is not used",
                            {std::to_string(line)}};
            break;
        }
    }
    return file;
}

namespace {

// The bytes of the regular file at path when it holds at most maxBytes; false
// with errno in err otherwise (EFBIG for a larger one).
bool ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                            int& err) {
    bytes.clear();
    CProfileReadFile file;
    unsigned long long size = 0;
    if (!file.Open(path, size, err))
        return false;
    if (size > maxBytes) {
        err = EFBIG;
        return false;
    }
    // Room for one byte more than the size: a file that grows while read gets
    // more room, up to one byte beyond the bound, which refuses it.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    while (have <= maxBytes) {
        if (have == bytes.size())
            bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
        const long long got = file.Read(bytes.data() + have, bytes.size() - have, err);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    if (have > maxBytes) {
        bytes.clear();
        err = EFBIG;
        return false;
    }
    return true;
}

} // namespace

INI_FILE_TEXT IniReadFile(const std::string& path) {
    std::string bytes;
    int err = ENOENT;
    if (path.empty() || !ReadBoundedRegularFile(path, INI_FILE_MAX_BYTES, bytes, err)) {
        INI_FILE_TEXT file;
        file.bExists = err != ENOENT;
        if (file.bExists)
            file.problem = FileProblemText(err);
        return file;
    }
    return IniDecodeText(std::move(bytes));
}

bool IniHasSection(std::string_view text, std::string_view section) {
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());
    while (!text.empty()) {
        const std::string_view line = Trim(NextLine(text));
        if (line.empty() || line.front() != '[' || line.find('\0') != std::string_view::npos)
            continue;
        const auto close = line.rfind(']');
        if (close != std::string_view::npos &&
            EqualsNoCase(Trim(line.substr(1, close - 1)), section))
            return true;
    }
    return false;
}

std::optional<std::string> IniFindStringInText(std::string_view text, std::string_view section,
                                               std::string_view key, std::size_t bufferSize) {
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());

    bool inSection = false;
    bool sectionSeen = false;
    while (!text.empty()) {
        std::string_view line = Trim(NextLine(text));
        if (line.empty() || line.front() == ';' || line.find('\0') != std::string_view::npos)
            continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;
            if (sectionSeen)
                break; // a later section of the same name is not searched
            inSection = EqualsNoCase(Trim(line.substr(1, close - 1)), section);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection)
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !EqualsNoCase(Trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return CutToBuffer(value, bufferSize);
    }
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    INI_FILE_TEXT file = IniReadFile(path);
    if (!file.bUsable)
        return std::nullopt;
    return std::move(file.strText);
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
