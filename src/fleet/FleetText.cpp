#include "fleet/FleetText.h"

#include "app/Language.h"
#include "app/TextTemplate.h"

std::string FleetText(const char* key, const char* english,
                      const std::vector<std::string>& values) {
    CLanguage language;
    language.m_bFatalIfMissing = false;
    const std::string text = language.GetString(key);
    return FormatTextTemplate(text.empty() ? english : text, values);
}
