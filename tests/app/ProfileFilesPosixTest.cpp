// Settings and language files that are no regular files, and the desktop's
// language from the environment: POSIX only (mkfifo, symlink, setenv).
#include "TempFolder.h"
#include "app/ConfigOverrides.h"
#include "app/IniFile.h"
#include "app/Language.h"
#include "app/Settings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A FIFO nobody writes to, a link to /dev/zero, a link that leads nowhere:
// refused at once, never waited on or read without end.
TEST(ProfileFiles, FilesThatAreNoRegularFilesAreRefusedAtOnce) {
    TempFolder dir;
    const std::string fifo = dir.Path() + "/fifo.lang";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.Path() + "/zero.lang";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string dangling = dir.Path() + "/dangling.lang";
    ASSERT_EQ(symlink((dir.Path() + "/nowhere").c_str(), dangling.c_str()), 0);

    for (const std::string& path : {fifo, zero, std::string("/dev/null")}) {
        const INI_FILE_TEXT file = IniReadFile(path);
        EXPECT_TRUE(file.bExists) << path;
        EXPECT_FALSE(file.bUsable) << path;
        EXPECT_EQ(file.problem.English(), "it is not a regular file") << path;
    }
    EXPECT_FALSE(IniReadFile(dangling).bExists);
}

class OverrideFolders : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_bHadOld = old != nullptr;
        m_strOld = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_home.Path().c_str(), 1);
        ASSERT_EQ(mkdir((m_home.Path() + "/ipbuffer").c_str(), 0700), 0);
    }
    void TearDown() override {
        if (m_bHadOld)
            setenv("XDG_CONFIG_HOME", m_strOld.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    std::string UserFile(const char* name) const { return m_home.Path() + "/ipbuffer/" + name; }

    TempFolder m_home;
    bool m_bHadOld = false;
    std::string m_strOld;
};

// A FIFO as the user's override files: the program neither blocks nor takes
// a value from it, and tells which file it could not use.
TEST_F(OverrideFolders, AFifoAsTheUsersOverrideIsPassedOverAndTold) {
    ASSERT_EQ(mkfifo(UserFile(CONFIG_LANGUAGE_FILE).c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", UserFile(CONFIG_SETTINGS_FILE).c_str()), 0);
    const std::string why = ": it is not a regular file";
    const FILE_PROBLEM language =
        ConfigOverrideProblems(GetConfigOverrideDirs(), CONFIG_LANGUAGE_FILE).back();
    EXPECT_EQ(language.strPath + ": " + language.why.English(),
              UserFile(CONFIG_LANGUAGE_FILE) + why);
    const FILE_PROBLEM settings = GetSettingsProblems().back();
    EXPECT_EQ(settings.strPath + ": " + settings.why.English(),
              UserFile(CONFIG_SETTINGS_FILE) + why);
    EXPECT_FALSE(FindConfigOverride(GetConfigOverrideDirs(), CONFIG_SETTINGS_FILE, "Settings",
                                    "FactoryPassword", INI_TEXT_BUFFER));
    const std::vector<std::string> notices = GetStartupNotices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), UserFile(CONFIG_LANGUAGE_FILE) + why),
              notices.end());
    EXPECT_NE(std::find(notices.begin(), notices.end(), UserFile(CONFIG_SETTINGS_FILE) + why),
              notices.end());
}

class DesktopLanguage : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : NAMES) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(v != nullptr, v ? v : "");
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(NAMES); ++i)
            Set(NAMES[i], m_saved[i].first ? m_saved[i].second.c_str() : nullptr);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<bool, std::string>> m_saved;
};

TEST_F(DesktopLanguage, FirstOfLcAllLcMessagesLang) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    } cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "en"},
        {"it_IT.UTF-8", "en_US.UTF-8", "de_DE", "it"},
        {"", "de_DE@euro", "en_US", "de"}, // an empty value is not set
        {nullptr, nullptr, "fr", "fr"},
        {nullptr, nullptr, "eng", "eng"},
        {"C", "it_IT", "en_US", ""}, // the C locale names no language, whatever follows
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, "en-US", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        Set("LC_ALL", c.lcAll);
        Set("LC_MESSAGES", c.lcMessages);
        Set("LANG", c.lang);
        EXPECT_EQ(GetDesktopLanguage(), c.code) << (c.lang ? c.lang : "-");
    }
}

} // namespace
