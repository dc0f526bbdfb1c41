#pragma once
#include <string>
#include <vector>

// A language text with "%s" placeholders filled in order from values. Only
// "%s" and "%%" (a percent sign) are read: the texts come from a file that
// users may edit, so they are never handed to printf. A placeholder beyond
// the values given becomes empty; any other "%" stays as it is.
std::string FormatTextTemplate(const std::string& text, const std::vector<std::string>& values);

// A text told before the language is known: its key in the language file,
// the English words, and what fills its "%s". No key: nothing to tell.
struct KEYED_TEXT {
    const char* pszKey = nullptr;
    const char* pszEnglish = "";
    std::vector<std::string> values;

    bool IsEmpty() const { return pszKey == nullptr; }
    std::string English() const { return FormatTextTemplate(pszEnglish, values); }
};
