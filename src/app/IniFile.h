#pragma once
#include "app/TextTemplate.h"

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
// line belongs to the value. LF, CR LF and a lone CR all end a line (a line-end
// conversion done twice leaves "\r\r\n", old files end lines with CR alone),
// and a line holding a NUL byte is not used.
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

// Larger files are no profile files of ours (the language file is 35 KiB).
inline constexpr std::size_t INI_FILE_MAX_BYTES = 1024 * 1024;

// A profile file as the lookups above read it.
struct INI_FILE_TEXT {
    bool bExists = false; // something is there (problem may still refuse it)
    bool bUsable = false; // strText holds the file
    std::string strText;  // UTF-8: a file with a UTF-16 byte-order mark is decoded
    // What of the file cannot be used, empty when all of it can: why the
    // whole file is refused, or the first line that is left out.
    KEYED_TEXT problem;
};

// A profile file that cannot be used (whole or in part), and why.
struct FILE_PROBLEM {
    std::string strPath;
    KEYED_TEXT why;
};

// Only a regular file of at most INI_FILE_MAX_BYTES is read: a FIFO or device
// is refused without blocking.
INI_FILE_TEXT IniReadFile(const std::string& path);
// The same decoding over bytes already read.
INI_FILE_TEXT IniDecodeText(std::string bytes);

// The whole file as IniReadFile reads it; nullopt when it cannot be used.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Whether the text has a section of that name (ASCII case ignored).
bool IniHasSection(std::string_view text, std::string_view section);
