#pragma once
// The text of a language key, looked up anew on every call.
#include "app/Language.h"

#include <QString>

inline QString LoadText(const char* key) {
    return QString::fromStdString(CLanguage().GetString(key));
}
