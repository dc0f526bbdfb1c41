// Reading and in-place editing of the configuration text, on strings.
#include "config/ConfigText.h"
#include "ConfigLines.h"
#include "config/ConfigKey.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace {

// A case's description as a test name.
struct CaseName {
    // Written as a template so that one functor names the cases of both suites; it needs no more
    // of the parameter than a member called name. gtest takes letters, digits and underscores in a
    // test name and wants each name once per suite, so "key with blanks" becomes
    // "key_with_blanks", and two descriptions that differ in punctuation alone would clash.
    template <typename Info> std::string operator()(const Info& info) const {
        std::string n;
        // The cast matters for bytes above 127: where char is signed they would reach isalnum as
        // negative numbers, which is undefined.
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    }
};

// One lookup: text is parsed whole, then key is sought in the resulting map. The key is written as
// the parser stores it, without apostrophes.
struct ParseCase {
    const char* name;
    std::string text;
    std::string key;
    std::optional<std::string> value; // nullopt: key not in the map
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ParseCase.
// Without it a failing case would be printed as a dump of the object's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

// Tells a key that is missing from one that is present with an empty value; looking up with
// operator[] would blur the two, and would not compile on the const map.
TEST_P(ParseCases, ValueOfKey) {
    const ParseCase& c = GetParam();
    const ConfigMap map = ParseConfigText(c.text);
    const auto it = map.find(c.key);
    if (c.value) {
        // ASSERT rather than EXPECT, because the next line dereferences the iterator and must not
        // run when it is end().
        ASSERT_NE(it, map.end()) << c.name;
        EXPECT_EQ(it->second, *c.value) << c.name;
    } else {
        // The streamed text is evaluated only when the check fails, and then the iterator is not
        // end(), so reading second is valid there.
        EXPECT_EQ(it, map.end()) << c.name << " read as '" << it->second << "'";
    }
}

// The expected values follow from one rule: a line is what stands before a CR LF, its apostrophes
// are taken out, it is split at the first '=', and one character is dropped on each side of that
// sign. So '|x|y' = 'a=b = c' gives |x|y and "a=b = c", while '|key'='value' becomes |key=value
// and loses the y and the v, giving |ke and "alue". With a single letter on each side nothing is
// left, hence the empty key. A line without '=' gives no entry, and a later duplicate overwrites
// an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Config, ParseCases,
    ::testing::Values(
        ParseCase{"plain", Lines({"VERSION 1", "'|mngt|sysname' = 'Buffer'"}), "|mngt|sysname",
                  "Buffer"},
        ParseCase{"empty value", Lines({"VERSION 1", "'|mngt|password' = ''"}), "|mngt|password",
                  ""},
        ParseCase{"key with blanks",
                  Lines({"VERSION 1", "'|net|route|Default Route|gateway' = '10.0.0.1'"}),
                  "|net|route|Default Route|gateway", "10.0.0.1"},
        ParseCase{"equals sign inside the value", Lines({"VERSION 1", "'|x|y' = 'a=b = c'"}),
                  "|x|y", "a=b = c"},
        ParseCase{"blanks around the value beyond the first are kept",
                  Lines({"VERSION 1", "'|x|y' =   'v '"}), "|x|y", "  v "},
        ParseCase{"key twice reads the last", Lines({"VERSION 1", "'|k' = '1'", "'|k' = '2'"}),
                  "|k", "2"},
        ParseCase{"last line without CR LF is not read", "VERSION 1\r\n'|k' = 'v'", "|k",
                  std::nullopt},
        ParseCase{"bare LF line ends give no line", "VERSION 1\n'|k' = 'v'\n", "|k", std::nullopt},
        ParseCase{"bare LF inside a CR LF line stays in the value",
                  "VERSION 1\r\n'|a' = 'x'\n'|b' = 'y'\r\n", "|a", "x\n|b = y"},
        ParseCase{"no blanks around '=' gives a clipped key",
                  Lines({"VERSION 1", "'|key'='value'"}), "|ke", "alue"},
        ParseCase{"one-letter key and value without blanks read as the empty key",
                  Lines({"VERSION 1", "'a'='b'"}), "", ""},
        ParseCase{"line that is only '='", Lines({"VERSION 1", "="}), "", ""},
        ParseCase{"unknown keys are stored too", Lines({"VERSION 1", "'|zz|top' = 'q'"}), "|zz|top",
                  "q"},
        ParseCase{"CREATE line is not an assignment",
                  Lines({"VERSION 1", "CREATE '|net|snmp' '1'"}), "CREATE |net|snmp 1",
                  std::nullopt},
        ParseCase{"key comparison counts case", Lines({"VERSION 1", "'|MNGT|sysname' = 'x'"}),
                  "|mngt|sysname", std::nullopt}),
    CaseName());

