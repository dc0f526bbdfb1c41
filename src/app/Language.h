#pragma once
#include "app/FatalError.h"
#include "app/TextTemplate.h"

#include <optional>
#include <string>
#include <vector>

// Texts of the user interface, looked up by IDS_* key in the program's
// language file (beside the executable, else the installed one:
// FindInstalledFile in Paths.h). Made where a text is needed and discarded:
// nothing is cached between objects, so every lookup reads the file.
// The language: the same key in ipbuffer.lang of the override folders
// (ConfigOverrides.h) when one names it; else the desktop's language when the
// file has it; else the file's own choice ([Generale] Lingua). An override
// naming a language the file lacks falls back to the file's own choice.
class CLanguage {
public:
    CLanguage();
    // Reads the given language file instead of the program's own,
    // with the language choice overridden from overrideDirs only and
    // desktopLanguage (an ISO 639 code, GetDesktopLanguage) in place of the
    // desktop's.
    explicit CLanguage(std::string languageFile, std::vector<std::string> overrideDirs = {},
                       std::string desktopLanguage = {});

    // The text of key in the current language section; "" when absent.
    // A missing language file ends the program (see SetFatalErrorHandler).
    std::string GetString(const std::string& key);

    // Fills the file's path and the language section.
    void Resolve();

    // An entry of the program's numeric string table (208, 209, 210, 213).
    static std::string LoadResString(unsigned id);

    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetSection() const { return m_strSection; }
    // A text told before the language was known, in the language now chosen.
    std::string GetText(const KEYED_TEXT& text);

    // What Resolve found that the user should be told, in the language
    // chosen (English where the file has no texts): a file or line that
    // cannot be used, a chosen language the file lacks.
    const std::vector<std::string>& GetNotices() const { return m_vecNotices; }

    bool m_bFatalIfMissing = true;

private:
    std::string m_strSection;
    std::string m_strPath;
    std::string m_strFixedPath;                      // set by the explicit-file constructor only
    std::vector<std::string> m_vecOverrideDirs;      // with m_strFixedPath
    std::optional<std::string> m_optDesktopLanguage; // nullopt: the desktop's own
    std::vector<std::string> m_vecNotices;
};

// The text of key in the language chosen, "%s" filled from values
// (FormatTextTemplate); english when the file or the key is missing.
std::string GetLanguageText(const char* key, const char* english,
                            const std::vector<std::string>& values = {});

// The section of a language file for an ISO 639 code ("en" and "eng" give
// "ENG"); "" for a code it does not know.
std::string LanguageSectionFor(const std::string& isoCode);

// Everything the program should tell once when it starts, before its first
// text: the notices of the language (CLanguage::GetNotices) and the settings
// or override files that cannot be used.
std::vector<std::string> GetStartupNotices();

// Ids of the numeric string table.
inline constexpr unsigned IDS_RES_EXPLORER_TITLE = 208;   // title of the controller's window
inline constexpr unsigned IDS_RES_COMPONENT_NAME = 209;   // "Nodrix"
inline constexpr unsigned IDS_RES_USER_NAME = 210;        // transfer user, used in lower case
inline constexpr unsigned IDS_RES_FACTORY_PASSWORD = 213; // from the settings file

// Language file for an executable path: "<path>.lang" where executables have
// no extension; a name ending in ".exe" (any case) follows the Windows rule:
// lower case, every ".exe" replaced by ".lang". "" for "".
std::string LanguageFilePathFor(const std::string& executablePath);
