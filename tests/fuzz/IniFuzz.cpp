// The profile (INI) reader and the language-file lookup built on it.
// Properties: a value is cut to the caller's buffer and never holds a line
// feed; what follows a text cannot change a value found in it; a section
// added at the end is found whatever text precedes it; the file lookup and
// the language lookup agree with the text lookup.
//
// Input: the section (a length byte and bytes), the key (the same), a buffer
// size byte, then the text.
#include "FuzzInput.h"

#include "app/IniFile.h"
#include "app/Language.h"

#include <cctype>

namespace {

bool ContainsNoCase(const std::string& text, const std::string& word) {
    const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                                [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    return it != text.end();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::string section = in.Short(), key = in.Short();
    const std::size_t buffer = in.Byte();
    const std::string text = in.Rest();

    const auto found = IniFindStringInText(text, section, key, buffer);
    if (found) {
        FUZZ_CHECK(found->size() + 1 <= std::max<std::size_t>(buffer, 1));
        FUZZ_CHECK(found->find_first_of(std::string("\n\r\0", 3)) == std::string::npos);
    }
    FUZZ_CHECK(IniGetStringFromText(text, section, key, "fallback", buffer) ==
               (found ? *found : std::string("fallback").substr(0, buffer ? buffer - 1 : 0)));

    const std::string other = "zz-other-section";
    if (!ContainsNoCase(section, other))
        FUZZ_CHECK(IniFindStringInText(text + "\n[" + other + "]\nzz=1\n", section, key, buffer) ==
                   found);
    const std::string own = "ipbfuzzsection";
    if (!ContainsNoCase(text, own))
        FUZZ_CHECK(IniFindStringInText(text + "\n[" + own + "]\n ipbkey = \" v a l \"\n", own,
                                       "IPBKEY") == " v a l ");

    // The same through a file (a UTF-16 one decoded first), and as the
    // language lookup reads it.
    const std::string file = FuzzScratchDir() + "/texts.lang";
    FuzzWriteFile(file, text);
    const INI_FILE_TEXT decoded = IniDecodeText(text);
    FUZZ_CHECK(decoded.bUsable || decoded.strText.empty());
    FUZZ_CHECK(IniFindString(file, section, key, buffer) ==
               (decoded.bUsable ? IniFindStringInText(decoded.strText, section, key, buffer)
                                : std::nullopt));
    CLanguage language(file);
    language.m_bFatalIfMissing = false;
    const std::string chosen =
        IniGetStringFromText(decoded.strText, "Generale", "Lingua", "ITA", 50);
    const std::string expected =
        chosen.empty()
            ? std::string()
            : Replaced(IniGetStringFromText(decoded.strText, chosen, key, "", 2048), "\\n", "\n");
    const std::string got = language.GetString(key);
    FUZZ_CHECK(got == expected && got.size() <= 2047);
    return 0;
}