TEST(ConfigText, TextEndsAtFirstNul) {
    // The array holds a NUL in its middle as well as the literal's own at the end. The apostrophe
    // after \0 ends the octal escape, so the escape stands for exactly one byte.
    const char bytes[] = "VERSION 1\r\n'|k' = 'v'\r\n\0'|j' = 'w'\r\n";
    // sizeof less one leaves out the literal's terminator but counts the embedded NUL and the line
    // after it. The length passed therefore reaches past the cut, and the function has to find the
    // NUL by itself.
    const std::string text = ConfigTextFromBytes(bytes, sizeof bytes - 1);
    EXPECT_EQ(text, "VERSION 1\r\n'|k' = 'v'\r\n");
    // Shows the effect for a reader of the map: an assignment after the NUL does not exist.
    EXPECT_EQ(ParseConfigText(text).count("|j"), 0u);
}

TEST(ConfigText, VersionHeader) {
    EXPECT_TRUE(HasVersionHeader("VERSION 1\r\n"));
    // The seven letters and one blank are all that is asked for; what follows, even nothing or
    // "xyz", is not looked at.
    EXPECT_TRUE(HasVersionHeader("VERSION "));
    EXPECT_TRUE(HasVersionHeader("VERSION xyz"));
    EXPECT_FALSE(HasVersionHeader("VERSION"));
    EXPECT_FALSE(HasVersionHeader("version 1\r\n"));
    // The separator has to be a blank; a tab is refused although it looks the same in an editor.
    EXPECT_FALSE(HasVersionHeader("VERSION\t1\r\n"));
    // A UTF-8 byte order mark shifts the word away from the start of the text, so the header is
    // refused. The last hex escape ends before the V, which is not a hex digit.
    EXPECT_FALSE(HasVersionHeader("\xEF\xBB\xBFVERSION 1\r\n"));
    EXPECT_FALSE(HasVersionHeader(" VERSION 1\r\n"));
    EXPECT_FALSE(HasVersionHeader(""));
}

// One edit: key is set to value in before, and the whole text must then equal after. Holding the
// full text rather than the changed line shows up damage to neighbouring lines and line ends too.
struct EditCase {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

// Has to stand beside EditCase for the same lookup reason as the overload for ParseCase.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditCases, TextAfterEdit) {
    const EditCase& c = GetParam();
    std::string text = c.before;
    // Works on a copy, since the edit is made in place and the parameter is const.
    SetConfigValue(text, c.key, c.value);
    EXPECT_EQ(text, c.after) << c.name;
}

// What an edit of the gateway key appends when the text has no gateway line. The gateway address
// is fixed in it, so the cases that expect this block must set that same address. The zero network
// and mask are what make the route the default one.
const std::string kRouteBlock =
    Lines({"CREATE '|net|route' 'Default Route'", "'|net|route|Default Route|network' = '0.0.0.0'",
           "'|net|route|Default Route|mask' = '0.0.0.0'",
           "'|net|route|Default Route|gateway' = '10.1.1.254'"});

