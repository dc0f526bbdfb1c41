#include "app/ConfigOverrides.h"

#include "app/IniFile.h"

std::optional<std::string> FindConfigOverride(const std::vector<std::string>& dirs,
                                              const char* fileName, std::string_view section,
                                              std::string_view key, std::size_t bufferSize,
                                              std::string* foundIn) {
    for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir) {
        const std::string path = *dir + "/" + fileName;
        auto value = IniFindString(path, section, key, bufferSize);
        if (value && !value->empty()) {
            if (foundIn)
                *foundIn = path;
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ConfigOverrideProblems(const std::vector<std::string>& dirs,
                                                const char* fileName) {
    std::vector<std::string> problems;
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/" + fileName;
        if (const INI_FILE_TEXT file = IniReadFile(path); !file.strProblem.empty())
            problems.push_back(path + ": " + file.strProblem);
    }
    return problems;
}
