#pragma once
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

// The console program's own words in the language chosen for it, as the
// wizard's: the language file beside the program and its overrides
// (app/ConfigOverrides.h). Without the file, or without the key, the English
// text given.

// What of the language and settings files the program cannot use, told on
// standard error once a run, before its first text (CliText does it).
void CliTellStartupNotices();

// The text of key with its "%s" filled from values.
std::string CliText(const char* key, const char* english,
                    const std::vector<std::string>& values = {});

// A transfer's text in that language: the client's words for code that lead
// it (config/HttpRequest.h) translated, the details after them as they are.
std::string CliTransferText(int code, const std::string& text);

// The words for a code of the device error table (app/ErrorText.h) in that
// language; "" for a code the table does not know.
std::string CliErrorTableText(int code);

// The characters of a UTF-8 text, for columns of translated words.
std::size_t CliTextWidth(const std::string& text);

// The words for an error of a file operation in the run's language (errno
// values through ErrnoText, config/ConfigFile.h).
std::string CliErrorCodeText(const std::error_code& ec);
