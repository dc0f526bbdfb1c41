/*
 * Checks how override folders change the packaged language choice and settings, and how the list
 * of those folders is built from the environment. Folders are applied in list order, so the
 * position in each list is part of what is tested. The packaged files stay the base: overrides
 * replace single values, never the need for the packaged settings file.
 */
#include "app/ConfigOverrides.h"
#include "app/Language.h"
#include "app/Settings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Two string literals joined by the preprocessor's output, so IPB_APP_FIXTURES has to be a
// literal, not a variable.
const std::string FIXTURES = IPB_APP_FIXTURES "/overrides";
const std::string PACKAGED_LANG = FIXTURES + "/packaged/prog.lang";
const std::string PACKAGED_SETTINGS = FIXTURES + "/packaged/ipbuffer-settings.ini";

// Keeps the order of the names, since a later folder overrides an earlier one. A folder need not
// exist: "missing" is passed on purpose.
std::vector<std::string> Dirs(std::initializer_list<const char*> names) {
    std::vector<std::string> dirs;
    for (const char* name : names)
        dirs.push_back(FIXTURES + "/" + name);
    return dirs;
}

// The packaged choice is the default; the site's replaces it, the user's
// replaces both; a blank or missing choice, or a missing folder, passes.
TEST(ConfigOverrides, LanguageChoiceLayers) {
    const struct {
        std::vector<std::string> dirs;
        const char* section;
        const char* text;
    } cases[] = {
        {{}, "ITA", "Avanti"},
        {Dirs({"site"}), "ENG", "Next"},
        {Dirs({"site", "user"}), "DEU", "Weiter"},
        {Dirs({"user", "site"}), "ENG", "Next"}, // the last folder wins
        {Dirs({"site", "user-blank"}), "ENG", "Next"},
        {Dirs({"user-blank"}), "ITA", "Avanti"},
        {Dirs({"missing", "site", "missing-too"}), "ENG", "Next"},
    };
    for (const auto& c : cases) {
        // A new object per case, so no choice resolved for one list can carry over to the next.
        CLanguage lang(PACKAGED_LANG, c.dirs);
        EXPECT_EQ(lang.GetString("IDS_A"), c.text) << testing::PrintToString(c.dirs);
        EXPECT_EQ(lang.GetSection(), c.section);
        // The texts still come from the packaged file only.
        EXPECT_EQ(lang.GetPath(), PACKAGED_LANG);
    }
}

// Each key is settled on its own. With site and user, DefaultSender comes from the user's file
// while SnmpCommunity still comes from the site's, and DefaultContact falls through to the
// packaged value.
TEST(ConfigOverrides, SettingsOverrideKeyByKey) {
    const auto site = Dirs({"site"});
    const auto siteAndUser = Dirs({"site", "user"});
    const auto withBlank = Dirs({"site", "user", "user-blank"});
    const struct {
        // Points at the vectors above, which therefore have to outlive the table.
        const std::vector<std::string>* dirs;
        const char* key;
        const char* value;
    } cases[] = {
        {&site, "DefaultSender", "sender@site.example"},
        {&site, "SnmpCommunity", "site"},
        {&site, "FactoryPassword", "pk1"}, // empty in the site's file
        {&site, "DefaultContact", "contact@packaged.example"},
        {&siteAndUser, "DefaultSender", "sender@user.example"},
        {&siteAndUser, "SnmpCommunity", "site"},
        // Another section's key and an empty value change nothing.
        {&withBlank, "DefaultSender", "sender@user.example"},
        {&withBlank, "SnmpCommunity", "site"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRequiredSetting(PACKAGED_SETTINGS, c.key, *c.dirs), c.value) << c.key;
}

// The files the package installs in /etc/ipbuffer only show what can be set.
TEST(ConfigOverrides, SiteTemplatesChangeNothing) {
    const std::vector<std::string> site{IPB_SITE_TEMPLATES};
    // std::nullopt, not an empty string, is expected: the templates must count as giving no value
    // at all.
    EXPECT_EQ(FindConfigOverride(site, CONFIG_LANGUAGE_FILE, "Generale", "Lingua", 50),
              std::nullopt);
    for (const char* key : {"FactoryPassword", "DefaultContact", "DefaultSender", "SnmpCommunity"})
        EXPECT_EQ(FindConfigOverride(site, CONFIG_SETTINGS_FILE, "Settings", key, 2048),
                  std::nullopt)
            << key;
    // The same through the whole language lookup: the packaged choice, ITA, remains.
    EXPECT_EQ(CLanguage(PACKAGED_LANG, site).GetString("IDS_A"), "Avanti");
}

// The site folder does hold a DefaultSender, yet a missing packaged file still ends the process
// with code 1. An override is no substitute for it.
TEST(ConfigOverrides, PackagedSettingsFileStaysRequired) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string missing = FIXTURES + "/site/none.ini";
    EXPECT_EXIT(ReadRequiredSetting(missing, "DefaultSender", Dirs({"site"})),
                testing::ExitedWithCode(1), "Could not load necessary");
}

// XDG_CONFIG_HOME and HOME set for one test, restored afterwards.
class UserConfigDir : public testing::Test {
protected:
    // Copies the values, because the pointer from getenv may no longer be valid after setenv or
    // unsetenv.
    void SetUp() override {
        for (auto& [name, old] : m_saved)
            if (const char* v = std::getenv(name))
                old = v;
    }
    void TearDown() override {
        // A variable that was unset before is removed again, not set to an empty string; the two
        // are kept apart by the optional.
        for (auto& [name, old] : m_saved)
            Set(name, old ? old->c_str() : nullptr);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::pair<const char*, std::optional<std::string>> m_saved[2] = {{"XDG_CONFIG_HOME", {}},
                                                                     {"HOME", {}}};
};

// An absolute XDG_CONFIG_HOME wins; an unset, empty or relative one gives way to HOME plus
// "/.config". Trailing slashes are dropped, so "/srv/conf//" gives "/srv/conf/ipbuffer" and a HOME
// of "/" gives "/.config/ipbuffer". Without an absolute path in either variable the result is
// empty.
TEST_F(UserConfigDir, FollowsXdgConfigHomeThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* dir;
    } cases[] = {
        {"/srv/conf", "/home/u", "/srv/conf/ipbuffer"},
        {"/srv/conf//", "/home/u", "/srv/conf/ipbuffer"},
        {nullptr, "/home/u", "/home/u/.config/ipbuffer"},
        {"", "/home/u/", "/home/u/.config/ipbuffer"},
        {"relative/conf", "/home/u", "/home/u/.config/ipbuffer"}, // not absolute: ignored
        {nullptr, "/", "/.config/ipbuffer"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        Set("XDG_CONFIG_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(GetUserConfigDir(), c.dir)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// The order lets the user's file override the system's, as the last folder wins.
TEST_F(UserConfigDir, SystemFolderFirstThenTheUsers) {
    Set("XDG_CONFIG_HOME", "/srv/conf");
    EXPECT_EQ(GetConfigOverrideDirs(),
              (std::vector<std::string>{IPB_SYSTEM_CONFIG_DIR, "/srv/conf/ipbuffer"}));
    // With no user folder the list has one entry; an empty path must not be added as a second.
    Set("XDG_CONFIG_HOME", nullptr);
    Set("HOME", nullptr);
    EXPECT_EQ(GetConfigOverrideDirs(), std::vector<std::string>{IPB_SYSTEM_CONFIG_DIR});
}

} // namespace
