#pragma once
#include <string>
#include <vector>

// The console program's own words in the language chosen for it, as the
// wizard's: the language file beside the program and its overrides
// (app/ConfigOverrides.h). Without the file, or without the key, the English
// text given.

// The text of key with its "%s" filled from values.
std::string CliText(const char* key, const char* english,
                    const std::vector<std::string>& values = {});

// The words for a code of the device error table (app/ErrorText.h) in that
// language; "" for a code the table does not know.
std::string CliErrorTableText(int code);
