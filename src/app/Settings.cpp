#include "app/Settings.h"

#include "app/ConfigOverrides.h"
#include "app/FatalError.h"
#include "app/IniFile.h"
#include "app/Paths.h"

namespace {

constexpr const char* SETTINGS_FILE_NAME = CONFIG_SETTINGS_FILE;
constexpr const char* SETTINGS_SECTION = "Settings";

std::string Get(const char* key) {
    return ReadRequiredSetting(GetSettingsFilePath(), key, GetConfigOverrideDirs());
}

} // namespace

std::string GetSettingsFilePath() {
    // An unknown executable path must not turn into the current folder.
    if (GetExecutablePath().empty())
        return {};
    return FindInstalledFile(GetExecutableDir() + "/" + SETTINGS_FILE_NAME, SETTINGS_FILE_NAME);
}

std::vector<FILE_PROBLEM> GetSettingsProblems() {
    std::vector<FILE_PROBLEM> problems;
    const std::string packaged = GetSettingsFilePath();
    // One that cannot be used at all ends the program at its first setting.
    if (INI_FILE_TEXT file = IniReadFile(packaged); file.bUsable && !file.problem.IsEmpty())
        problems.push_back({packaged, std::move(file.problem)});
    for (FILE_PROBLEM& problem :
         ConfigOverrideProblems(GetConfigOverrideDirs(), SETTINGS_FILE_NAME))
        problems.push_back(std::move(problem));
    return problems;
}

std::string ReadRequiredSetting(const std::string& settingsPath, const char* key,
                                const std::vector<std::string>& overrideDirs) {
    const INI_FILE_TEXT file = IniReadFile(settingsPath);
    if (!file.bUsable)
        ExitWithFatalError(
            "Could not load necessary " +
                (settingsPath.empty() ? std::string(SETTINGS_FILE_NAME) : settingsPath) +
                " component, necessary for the software" +
                (file.bExists ? " (" + file.problem.English() + ")" : std::string()) +
                ". The application will be closed.",
            "Error");
    const std::string* text = &file.strText;
    auto value = FindConfigOverride(overrideDirs, SETTINGS_FILE_NAME, SETTINGS_SECTION, key,
                                    INI_TEXT_BUFFER);
    if (!value)
        value = IniFindStringInText(*text, SETTINGS_SECTION, key);
    if (!value || value->empty())
        ExitWithFatalError("The setting " + std::string(key) + " is missing from " + settingsPath +
                               ". The application will be closed.",
                           "Error");
    return std::move(*value);
}

std::string GetFactoryPassword() {
    return Get("FactoryPassword");
}
std::string GetDefaultContact() {
    return Get("DefaultContact");
}
std::string GetDefaultSender() {
    return Get("DefaultSender");
}
std::string GetSnmpCommunity() {
    return Get("SnmpCommunity");
}
