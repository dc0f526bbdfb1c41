/*
 * Checks that settings come from an INI file beside the executable and that a required one which
 * cannot be read stops the program. ReadRequiredSetting takes a path, so the reading rules and the
 * failures are tried on temporary files, while the named getters are compared with the source
 * file.
 */
#include "app/Settings.h"
#include "TempFolder.h"
#include "app/IniFile.h"
#include "app/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, ReadFromTheFileBesideTheExecutable) {
    EXPECT_EQ(GetSettingsFilePath(), GetExecutableDir() + "/ipbuffer-settings.ini");
    // The copy beside the executable carries the values of the source file.
    const std::string source = IPB_SOURCE_SETTINGS_FILE;
    EXPECT_EQ(GetFactoryPassword(), IniGetString(source, "Settings", "FactoryPassword", ""));
    EXPECT_EQ(GetDefaultContact(), IniGetString(source, "Settings", "DefaultContact", ""));
    EXPECT_EQ(GetDefaultSender(), IniGetString(source, "Settings", "DefaultSender", ""));
    EXPECT_EQ(GetSnmpCommunity(), IniGetString(source, "Settings", "SnmpCommunity", ""));
    // The comparisons above would also hold for two empty strings; the length shows that a value
    // was read.
    EXPECT_EQ(GetFactoryPassword().size(), 3u);
}

TEST(Settings, ValuesFollowTheProfileRules) {
    TempFolder dir;
    // Section and key match without regard to case, blanks around the equals sign go, and quotes
    // keep the blanks inside them.
    const std::string path =
        dir.Write("s.ini", "[settings]\r\nfactorypassword = \" p w \"\r\nSnmpCommunity=c\r\n");
    EXPECT_EQ(ReadRequiredSetting(path, "FactoryPassword"), " p w ");
    EXPECT_EQ(ReadRequiredSetting(path, "SnmpCommunity"), "c");
}

TEST(Settings, MissingFileEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    TempFolder dir;
    const std::string path = dir.Path() + "/ipbuffer-settings.ini";
    // The fast style forks without starting the test over, so parent and child agree on the
    // folder's random name in the message.
    EXPECT_EXIT(ReadRequiredSetting(path, "FactoryPassword"), testing::ExitedWithCode(1),
                RegexQuote("Error: Could not load necessary " + path + " component"));
}

TEST(Settings, MissingOrEmptyKeyEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    TempFolder dir;
    // FactoryPassword is present but empty, and SnmpCommunity stands under [Other] only; both
    // count as missing.
    const std::string path = dir.Write("s.ini", "[Settings]\nFactoryPassword=\nDefaultSender=x\n"
                                                "[Other]\nSnmpCommunity=c\n");
    EXPECT_EXIT(ReadRequiredSetting(path, "FactoryPassword"), testing::ExitedWithCode(1),
                RegexQuote("Error: The setting FactoryPassword is missing from " + path));
    EXPECT_EXIT(ReadRequiredSetting(path, "SnmpCommunity"), testing::ExitedWithCode(1),
                RegexQuote("Error: The setting SnmpCommunity is missing from " + path));
}

} // namespace