// A key counts where it starts a line, with or without an opening apostrophe, and has an
// apostrophe right after it. Its value lies between the next two apostrophes, which must both
// stand on the same line; otherwise the text stays as it is. Of two equal keys the first is
// edited, whereas ParseConfigText returns the last. A missing key changes nothing, except the
// gateway, whose block is appended as it is: after "last" without a CR LF the text goes on as
// "lastCREATE ...".
INSTANTIATE_TEST_SUITE_P(
    Config, EditCases,
    ::testing::Values(
        EditCase{"value replaced, neighbours untouched",
                 Lines({"VERSION 1", "'|a' = 'x'", "'|mngt|sysname' = 'Old'", "odd line"}),
                 "|mngt|sysname", "New name",
                 Lines({"VERSION 1", "'|a' = 'x'", "'|mngt|sysname' = 'New name'", "odd line"})},
        EditCase{"empty value filled", Lines({"VERSION 1", "'|mngt|password' = ''"}),
                 "|mngt|password", "pw", Lines({"VERSION 1", "'|mngt|password' = 'pw'"})},
        EditCase{"value emptied", Lines({"VERSION 1", "'|net|mail|to' = 'a@b'"}), "|net|mail|to",
                 "", Lines({"VERSION 1", "'|net|mail|to' = ''"})},
        EditCase{"value with '=' replaced whole", Lines({"'|x' = 'a=b'", "'|y' = 'c'"}), "|x", "d",
                 Lines({"'|x' = 'd'", "'|y' = 'c'"})},
        EditCase{"key twice: the first occurrence changes", Lines({"'|k' = '1'", "'|k' = '2'"}),
                 "|k", "3", Lines({"'|k' = '3'", "'|k' = '2'"})},
        EditCase{"missing key leaves the text", Lines({"VERSION 1", "'|a' = 'x'"}), "|net|dns|dns2",
                 "1.2.3.4", Lines({"VERSION 1", "'|a' = 'x'"})},
        EditCase{"last line without CR LF edited in place", "VERSION 1\r\n'|k' = 'v'", "|k", "w",
                 "VERSION 1\r\n'|k' = 'w'"},
        EditCase{"missing gateway appends the route block", Lines({"VERSION 1", "'|a' = 'x'"}),
                 CFG_GATEWAY_KEY, "10.1.1.254", Lines({"VERSION 1", "'|a' = 'x'"}) + kRouteBlock},
        EditCase{"route block joins a last line without CR LF", "VERSION 1\r\nlast",
                 CFG_GATEWAY_KEY, "10.1.1.254", "VERSION 1\r\nlast" + kRouteBlock},
        EditCase{"existing gateway replaced in place",
                 Lines({"CREATE '|net|route' 'Default Route'",
                        "'|net|route|Default Route|gateway' = '1.1.1.1'", "tail"}),
                 CFG_GATEWAY_KEY, "2.2.2.2",
                 Lines({"CREATE '|net|route' 'Default Route'",
                        "'|net|route|Default Route|gateway' = '2.2.2.2'", "tail"})},
        EditCase{"key without a value at the end of the text", "VERSION 1\r\n'|k'", "|k", "v",
                 "VERSION 1\r\n'|k'"},
        EditCase{"a longer key ending in the key is not the key",
                 Lines({"'|x|mngt|password' = 'a'", "'|mngt|password' = 'b'"}), "|mngt|password",
                 "c", Lines({"'|x|mngt|password' = 'a'", "'|mngt|password' = 'c'"})},
        EditCase{"a value ending in a key name is not the key",
                 Lines({"'|mngt|location' = 'Lab |net|dns|dns1'", "'|mngt|contact' = 'a@b'",
                        "'|net|dns|dns1' = '0.0.0.0'"}),
                 "|net|dns|dns1", "192.0.2.53",
                 Lines({"'|mngt|location' = 'Lab |net|dns|dns1'", "'|mngt|contact' = 'a@b'",
                        "'|net|dns|dns1' = '192.0.2.53'"})},
        EditCase{"a key after an apostrophe inside a line is not the key",
                 Lines({"x '|k' = 'v'", "'|k' = 'w'"}), "|k", "z",
                 Lines({"x '|k' = 'v'", "'|k' = 'z'"})},
        EditCase{"a key without its opening apostrophe at a line start",
                 Lines({"VERSION 1", "|k' = 'v'"}), "|k", "w", Lines({"VERSION 1", "|k' = 'w'"})},
        EditCase{"a key at the start of a bare LF line", "VERSION 1\n'|k' = 'v'\n", "|k", "w",
                 "VERSION 1\n'|k' = 'w'\n"},
        EditCase{"other spacing: the value is between the next two apostrophes",
                 Lines({"'|k'   =   'v'"}), "|k", "w", Lines({"'|k'   =   'w'"})},
        EditCase{"a value without its closing quote is not edited",
                 Lines({"'|k' = 'v", "'|j' = 'w'"}), "|k", "x", Lines({"'|k' = 'v", "'|j' = 'w'"})},
        EditCase{"a value without apostrophes is not edited", Lines({"'|k' = v", "'|j' = 'w'"}),
                 "|k", "x", Lines({"'|k' = v", "'|j' = 'w'"})},
        EditCase{"a key that ends its line is not edited", Lines({"'|k'", "'|j' = 'w'"}), "|k", "x",
                 Lines({"'|k'", "'|j' = 'w'"})},
        EditCase{"a key whose blank is a line break is not edited", "'|k'\r'|j' = 'w'\r\n", "|k",
                 "x", "'|k'\r'|j' = 'w'\r\n"},
        EditCase{"a quote that opens past a bare LF is not taken", "'|k' =\n'v'\r\n", "|k", "x",
                 "'|k' =\n'v'\r\n"},
        EditCase{"a skipped first match does not hide a later one",
                 Lines({"'|a' = 'has |k' in it'", "'|k' = 'v'"}), "|k", "w",
                 Lines({"'|a' = 'has |k' in it'", "'|k' = 'w'"})}),
    CaseName());

