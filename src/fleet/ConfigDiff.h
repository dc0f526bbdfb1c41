#pragma once
// What differs between two configuration texts, key by key, in the files' own
// order. The values of password keys are never part of it: only whether they
// changed.
#include <string>
#include <string_view>
#include <vector>

enum ConfigDiffKind : int { DIFF_ADDED, DIFF_REMOVED, DIFF_CHANGED };

struct CONFIG_DIFF_ENTRY {
    ConfigDiffKind nKind = DIFF_CHANGED;
    std::string strKey;
    std::string strOld; // "" for an added key, and for a password key
    std::string strNew; // "" for a removed key, and for a password key
    bool bSecret = false;
};

// A key whose value is a password ("|mngt|password").
bool IsSecretConfigKey(std::string_view key);

// The keys of b that a lacks, those of a that b lacks, and those whose values
// differ: in b's order, each key that only a has placed where it stood
// between the common keys (before b's new keys at the same place).
std::vector<CONFIG_DIFF_ENTRY> DiffConfigTexts(std::string_view a, std::string_view b);

// text as a terminal is to show it: control characters (C0, DEL and, in
// UTF-8, C1) as \xNN, so that a value from a plan or a device can neither
// move the cursor nor start an escape sequence.
std::string EscapeControlCharacters(std::string_view text);

// One line per entry (keys and values through EscapeControlCharacters): "+ KEY = 'value'", "- KEY =
// 'value'",
// "~ KEY: 'old' -> 'new'", a password key as "~ KEY: changed" (or "+ KEY: set",
// "- KEY: removed").
std::string FormatConfigDiff(const std::vector<CONFIG_DIFF_ENTRY>& entries,
                             const std::string& indent = "");
