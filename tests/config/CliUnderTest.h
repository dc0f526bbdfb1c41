#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The console program the tests run: the one built with them, or the one
// that IPB_CLI_UNDER_TEST names (the Windows build under Wine, through a
// wrapper that behaves as the Linux program does).
inline std::string CliUnderTest() {
    const char* other = std::getenv("IPB_CLI_UNDER_TEST");
    return other && *other ? other : IPB_CLI;
}

// Whether the tests run the console program built with them (not the Windows
// one under Wine).
inline bool CliIsTheBuiltOne() {
    return CliUnderTest() == IPB_CLI;
}

// While it lives, the console program runs in English: chosen by the user's
// override file, or on Windows (which has none) by the interface language
// Wine takes from LC_MESSAGES; Italian, the packaged one, otherwise.
class CCliInEnglish {
public:
    explicit CCliInEnglish(const std::string& folder) {
        std::filesystem::create_directories(folder + "/ipbuffer");
        std::ofstream(folder + "/ipbuffer/ipbuffer.lang") << "[Generale]\nLingua=ENG\n";
        if (const char* old = std::getenv("LC_MESSAGES"))
            m_strMessages = old;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("LC_MESSAGES", "C", 1);
    }
    ~CCliInEnglish() {
        unsetenv("XDG_CONFIG_HOME");
        if (m_strMessages.empty())
            unsetenv("LC_MESSAGES");
        else
            setenv("LC_MESSAGES", m_strMessages.c_str(), 1);
    }
    CCliInEnglish(const CCliInEnglish&) = delete;
    CCliInEnglish& operator=(const CCliInEnglish&) = delete;

private:
    std::string m_strMessages;
};
