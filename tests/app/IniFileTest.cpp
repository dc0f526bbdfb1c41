/*
 * Fixes the rules for reading one value from an INI text or file: how names are matched, what is
 * trimmed, and where the value is cut. A table drives both the lookup that reports "not found" and
 * the one that returns a default, so the two are held to the same rules. Separate tests cover the
 * cutting of the default and the reading of real files.
 */
#include "app/IniFile.h"
#include "TempFolder.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

struct IniCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    // Counts a terminating zero, as a C buffer would, so at most bufferSize - 1 characters come
    // back.
    std::size_t bufferSize;
    std::optional<std::string> expected; // nullopt: not found
};

// Longer than the buffers of 50 and 2048 used below, so the cut is sure to show.
const std::string k60(60, 'a');
const std::string k3000(3000, 'b');

// The value is trimmed first, then loses one pair of double quotes, then is cut: 60 quoted letters
// with a buffer of 50 give 49 letters and no quote. A section ends at the next header and a later
// one of the same name is not searched, so B in the second [s] is not found. An empty value counts
// as found, unlike a line without an equals sign.
const IniCase kCases[] = {
    {"plain", "[S]\nK=v\n", "S", "K", 2048, "v"},
    {"names ignore case, value keeps it", "[generale]\nLINGUA=EnG\n", "Generale", "Lingua", 50,
     "EnG"},
    {"blanks around names and value", "  [ S ]  \n\t K \t=  v  w \t\n", "S", "K", 2048, "v  w"},
    {"blanks inside a key name", "[S]\nMy Key = v\n", "S", "my key", 2048, "v"},
    {"CR LF", "[S]\r\nK=v\r\nL=w\r\n", "S", "K", 2048, "v"},
    {"last line without line end", "[S]\nK=v", "S", "K", 2048, "v"},
    {"quotes removed after trimming", "[S]\nK = \"  in side  \" \n", "S", "K", 2048, "  in side  "},
    {"only one pair of quotes", "[S]\nK=\"\"x\"\"\n", "S", "K", 2048, "\"x\""},
    {"unbalanced quote kept", "[S]\nK=\"abc\n", "S", "K", 2048, "\"abc"},
    {"lone quote kept", "[S]\nK=\"\n", "S", "K", 2048, "\""},
    {"single quotes kept", "[S]\nK='abc'\n", "S", "K", 2048, "'abc'"},
    {"empty quotes give empty", "[S]\nK=\"\"\n", "S", "K", 2048, ""},
    {"empty value is found", "[S]\nK=\n", "S", "K", 2048, ""},
    {"comment line skipped", "[S]\n;K=no\n  ; K=no\nK=yes\n", "S", "K", 2048, "yes"},
    {"semicolon inside a value kept", "[S]\nK=a; b\n", "S", "K", 2048, "a; b"},
    {"equals sign inside a value kept", "[S]\nK=a=b\n", "S", "K", 2048, "a=b"},
    {"first of two equal keys", "[S]\nK=1\nk=2\n", "S", "K", 2048, "1"},
    {"only the first section of a name", "[S]\nA=1\n[T]\nB=0\n[s]\nB=2\n", "S", "B", 2048,
     std::nullopt},
    {"key of another section", "[S]\nA=1\n[T]\nK=2\n", "S", "K", 2048, std::nullopt},
    {"key before any section", "K=1\n[S]\nA=1\n", "S", "K", 2048, std::nullopt},
    {"line without equals sign", "[S]\nK\n", "S", "K", 2048, std::nullopt},
    {"missing section", "[S]\nK=1\n", "T", "K", 2048, std::nullopt},
    {"missing key", "[S]\nK=1\n", "S", "L", 2048, std::nullopt},
    {"section name is a prefix", "[Sez]\nK=1\n", "S", "K", 2048, std::nullopt},
    {"key name is a prefix", "[S]\nKey=1\n", "S", "K", 2048, std::nullopt},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", 2048, "v"},
    {"empty text", "", "S", "K", 2048, std::nullopt},
    {"buffer of 50 gives 49", "[S]\nK=" + k60 + "\n", "S", "K", 50, std::string(49, 'a')},
    {"buffer of 2048 gives 2047", "[S]\nK=" + k3000 + "\n", "S", "K", 2048, std::string(2047, 'b')},
    {"quotes go before the cut", "[S]\nK=\"" + k60 + "\"\n", "S", "K", 50, std::string(49, 'a')},
    {"value that just fits", "[S]\nK=" + std::string(49, 'c') + "\n", "S", "K", 50,
     std::string(49, 'c')},
    {"buffer of 1 gives empty", "[S]\nK=v\n", "S", "K", 1, ""},
};

// GoogleTest finds this by argument type and prints the case name in failures; it has to stay in
// the namespace of IniCase.
void PrintTo(const IniCase& c, std::ostream* out) {
    *out << c.name;
}

class IniCases : public testing::TestWithParam<IniCase> {};

TEST_P(IniCases, FindsValue) {
    const IniCase& c = GetParam();
    EXPECT_EQ(IniFindStringInText(c.text, c.section, c.key, c.bufferSize), c.expected);
    // The default obeys the same limit: with a buffer of 1 it would be cut to nothing. Table cases
    // need a bufferSize of at least 1, since 0 - 1 wraps round in the unsigned type and the
    // expected default would stay whole.
    EXPECT_EQ(IniGetStringFromText(c.text, c.section, c.key, "dflt", c.bufferSize),
              c.expected.value_or(std::string("dflt").substr(0, c.bufferSize - 1)));
}

// GoogleTest accepts letters, digits and underscores in these names, so other characters become
// '_': "CR LF" turns into CR_LF. Two case names that differ just in such characters would collide.
INSTANTIATE_TEST_SUITE_P(Profile, IniCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IniCase>& info) {
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(IniFile, DefaultIsCutToTheBuffer) {
    // A buffer of 4 leaves room for three characters. Size 0 must give an empty string too,
    // without wrapping round.
    EXPECT_EQ(IniGetStringFromText("", "S", "K", "ITALIANO", 4), "ITA");
    EXPECT_EQ(IniGetStringFromText("", "S", "K", "ITA", 0), "");
}

// Unreadable paths behave like an empty text: no value from the find function, the default from
// the other. The last check passes a folder instead of a file and expects the same.
TEST(IniFile, ReadsFilesAndTreatsAMissingFileAsEmpty) {
    TempFolder dir;
    const std::string path = dir.Write("a.ini", "; settings\r\n[Generale]\r\nLingua = ENG \r\n");
    EXPECT_EQ(IniFindString(path, "GENERALE", "lingua", 50), "ENG");
    EXPECT_EQ(IniGetString(path, "Generale", "Other", "ITA", 50), "ITA");

    const std::string missing = dir.Path() + "/missing.ini";
    EXPECT_EQ(IniFindString(missing, "Generale", "Lingua", 50), std::nullopt);
    EXPECT_EQ(IniGetString(missing, "Generale", "Lingua", "ITA", 50), "ITA");
    EXPECT_EQ(IniGetString(dir.Path(), "Generale", "Lingua", "ITA", 50), "ITA");
}

} // namespace
