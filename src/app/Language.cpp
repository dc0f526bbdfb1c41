#include "app/Language.h"

#include "app/ConfigOverrides.h"
#include "app/IniFile.h"
#include "app/Paths.h"
#include "app/Settings.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* LANG_DEFAULT_SECTION = "ITA";
constexpr const char* LANG_SETTINGS_SECTION = "Generale";
constexpr const char* LANG_SETTINGS_KEY = "Lingua";
constexpr std::size_t LANG_SECTION_BUFFER = 50;
constexpr std::size_t LANG_TEXT_BUFFER = 2048;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

std::string LowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

} // namespace

std::string LanguageFilePathFor(const std::string& executablePath) {
    if (executablePath.empty())
        return {};
    const std::string lower = LowerAscii(executablePath);
    constexpr std::string_view exe = ".exe";
    if (lower.size() < exe.size() || lower.compare(lower.size() - exe.size(), exe.size(), exe) != 0)
        return executablePath + ".lang";
    std::string path = lower;
    ReplaceAll(path, exe, ".lang");
    return path;
}

CLanguage::CLanguage() : m_strSection(LANG_DEFAULT_SECTION) {}

CLanguage::CLanguage(std::string languageFile, std::vector<std::string> overrideDirs)
    : m_strSection(LANG_DEFAULT_SECTION), m_strFixedPath(std::move(languageFile)),
      m_vecOverrideDirs(std::move(overrideDirs)) {}

void CLanguage::Resolve() {
    const bool besideProgram = m_strFixedPath.empty();
    m_strPath = besideProgram ? FindInstalledFile(LanguageFilePathFor(GetExecutablePath()),
                                                  CONFIG_LANGUAGE_FILE)
                              : m_strFixedPath;
    m_strSection = IniGetString(m_strPath, LANG_SETTINGS_SECTION, LANG_SETTINGS_KEY,
                                LANG_DEFAULT_SECTION, LANG_SECTION_BUFFER);
    if (auto chosen = FindConfigOverride(
            besideProgram ? GetConfigOverrideDirs() : m_vecOverrideDirs, CONFIG_LANGUAGE_FILE,
            LANG_SETTINGS_SECTION, LANG_SETTINGS_KEY, LANG_SECTION_BUFFER))
        m_strSection = std::move(*chosen);
}

std::string CLanguage::GetString(const std::string& key) {
    if (m_strPath.empty() || m_strSection.empty())
        Resolve();
    std::error_code ec;
    if (!m_strPath.empty() && m_bFatalIfMissing && !std::filesystem::exists(m_strPath, ec))
        ExitWithFatalError("Could not load necessary " + m_strPath +
                               " component, necessary for the software. The application will "
                               "be closed.",
                           "Error");
    if (m_strPath.empty() || m_strSection.empty())
        return {};
    std::string text = IniGetString(m_strPath, m_strSection, key, "", LANG_TEXT_BUFFER);
    ReplaceAll(text, "\\n", "\n");
    return text;
}

std::string CLanguage::LoadResString(unsigned id) {
    switch (id) {
    case IDS_RES_EXPLORER_TITLE:
        return "Quorvel Nodrix Explorer";
    case IDS_RES_COMPONENT_NAME:
        return "Nodrix";
    case IDS_RES_USER_NAME:
        return "Root";
    case IDS_RES_FACTORY_PASSWORD:
        return GetFactoryPassword();
    default:
        return {};
    }
}
