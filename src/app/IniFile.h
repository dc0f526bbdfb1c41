#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Profile (INI) files read as the Windows profile functions read them:
// "[section]" lines, then "key=value" lines; section and key names match
// without regard to case (ASCII); blanks around names and values are dropped
// and one pair of double quotes enclosing a value is removed. Only the first
// section of a given name is searched, and in it the first matching key.
// Lines whose first non-blank character is ';' are comments; a ';' later in a
// line belongs to the value. CR LF and LF line ends are both accepted.
//
// bufferSize is the caller's buffer in characters, terminator included, as the
// profile functions take it: a value is cut to bufferSize - 1 characters.

// Buffer of a text lookup: 2047 characters at most.
inline constexpr std::size_t INI_TEXT_BUFFER = 2048;

// The value of key in section of an INI text, or nullopt when the section or
// the key is not there.
std::optional<std::string> IniFindStringInText(std::string_view text, std::string_view section,
                                               std::string_view key,
                                               std::size_t bufferSize = INI_TEXT_BUFFER);

// The same over a file; nullopt also when the file cannot be read.
std::optional<std::string> IniFindString(const std::string& path, std::string_view section,
                                         std::string_view key,
                                         std::size_t bufferSize = INI_TEXT_BUFFER);

// As above, with defaultValue (cut to the same size) when nothing is found.
std::string IniGetStringFromText(std::string_view text, std::string_view section,
                                 std::string_view key, std::string_view defaultValue,
                                 std::size_t bufferSize = INI_TEXT_BUFFER);
std::string IniGetString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view defaultValue, std::size_t bufferSize = INI_TEXT_BUFFER);

// The whole file as bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);