// The many-key search takes a line to start after any CR or LF, as the
// single-key one does, and finds each key's first line.
TEST(ConfigText, FindConfigKeysLineStartsAfterAnyLineBreak) {
    // Each key meets another situation: |a after CR LF and again further on, |b after a lone CR,
    // |c after a lone LF, |d behind an x, |e without its opening apostrophe, and |f at the very
    // end with no value.
    const std::string text = "VERSION 1\r\n'|a' = '1'\r'|b' = '2'\n'|c' = '3'\r\n"
                             "x'|d' = '4'\r\n|e' = '5'\r\n\r\n'|a' = '6'\r\n'|f'";
    // |g does not occur in the text, and the empty key must not match at every line start.
    const std::string_view keys[] = {"|a", "|b", "|c", "|d", "|e", "|f", "|g", ""};
    // Left uninitialised, so the search has to write an entry for every key, the ones it does not
    // find included; the loop below reads them all.
    std::size_t offsets[std::size(keys)];
    FindConfigKeys(text, keys, std::size(keys), offsets);
    // Ties the many-key search to the single-key one, so the two cannot drift apart. The fixed
    // offsets after the loop guard against both being wrong in the same way.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(offsets[i], FindConfigKey(text, keys[i])) << keys[i];
    // find returns the first |a, so this would fail if the later line with '6' had overwritten the
    // offset.
    EXPECT_EQ(offsets[0], text.find("|a"));
    EXPECT_EQ(offsets[1], text.find("|b"));
    EXPECT_EQ(offsets[3], std::string::npos); // not at a line's start
    // A key is found even with no value behind it; whether there is a value to replace is a matter
    // for the edit.
    EXPECT_EQ(offsets[5], text.find("|f"));
}

