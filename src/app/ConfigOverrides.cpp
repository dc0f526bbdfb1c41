/*
 * Resolves one setting by asking the folders from last to first and stopping at the first
 * non-empty value, so a later folder wins without the earlier files being read.
 */
#include "app/ConfigOverrides.h"

#include "app/IniFile.h"

std::optional<std::string> FindConfigOverride(const std::vector<std::string>& dirs,
                                              const char* fileName, std::string_view section,
                                              std::string_view key, std::size_t bufferSize) {
    for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir) {
        auto value = IniFindString(*dir + "/" + fileName, section, key, bufferSize);
        if (value && !value->empty())
            return value;
    }
    return std::nullopt;
}
