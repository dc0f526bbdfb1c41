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

std::vector<FILE_PROBLEM> ConfigOverrideProblems(const std::vector<std::string>& dirs,
                                                 const char* fileName) {
    std::vector<FILE_PROBLEM> problems;
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/" + fileName;
        if (INI_FILE_TEXT file = IniReadFile(path); !file.problem.IsEmpty())
            problems.push_back({path, std::move(file.problem)});
    }
    return problems;
}
