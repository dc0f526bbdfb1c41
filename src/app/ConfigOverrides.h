#pragma once
#include "app/IniFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files beside the program are packaged and replaced by an upgrade; a site and
// a user change them through files of the same name, holding only the keys
// they change, in the override folders below.

// Language choice ([Generale] Lingua) for every program.
inline constexpr const char* CONFIG_LANGUAGE_FILE = "ipbuffer.lang";
// Site settings ([Settings] keys of the packaged ipbuffer-settings.ini).
inline constexpr const char* CONFIG_SETTINGS_FILE = "ipbuffer-settings.ini";

// The override folders in the order they are read, a later one winning: the
// system's (/etc/ipbuffer), then the user's ($XDG_CONFIG_HOME/ipbuffer, by
// default ~/.config/ipbuffer). Empty where the platform has none.
std::vector<std::string> GetConfigOverrideDirs();

// The user's folder alone; "" when neither XDG_CONFIG_HOME nor HOME names an
// absolute path.
std::string GetUserConfigDir();

// The value of key in section of fileName in the last of dirs whose file has
// it not empty; nullopt when none does (an empty value overrides nothing).
// foundIn, when given, receives the path of the file that had it.
std::optional<std::string> FindConfigOverride(const std::vector<std::string>& dirs,
                                              const char* fileName, std::string_view section,
                                              std::string_view key, std::size_t bufferSize,
                                              std::string* foundIn = nullptr);

// The override files of that name that are there but cannot be used, and
// why (a FIFO, a folder, a line holding NUL...).
std::vector<FILE_PROBLEM> ConfigOverrideProblems(const std::vector<std::string>& dirs,
                                                 const char* fileName);

// The desktop's language as an ISO 639 code in lower case ("en", "it"), ""
// when it names none (the C locale): on Linux the first of LC_ALL,
// LC_MESSAGES and LANG that is set, on Windows the user's interface language.
std::string GetDesktopLanguage();
