#include "app/Language.h"

#include "app/ConfigOverrides.h"
#include "app/IniFile.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "resources/LanguageKeys.h"

#include <algorithm>

namespace {

constexpr const char* LANG_DEFAULT_SECTION = "ITA";
constexpr const char* LANG_SETTINGS_SECTION = "Generale";
constexpr const char* LANG_SETTINGS_KEY = "Lingua";
constexpr std::size_t LANG_SECTION_BUFFER = 50;
constexpr std::size_t LANG_TEXT_BUFFER = 2048;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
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

// ISO 639-1 and 639-2 codes of the languages a file may carry, with the
// section name the files use (the 639-2 code).
struct LANGUAGE_CODE {
    const char* iso1;
    const char* iso2b; // the bibliographic form, where it differs
    const char* section;
};
constexpr LANGUAGE_CODE LANGUAGE_CODES[] = {
    {"en", "eng", "ENG"}, {"it", "ita", "ITA"}, {"de", "ger", "DEU"}, {"fr", "fre", "FRA"},
    {"es", "spa", "SPA"}, {"pt", "por", "POR"}, {"nl", "dut", "NLD"},
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The text of key in section of a language file's text, "" when absent.
std::string TextIn(std::string_view fileText, const std::string& section, std::string_view key) {
    if (section.empty())
        return {};
    std::string text = IniGetStringFromText(fileText, section, key, "", LANG_TEXT_BUFFER);
    ReplaceAll(text, "\\n", "\n");
    return text;
}

// The words of a file's text (its English ones when it has none), filled.
std::string FormatKeyedText(const KEYED_TEXT& text, const std::string& words) {
    return words.empty() ? text.English() : FormatTextTemplate(words, text.values);
}

} // namespace

std::string LanguageSectionFor(const std::string& isoCode) {
    const std::string lower = LowerAscii(isoCode);
    for (const auto& code : LANGUAGE_CODES)
        if (lower == code.iso1 || lower == code.iso2b || lower == LowerAscii(code.section))
            return code.section;
    return {};
}

std::string LanguageFilePathFor(const std::string& executablePath) {
    if (executablePath.empty())
        return {};
    const std::string lower = LowerAscii(executablePath);
    constexpr std::string_view exe = ".exe";
    // The length test comes first because the subtraction would wrap for a path shorter than four
    // characters.
    if (lower.size() < exe.size() || lower.compare(lower.size() - exe.size(), exe.size(), exe) != 0)
        return executablePath + ".lang";
    std::string path = lower;
    // "C:\App\Tool.EXE" becomes "c:\app\tool.lang"; an ".exe" within a folder name changes too.
    ReplaceAll(path, exe, ".lang");
    return path;
}

CLanguage::CLanguage() : m_strSection(LANG_DEFAULT_SECTION) {}

CLanguage::CLanguage(std::string languageFile, std::vector<std::string> overrideDirs,
                     std::string desktopLanguage)
    : m_strSection(LANG_DEFAULT_SECTION), m_strFixedPath(std::move(languageFile)),
      m_vecOverrideDirs(std::move(overrideDirs)), m_optDesktopLanguage(std::move(desktopLanguage)) {
}

void CLanguage::Resolve() {
    const bool besideProgram = m_strFixedPath.empty();
    m_strPath = besideProgram ? FindInstalledFile(LanguageFilePathFor(GetExecutablePath()),
                                                  CONFIG_LANGUAGE_FILE)
                              : m_strFixedPath;
    m_vecNotices.clear();
    INI_FILE_TEXT file = IniReadFile(m_strPath);
    // Told in the language chosen at the end, as every text after them.
    std::vector<FILE_PROBLEM> problems;
    std::optional<KEYED_TEXT> missingChoice;
    // A file that cannot be used at all ends the program at its first text.
    if (file.bUsable && !file.problem.IsEmpty())
        problems.push_back({m_strPath, file.problem});
    const std::string packaged =
        IniGetStringFromText(file.strText, LANG_SETTINGS_SECTION, LANG_SETTINGS_KEY,
                             LANG_DEFAULT_SECTION, LANG_SECTION_BUFFER);
    m_strSection = packaged;

    const std::vector<std::string>& dirs =
        besideProgram ? GetConfigOverrideDirs() : m_vecOverrideDirs;
    for (FILE_PROBLEM& problem : ConfigOverrideProblems(dirs, CONFIG_LANGUAGE_FILE))
        problems.push_back(std::move(problem));
    std::string chosenIn;
    if (auto chosen = FindConfigOverride(dirs, CONFIG_LANGUAGE_FILE, LANG_SETTINGS_SECTION,
                                         LANG_SETTINGS_KEY, LANG_SECTION_BUFFER, &chosenIn)) {
        if (!file.bUsable || IniHasSection(file.strText, *chosen))
            m_strSection = std::move(*chosen);
        else
            missingChoice = KEYED_TEXT{IDS_AVV_LINGUA_ASSENTE,
                                       "The language %s chosen in %s is not in %s: the texts are "
                                       "in %s.",
                                       {Quoted(*chosen), chosenIn, m_strPath, Quoted(packaged)}};
    } else {
        const std::string desktop =
            LanguageSectionFor(m_optDesktopLanguage.value_or(GetDesktopLanguage()));
        if (!desktop.empty() && IniHasSection(file.strText, desktop))
            m_strSection = desktop;
    }
    const auto told = [&](const KEYED_TEXT& text) {
        return FormatKeyedText(text, TextIn(file.strText, m_strSection, text.pszKey));
    };
    for (const FILE_PROBLEM& problem : problems)
        m_vecNotices.push_back(problem.strPath + ": " + told(problem.why));
    if (missingChoice)
        m_vecNotices.push_back(told(*missingChoice));
    // Without texts there is no language to tell this in.
    if (file.bUsable && !IniHasSection(file.strText, m_strSection))
        m_vecNotices.push_back("The language " + Quoted(m_strSection) + " is not in " + m_strPath +
                               ": the program has no texts to show.");
}

std::string CLanguage::GetText(const KEYED_TEXT& text) {
    return FormatKeyedText(text, text.pszKey ? GetString(text.pszKey) : std::string());
}

std::string CLanguage::GetString(const std::string& key) {
    if (m_strPath.empty() || m_strSection.empty())
        Resolve();
    if (m_strPath.empty())
        return {};
    const INI_FILE_TEXT file = IniReadFile(m_strPath);
    if (!file.bUsable && m_bFatalIfMissing)
        ExitWithFatalError(
            "Could not load necessary " + m_strPath + " component, necessary for the software" +
                (file.bExists ? " (" + file.problem.English() + ")" : std::string()) +
                ". The application will be closed.",
            "Error");
    return TextIn(file.strText, m_strSection, key);
}

std::string GetLanguageText(const char* key, const char* english,
                            const std::vector<std::string>& values) {
    CLanguage language;
    language.m_bFatalIfMissing = false;
    return language.GetText({key, english, values});
}

std::vector<std::string> GetStartupNotices() {
    CLanguage language;
    language.m_bFatalIfMissing = false;
    language.Resolve();
    std::vector<std::string> notices = language.GetNotices();
    for (const FILE_PROBLEM& problem : GetSettingsProblems())
        notices.push_back(problem.strPath + ": " + language.GetText(problem.why));
    return notices;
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
        // Unlike the fixed entries, this one reads the settings file and can end the program.
        return GetFactoryPassword();
    default:
        return {};
    }
}
