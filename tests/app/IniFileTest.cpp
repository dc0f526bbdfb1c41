/*
 * Pins down how INI text is searched, cut to a buffer size, decoded and read from disk. A table of
 * cases runs through both lookup functions, the one that reports a missing value as nullopt and
 * the one that gives a default instead. The remaining tests cover the cut of the default, lookups
 * by path, UTF-16 with its mark, input that is refused wholly or line by line, and the size limit.
 * Those that need files write them into a temporary folder of their own.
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
    // Counts a terminator too, so a value is cut to one character less: 50 leaves 49.
    std::size_t bufferSize;
    std::optional<std::string> expected; // nullopt: not found
};

// Each is longer than the buffer it is tried with, 50 and 2048. They must stay above kCases, which
// copies them while the globals are initialised in order of definition.
const std::string k60(60, 'a');
const std::string k3000(3000, 'b');

// Texts with a NUL inside are built with an explicit length, as a plain literal would end at the
// NUL. In the case where quotes go before the cut, cutting first would leave the opening quote and
// 48 letters instead of 49 letters.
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
    // Line ends as people's editors leave them.
    {"line-end conversion done twice", "[Generale]\r\r\nLingua=ENG\r\r\n", "Generale", "Lingua",
     50, "ENG"},
    {"CR alone ends a line", "[S]\rK=v\rL=w\r", "S", "L", 2048, "w"},
    {"CR inside a value ends the line", "[S]\nK=a\rb=c\n", "S", "K", 2048, "a"},
    {"a line holding NUL is not used", std::string("[S]\nK=a\0b\nK=c\n", 15), "S", "K", 2048, "c"},
    {"a section line holding NUL is not one", std::string("[S]\n[T\0]\nK=v\n", 14), "S", "K", 2048,
     "v"},
};

// GoogleTest finds this by the argument's type and names the case in a failure, instead of
// printing the bytes of the struct.
void PrintTo(const IniCase& c, std::ostream* out) {
    *out << c.name;
}

class IniCases : public testing::TestWithParam<IniCase> {};

TEST_P(IniCases, FindsValue) {
    const IniCase& c = GetParam();
    EXPECT_EQ(IniFindStringInText(c.text, c.section, c.key, c.bufferSize), c.expected);
    // The expected default is cut like a value. Every bufferSize in the table is at least 1; with
    // 0 the subtraction would wrap round and the whole default would be expected.
    EXPECT_EQ(IniGetStringFromText(c.text, c.section, c.key, "dflt", c.bufferSize),
              c.expected.value_or(std::string("dflt").substr(0, c.bufferSize - 1)));
}

INSTANTIATE_TEST_SUITE_P(Profile, IniCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IniCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores and wants
                             // each name once, so CR LF becomes CR_LF and two case names must
                             // differ in more than punctuation. The cast keeps a negative char
                             // away from isalnum.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Size 4 leaves room for three characters, and size 0 gives an empty text rather than wrapping
// round to a huge length.
TEST(IniFile, DefaultIsCutToTheBuffer) {
    EXPECT_EQ(IniGetStringFromText("", "S", "K", "ITALIANO", 4), "ITA");
    EXPECT_EQ(IniGetStringFromText("", "S", "K", "ITA", 0), "");
}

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

// What a Windows editor's "Unicode" choice writes: UTF-16 with its mark.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        // U+00E9 is written as 00 E9 in big-endian order and as E9 00 in little-endian order.
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

TEST(IniFile, DecodesUtf16WithItsMark) {
    // The three special characters take two, three and four bytes in UTF-8, and the last is a
    // surrogate pair in UTF-16, so together with the plain letters every UTF-8 length is met.
    const std::u16string text = u"[Generale]\r\nLingua=ENG\r\n[ENG]\r\nIDS_A=Caf\u00E9 \u20AC \U0001F600\r\n";
    for (bool bigEndian : {false, true}) {
        const INI_FILE_TEXT file = IniDecodeText(Utf16(text, bigEndian));
        EXPECT_TRUE(file.bUsable);
        EXPECT_EQ(file.problem.English(), "");
        EXPECT_EQ(IniFindStringInText(file.strText, "Generale", "Lingua"), "ENG");
        EXPECT_EQ(IniFindStringInText(file.strText, "ENG", "IDS_A"),
                  "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    }
}

TEST(IniFile, RefusesWhatItCannotUseAndSaysWhere) {
    // A NUL costs only its line, and of the two such lines in the second case the first is named,
    // while broken UTF-16 costs the whole text. The literal for the odd length is given without a
    // size, so it ends at its first NUL, after three bytes.
    const struct {
        std::string bytes;
        bool usable;
        const char* problem;
    } cases[] = {
        {"[S]\r\nK=v\r\n", true, ""},
        {std::string("[S]\r\nK=v\r\nL=a\0\r\nM=\0\r\n", 21), true,
         "line 3 holds a NUL byte and is not used"},
        {"\xFF\xFE[\0S\0]", false, "it is marked as UTF-16 but is not valid UTF-16"}, // odd length
        {std::string("\xFF\xFE\x00\xDC", 4), false,
         "it is marked as UTF-16 but is not valid UTF-16"}, // a lone low surrogate
        {std::string("\xFE\xFF\xD8\x00\x00\x41", 6), false,
         "it is marked as UTF-16 but is not valid UTF-16"}, // a high one without its pair
        // Saved as UTF-16 without the mark: NUL in every other byte.
        {std::string("[\0S\0]\0", 6), true, "line 1 holds a NUL byte and is not used"},
    };
    for (const auto& c : cases) {
        const INI_FILE_TEXT file = IniDecodeText(c.bytes);
        EXPECT_TRUE(file.bExists);
        EXPECT_EQ(file.bUsable, c.usable) << testing::PrintToString(c.bytes);
        EXPECT_EQ(file.problem.English(), c.problem) << testing::PrintToString(c.bytes);
    }
}

TEST(IniFile, FileReadsAreBounded) {
    TempFolder dir;
    // The limit itself is still accepted; one byte more is refused and yields no text.
    const INI_FILE_TEXT fits = IniReadFile(dir.Write("fits.ini", std::string(INI_FILE_MAX_BYTES, ';')));
    EXPECT_TRUE(fits.bUsable);
    EXPECT_EQ(fits.strText.size(), INI_FILE_MAX_BYTES);
    const INI_FILE_TEXT large =
        IniReadFile(dir.Write("large.ini", std::string(INI_FILE_MAX_BYTES + 1, ';')));
    EXPECT_TRUE(large.bExists);
    EXPECT_FALSE(large.bUsable);
    EXPECT_EQ(large.strText, "");
    EXPECT_EQ(large.problem.English(), "it is larger than 1 MiB");

    const INI_FILE_TEXT folder = IniReadFile(dir.Path());
    EXPECT_FALSE(folder.bUsable);
    EXPECT_EQ(folder.problem.English(), "it is a folder");
    // A missing file is told by bExists alone; no problem text goes with it.
    const INI_FILE_TEXT missing = IniReadFile(dir.Path() + "/missing.ini");
    EXPECT_FALSE(missing.bExists);
    EXPECT_EQ(missing.problem.English(), "");
}

} // namespace
