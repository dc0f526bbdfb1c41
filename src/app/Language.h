#pragma once
#include <string>

// Texts of the user interface, looked up by IDS_* key in the language file
// that lies beside the executable. Made where a text is needed and discarded:
// nothing is cached between objects, so every lookup reads the file.
class CLanguage {
public:
    CLanguage();

    // The text of key in the current language section; "" when absent.
    // A missing language file ends the program (see SetFatalErrorHandler).
    std::string GetString(const std::string& key);

    // Fills the file's path and the language section.
    void Resolve();

    // An entry of the program's numeric string table (208, 209, 210, 213).
    static std::string LoadResString(unsigned id);

    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetSection() const { return m_strSection; }

    bool m_bFatalIfMissing = true;

private:
    std::string m_strSection;
    std::string m_strPath;
};

// Language file for an executable path: "<path>.lang" where executables have
// no extension; a name ending in ".exe" (any case) follows the Windows rule:
// lower case, every ".exe" replaced by ".lang".
std::string LanguageFilePathFor(const std::string& executablePath);

// Called with (message, caption) before the process ends with status 1 because
// the language file is missing. The console default prints to standard error;
// the wizard installs one that shows a message box. The handler must return;
// the caller then exits.
using FatalErrorHandler = void (*)(const std::string& message, const std::string& caption);
void SetFatalErrorHandler(FatalErrorHandler handler);