// The one-walk load gives what the two walks give for a text of CR LF lines,
// and refuses any text with another line end, wherever it stands.
TEST(ConfigText, ParseConfigTextAndKeysAsTheTwoWalks) {
    const std::string_view keys[] = {"|a", "|b", "|c", "|d", "|e", ""};
    struct CASE {
        const char* text;
        bool crLfOnly;
    };
    // The refused texts put the stray line end in different places: a lone LF at the end, a lone
    // CR between lines, an LF as the first byte, a CR as the last byte, and a CR in front of a
    // proper CR LF. In the second text '|a=x' splits at its first '=', so the map gets the key "|"
    // with the value " = y", while the search finds no |a because no apostrophe follows it.
    const CASE cases[] = {
        {"VERSION 1\r\n'|a' = '1'\r\n|b' = '2'\r\nx'|c' = '3'\r\n\r\n'|a' = '4'\r\n'|d'", true},
        {"VERSION 1\r\n'|a=x' = 'y'\r\n'|e' = ''\r\n", true},
        {"", true},
        {"VERSION 1\r\n'|a' = '1'\n", false},
        {"VERSION 1\r\n'|a' = '1'\r'|b' = '2'\r\n", false},
        {"\nVERSION 1\r\n", false},
        {"VERSION 1\r\n'|d'\r", false},
        {"VERSION 1\r\n\r\r\n", false},
    };
    for (const CASE& c : cases) {
        // Starts with an entry that is in none of the texts. The comparison with a freshly parsed
        // map then also proves that old content does not survive a load.
        ConfigMap map{{"old", "x"}};
        std::size_t offsets[std::size(keys)];
        EXPECT_EQ(ParseConfigTextAndKeys(c.text, nullptr, map, keys, std::size(keys), offsets),
                  c.crLfOnly)
            << c.text;
        // After a refusal the contents of map and offsets are left open, so a caller must not use
        // them and has to fall back on the two separate walks.
        if (!c.crLfOnly)
            continue;
        EXPECT_EQ(map, ParseConfigText(c.text)) << c.text;
        std::size_t expected[std::size(keys)];
        FindConfigKeys(c.text, keys, std::size(keys), expected);
        for (std::size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(offsets[i], expected[i]) << c.text << " " << keys[i];
    }
}

TEST(ConfigText, FindConfigKeyOnlyWhereAKeyStands) {
    // |k occurs three times: at offset 20 inside the value of |a, at 25 as a key without its
    // opening apostrophe, and once more as a fully quoted key. The one at 20 is followed by an
    // apostrophe as well, so only its place within the line rules it out.
    const std::string text = "VERSION 1\r\n'|a' = 'x|k'\r\n|k' = ''\r\n'|k' = ''\r\n";
    EXPECT_EQ(FindConfigKey(text, "|k"), text.find("\r\n|k") + 2);
    // Nine characters of header, CR LF and the opening apostrophe make 12: the offset is that of
    // the key itself, not of its line.
    EXPECT_EQ(FindConfigKey(text, "|a"), 12u);
    EXPECT_EQ(FindConfigKey(text, "VERSION 1"), std::string::npos) << "no apostrophe after it";
    EXPECT_EQ(FindConfigKey(text, "|b"), std::string::npos);
    EXPECT_EQ(FindConfigKey(text, ""), std::string::npos);
}

// Each line of the route block is judged by itself. The network line holds a real address and
// stays, though the CREATE line, the mask and the gateway around it go, each together with its CR
// LF.
TEST(ConfigText, RemoveDefaultRouteTakesOnlyTheZeroLines) {
    std::string text = Lines({"VERSION 1", "CREATE '|net|route' 'Default Route'",
                              "'|net|route|Default Route|network' = '10.0.0.0'",
                              "'|net|route|Default Route|mask' = '0.0.0.0'",
                              "'|net|route|Default Route|gateway' = '0.0.0.0'", "tail"});
    RemoveDefaultRouteLines(text);
    EXPECT_EQ(text,
              Lines({"VERSION 1", "'|net|route|Default Route|network' = '10.0.0.0'", "tail"}));
}

TEST(ConfigText, RemoveDefaultRouteNeedsExactLines) {
    // Other spacing or a missing CR LF is not the line the wizard writes.
    const std::string original = "VERSION 1\r\nCREATE  '|net|route' 'Default Route'\r\n"
                                 "'|net|route|Default Route|gateway' = '0.0.0.0'";
    // The original is kept apart because the removal works in place; the comparison needs the
    // untouched text.
    std::string text = original;
    RemoveDefaultRouteLines(text);
    EXPECT_EQ(text, original);
}

TEST(ConfigText, ReplaceLineTextEveryOccurrence) {
    // Matches are taken from left to right without overlap, so "aaaa" with "aa" to "b" gives "bb".
    // The replacements include longer, shorter and empty ones, because each shifts the rest of the
    // text differently. A match need not fill a line, as "xx-yy-xx" shows.
    const struct {
        std::string text, from, to, after;
    } cases[] = {
        {"a raw\r\nb\r\na raw\r\n", "a raw", "a DAP", "a DAP\r\nb\r\na DAP\r\n"},
        {"xx-yy-xx", "xx", "", "-yy-"},
        {"xx-yy-xx", "xx", "zzz", "zzz-yy-zzz"},
        {"aaaa", "aa", "b", "bb"},
        {"no match", "zz", "q", "no match"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ReplaceLineText(text, c.from, c.to);
        EXPECT_EQ(text, c.after) << c.text << ": " << c.from << " -> " << c.to;
    }
}

TEST(ConfigText, DefaultFileIsTheFixedThirtyTwoLines) {
    // Compared byte for byte, so order, spacing and line ends are part of the contract. There is
    // no route line among them, which means that the first gateway set in a default text goes
    // through the appending branch of SetConfigValue.
    const std::string expected = "VERSION 1\r\n"
                                 "'|mngt|password' = ''\r\n"
                                 "'|mngt|sysname' = 'Name X'\r\n"
                                 "'|mngt|location' = 'Place Y'\r\n"
                                 "'|mngt|contact' = 'who@example.org'\r\n"
                                 "'|net|ether|eth0|ip' = '0.0.0.0'\r\n"
                                 "'|net|ether|eth0|netmask' = '255.255.255.0'\r\n"
                                 "'|net|ether|eth0|netlink' = 'autoselect'\r\n"
                                 "'|net|dns|dns1' = '0.0.0.0'\r\n"
                                 "'|net|dns|dns2' = '0.0.0.0'\r\n"
                                 "'|net|dns|dns3' = '0.0.0.0'\r\n"
                                 "CREATE '|net|snmp' '1'\r\n"
                                 "'|net|snmp|1|mngr' = '255.255.255.255'\r\n"
                                 "'|net|snmp|1|community' = 'vernal'\r\n"
                                 "'|net|snmp|1|access' = 'read only'\r\n"
                                 "'|net|snmp|1|trap' = 'disabled'\r\n"
                                 "'|net|mail|server' = ''\r\n"
                                 "'|net|mail|host' = ''\r\n"
                                 "'|net|mail|from' = ''\r\n"
                                 "'|net|mail|to' = ''\r\n"
                                 "'|serial|com1|databit' = '8'\r\n"
                                 "'|serial|com1|stopbit' = '1'\r\n"
                                 "'|serial|com1|speed' = '9600'\r\n"
                                 "'|serial|com1|parity' = 'none'\r\n"
                                 "'|serial|com1|flow' = 'hardware'\r\n"
                                 "'|serial|com1|type' = 'rs232'\r\n"
                                 "'|serial|com1|protocol' = 'raw'\r\n"
                                 "CREATE '|apps|tcpbuffer' 'Default'\r\n"
                                 "'|apps|tcpbuffer|Default|localport' = '5000'\r\n"
                                 "'|apps|tcpbuffer|Default|interface' = 'com1'\r\n"
                                 "'|apps|tcpbuffer|Default|proto' = 'DAP'\r\n"
                                 "'|apps|tcpbuffer|Default|email' = ''\r\n";
    // The four arguments differ from one another, so swapping any two, such as the contact and the
    // community, would fail.
    EXPECT_EQ(BuildDefaultConfigText("Name X", "Place Y", "who@example.org", "vernal"), expected);
}

TEST(ConfigText, TruncatedLineIsEditedWholeOrNotAtAll) {
    // Every cut of a line, as a file broken off by a failed transfer ends.
    const std::string line = "'|net|mail|to' = 'a@b'";
    // Runs up to and including the full length: 0 leaves just the header, and 22 is the one length
    // at which the edit must happen, although no CR LF follows.
    for (std::size_t n = 0; n <= line.size(); ++n) {
        std::string text = "VERSION 1\r\n" + line.substr(0, n);
        const std::string before = text;
        SetConfigValue(text, "|net|mail|to", "ops@example.org");
        EXPECT_EQ(text,
                  n == line.size() ? "VERSION 1\r\n'|net|mail|to' = 'ops@example.org'" : before)
            << "cut after " << n << " characters";
    }
}

// Pins the number of each key as well as its name, so reordering the constants or the names alone
// is noticed.
TEST(ConfigText, KeyTable) {
    const struct {
        int key;
        int index;
        const char* name;
    } table[] = {
        {CFG_PASSWORD, 0, "|mngt|password"},
        {CFG_SYSNAME, 1, "|mngt|sysname"},
        {CFG_LOCATION, 2, "|mngt|location"},
        {CFG_IP, 3, "|net|ether|eth0|ip"},
        {CFG_NETMASK, 4, "|net|ether|eth0|netmask"},
        {CFG_GATEWAY, 5, "|net|route|Default Route|gateway"},
        {CFG_DNS1, 6, "|net|dns|dns1"},
        {CFG_DNS2, 7, "|net|dns|dns2"},
        {CFG_DNS3, 8, "|net|dns|dns3"},
        {CFG_MAIL_SERVER, 9, "|net|mail|server"},
        {CFG_MAIL_HOST, 10, "|net|mail|host"},
        {CFG_MAIL_FROM, 11, "|net|mail|from"},
        {CFG_MAIL_TO, 12, "|net|mail|to"},
        {CFG_DATABIT, 13, "|serial|com1|databit"},
        {CFG_STOPBIT, 14, "|serial|com1|stopbit"},
        {CFG_SPEED, 15, "|serial|com1|speed"},
        {CFG_PARITY, 16, "|serial|com1|parity"},
        {CFG_FLOW, 17, "|serial|com1|flow"},
    };
    // Adding a key without a row here stops the build, so the table cannot fall behind the
    // constants.
    static_assert(sizeof table / sizeof table[0] == CFG_KEY_COUNT);
    for (const auto& row : table) {
        EXPECT_EQ(row.key, row.index) << row.name;
        EXPECT_STREQ(GetConfigKeyName(row.index), row.name) << "index " << row.index;
    }
    // One below the first index and one past the last. EXPECT_STREQ tells a null pointer from an
    // empty string, so callers can rely on getting a string they can read.
    EXPECT_STREQ(GetConfigKeyName(-1), "");
    EXPECT_STREQ(GetConfigKeyName(CFG_KEY_COUNT), "");
}

} // namespace
