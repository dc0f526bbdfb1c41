#pragma once
// The text of a language key, looked up anew on every call.
#include "app/Language.h"

#include <QString>
#include <string>

inline QString LoadText(const char* key) {
    return QString::fromStdString(CLanguage().GetString(key));
}

// A nominal duration in whole seconds, rounded up, as a wait is told to the
// user ("at most 12 s").
inline std::string WholeSeconds(int nNominalMs) {
    return std::to_string((nNominalMs + 999) / 1000);
}
