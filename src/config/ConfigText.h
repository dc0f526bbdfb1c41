#pragma once
// The device configuration as text: reading values into a map and editing the
// text in place, so that everything the wizard does not know survives a round
// trip untouched. No file access here.
//
// Format: lines end with CR LF; the first line is "VERSION 1"; instance lines
// read "CREATE '<parent>' '<name>'"; assignments read "'<key>' = '<value>'".
// There is no escape: a value can hold neither an apostrophe nor CR or LF.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using ConfigMap = std::unordered_map<std::string, std::string>;

inline constexpr const char* CFG_GATEWAY_KEY = "|net|route|Default Route|gateway";

// The text of a file's bytes: everything before the first NUL byte.
std::string ConfigTextFromBytes(const char* data, std::size_t size);
// Where that text ends: the offset of the first NUL byte, else size.
std::size_t ConfigTextLength(const char* data, std::size_t size);

// True when the text starts with exactly "VERSION " (upper case, one blank).
bool HasVersionHeader(const std::string& text);

// Every piece of text followed by CR LF, in order, is a line. A final piece
// without CR LF is not a line. The version header is the caller's business.
// Each line goes into the map with its apostrophes dropped: the key before
// the first '=' less one character, the value from the second character
// after it. A line without '=' is ignored; a repeated key keeps its last
// value. With keep, only the keys it accepts are stored.
ConfigMap ParseConfigText(std::string_view text, bool (*keep)(std::string_view key) = nullptr);

// The assignments of ParseConfigText in the order of the text: a repeated
// key stands at its first place with its last value.
std::vector<std::pair<std::string, std::string>> ParseConfigTextInOrder(std::string_view text);

// Where the first assignment of key stands: the offset of the key's first
// character, found only where a key can stand (at the start of the text or
// right after a CR or LF, or right after an apostrophe that stands there) and
// followed by an apostrophe; npos when there is none.
std::size_t FindConfigKey(std::string_view text, std::string_view key);

// FindConfigKey for each of count keys in one pass over the text: offsets[i]
// for keys[i]. The keys hold no apostrophe, CR or LF.
void FindConfigKeys(std::string_view text, const std::string_view* keys, std::size_t count,
                    std::size_t* offsets);

// ParseConfigText (into map) and FindConfigKeys in one walk, for a text whose
// every CR and LF stands in a CR LF pair: false for any other text, with map
// and offsets then incomplete.
bool ParseConfigTextAndKeys(std::string_view text, bool (*keep)(std::string_view key),
                            ConfigMap& map, const std::string_view* keys, std::size_t count,
                            std::size_t* offsets);

// Replaces the quoted value of the first assignment of key (FindConfigKey):
// the text between the next two apostrophes from two characters past the
// key's closing apostrophe, with no CR or LF from the key to the closing
// apostrophe, so an edit never crosses a line end. Nothing else in the
// text moves. When the key or either apostrophe is not there the text stays
// as it is, except for a missing gateway key, whose four-line default-route
// block is appended at the very end.
void SetConfigValue(std::string& text, const std::string& key, const std::string& value);

// The value edit of SetConfigValue for a key of keySize characters that
// stands at pos (as FindConfigKey found it): by how much the text grew (0
// also when the line holds no quoted value). Bytes before the value's closing
// apostrophe keep their offsets.
std::ptrdiff_t SetConfigValueAt(std::string& text, std::size_t pos, std::size_t keySize,
                                const std::string& value);

// Appends the four default-route lines with gateway; the offset of the
// gateway key in the text.
std::size_t AppendDefaultRoute(std::string& text, const std::string& gateway);

// Replaces every occurrence of the exact text from by to; how many there were.
std::size_t ReplaceLineText(std::string& text, const std::string& from, const std::string& to);

// Removes every occurrence of the four default-route lines (with their CR LF)
// whose network, mask and gateway are 0.0.0.0; how many lines went.
std::size_t RemoveDefaultRouteLines(std::string& text);

// The 32 lines of a fresh configuration, each ending with CR LF.
std::string BuildDefaultConfigText(const std::string& systemName, const std::string& location,
                                   const std::string& contact, const std::string& snmpCommunity);
