#include "app/ConfigOverrides.h"

#include <windows.h>

// On Windows the files beside the program are the only configuration.

std::string GetUserConfigDir() {
    return {};
}

std::vector<std::string> GetConfigOverrideDirs() {
    return {};
}

std::string GetDesktopLanguage() {
    char code[9] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, code, sizeof code) <= 0)
        return {};
    std::string lower = code;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
