/*
 * Checks where the language file is looked for, how a text is picked and converted, and what
 * happens when the file is missing. Each lookup goes from the path through the language choice in
 * [Generale] to the section of that name. Most tests write their own file in a temporary folder;
 * one uses the path of the running program. Cases that end the process run in a child.
 */
#include "app/Language.h"
#include "TempFolder.h"
#include "app/Paths.h"
#include "app/Settings.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

TEST(LanguageFilePath, ExecutableWithoutExtension) {
    EXPECT_EQ(LanguageFilePathFor("/opt/Sarvik/ipbuffer-wizard"),
              "/opt/Sarvik/ipbuffer-wizard.lang");
    // ".exe" inside a folder name does not matter when the program has no extension.
    EXPECT_EQ(LanguageFilePathFor("/home/U/a.exe.d/Wizard"), "/home/U/a.exe.d/Wizard.lang");
    // The ending must be exactly ".exe" to count as an extension, so ".lang" is appended here.
    EXPECT_EQ(LanguageFilePathFor("/x/wizard.exe2"), "/x/wizard.exe2.lang");
    EXPECT_EQ(LanguageFilePathFor(""), "");
}

// If the path ends in ".exe" in upper or lower case, all of it becomes lower case and each ".exe"
// in it turns into ".lang", folder names included: "C:\A.EXE\B.Exe.Exe" gives
// "c:\a.lang\b.lang.lang". The form of the path does not matter, as the last case with forward
// slashes shows.
TEST(LanguageFilePath, WindowsExecutable) {
    EXPECT_EQ(LanguageFilePathFor("C:\\Tools\\Wizard.exe"), "c:\\tools\\wizard.lang");
    EXPECT_EQ(LanguageFilePathFor("C:\\Tools\\WIZARD.EXE"), "c:\\tools\\wizard.lang");
    EXPECT_EQ(LanguageFilePathFor("C:\\a.exe.d\\wizard.exe"), "c:\\a.lang.d\\wizard.lang");
    EXPECT_EQ(LanguageFilePathFor("C:\\A.EXE\\B.Exe.Exe"), "c:\\a.lang\\b.lang.lang");
    EXPECT_EQ(LanguageFilePathFor("/opt/Setup.Exe"), "/opt/setup.lang");
}

class LanguageFile : public testing::Test {
protected:
    std::string Write(const std::string& text) { return m_dir.Write("prog.lang", text); }
    TempFolder m_dir;
};

// The file does not exist, yet nothing fails: path and language are settled at the first lookup,
// and until then the section reads ITA and the path is empty.
TEST_F(LanguageFile, ConstructionTouchesNothing) {
    CLanguage lang(m_dir.Path() + "/none.lang");
    EXPECT_TRUE(lang.m_bFatalIfMissing);
    EXPECT_EQ(lang.GetSection(), "ITA");
    EXPECT_EQ(lang.GetPath(), "");
}

TEST_F(LanguageFile, TextsOfTheChosenSectionOnly) {
    const std::string path = Write("[Generale]\r\nLingua=ENG\r\n"
                                   "[ITA]\r\nIDS_A=Avanti\r\nIDS_B=Indietro\r\n"
                                   "[ENG]\r\nIDS_A=Next\r\n");
    CLanguage lang(path);
    EXPECT_EQ(lang.GetString("IDS_A"), "Next");
    EXPECT_EQ(lang.GetSection(), "ENG");
    EXPECT_EQ(lang.GetPath(), path);
    // No fallback to ITA for a key the chosen language lacks.
    EXPECT_EQ(lang.GetString("IDS_B"), "");
    EXPECT_EQ(lang.GetString("IDS_MISSING"), "");
}

TEST_F(LanguageFile, MissingLinguaMeansIta) {
    // The lookup in lower case also shows that key names ignore case.
    CLanguage lang(Write("[Generale]\n[ITA]\nIDS_A=Avanti\n"));
    EXPECT_EQ(lang.GetString("ids_a"), "Avanti");
    EXPECT_EQ(lang.GetSection(), "ITA");
}

// The chosen section is absent, and the existing ITA section does not step in for it.
TEST_F(LanguageFile, LinguaPointingNowhereGivesEmptyTexts) {
    CLanguage lang(Write("[Generale]\nLingua=DEU\n[ITA]\nIDS_A=Avanti\n"));
    EXPECT_EQ(lang.GetString("IDS_A"), "");
}

TEST_F(LanguageFile, BackslashNBecomesLineFeed) {
    // Each doubled backslash here is a single one in the file. IDS_B is therefore C:\\nuovo \t
    // there: the first backslash stays, the second joins the n as a line feed, and \t stays two
    // characters. In IDS_A the quotes go but the line feed at the end is kept.
    CLanguage lang(Write("[ITA]\nIDS_A=  \"riga 1\\nriga 2\\n\"  \nIDS_B=C:\\\\nuovo \\t\n"));
    EXPECT_EQ(lang.GetString("IDS_A"), "riga 1\nriga 2\n");
    // No other escapes: a doubled backslash stays, the n after it still breaks.
    EXPECT_EQ(lang.GetString("IDS_B"), "C:\\\nuovo \\t");
}

// The language name has a smaller limit than the texts: 60 letters are cut to 49. No section has
// that name, so the text is empty; the second file leaves the choice out to reach the 2047 limit.
TEST_F(LanguageFile, TextsAreCutTo2047Characters) {
    CLanguage lang(Write("[Generale]\nLingua=" + std::string(60, 'L') +
                         "\n[ITA]\nIDS_A=" + std::string(3000, 'x') + "\n"));
    EXPECT_EQ(lang.GetString("IDS_A"), "");
    EXPECT_EQ(lang.GetSection(), std::string(49, 'L'));

    CLanguage ita(Write("[ITA]\nIDS_A=" + std::string(3000, 'x') + "\n"));
    EXPECT_EQ(ita.GetString("IDS_A"), std::string(2047, 'x'));
}

// Nothing is cached between lookups: the same object sees the new text after the file is
// rewritten.
TEST_F(LanguageFile, EveryLookupReadsTheFile) {
    const std::string path = Write("[ITA]\nIDS_A=prima\n");
    CLanguage lang(path);
    EXPECT_EQ(lang.GetString("IDS_A"), "prima");
    Write("[ITA]\nIDS_A=dopo\n");
    EXPECT_EQ(lang.GetString("IDS_A"), "dopo");
}

TEST_F(LanguageFile, MissingFileEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    const std::string path = m_dir.Path() + "/none.lang";
    EXPECT_EXIT(CLanguage(path).GetString("IDS_A"), testing::ExitedWithCode(1),
                RegexQuote("Error: Could not load necessary " + path +
                           " component, necessary for the software. The application will be "
                           "closed.\n"));
}

// The flag is cleared before the first lookup, which is where a missing file would end the
// process.
TEST_F(LanguageFile, MissingFileIsNotFatalWhenSwitchedOff) {
    CLanguage lang(m_dir.Path() + "/none.lang");
    lang.m_bFatalIfMissing = false;
    EXPECT_EQ(lang.GetString("IDS_A"), "");
}

// Writes to stderr because that is the stream a death test compares. It returns normally, and the
// process is still expected to end with code 1.
void RecordAndShow(const std::string& message, const std::string& caption) {
    std::fprintf(stderr, "shown [%s] %s\n", caption.c_str(), message.c_str());
}

// The handler is installed inside the child's statement, so this process keeps its own handler for
// the other tests.
TEST_F(LanguageFile, MissingFileGoesThroughTheInstalledHandler) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    const std::string path = m_dir.Path() + "/none.lang";
    EXPECT_EXIT(
        {
            SetFatalErrorHandler(&RecordAndShow);
            CLanguage(path).GetString("IDS_A");
        },
        testing::ExitedWithCode(1), RegexQuote("shown [Error] Could not load necessary " + path));
}

// The one test through the real executable path: the language file is the
// test program's own path plus ".lang", and no other test uses it.
TEST(Language, LooksUpBesideTheRunningExecutable) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    const std::string path = GetExecutablePath() + ".lang";
    // Stops before a file is written if the program's name would be converted differently from
    // appending ".lang", as with an ".exe" ending.
    ASSERT_EQ(LanguageFilePathFor(GetExecutablePath()), path);
    {
        // Binary mode keeps the line ends exactly as written.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("[Generale]\r\nLingua=ITA\r\n[ITA]\r\nIDS_TITOLO_NOMEAPP=IP Buffer\r\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(CLanguage().GetString("IDS_TITOLO_NOMEAPP"), "IP Buffer");
    CLanguage lang;
    // Settles the path without looking up a text.
    lang.Resolve();
    EXPECT_EQ(lang.GetPath(), path);
    // Removed before the next check, which needs the file to be missing; it also leaves nothing
    // behind beside the program.
    std::remove(path.c_str());
    EXPECT_EXIT(CLanguage().GetString("IDS_TITOLO_NOMEAPP"), testing::ExitedWithCode(1),
                RegexQuote("Error: Could not load necessary " + path + " component"));
}

// Number 213 is compared with the factory password setting instead of a fixed text, so the two
// cannot drift apart. Numbers without an entry, such as 211 and 0, give an empty string.
TEST(Language, NumericStringTable) {
    EXPECT_EQ(CLanguage::LoadResString(208), "Quorvel Nodrix Explorer");
    EXPECT_EQ(CLanguage::LoadResString(209), "Nodrix");
    EXPECT_EQ(CLanguage::LoadResString(210), "Root");
    EXPECT_EQ(CLanguage::LoadResString(213), GetFactoryPassword());
    EXPECT_EQ(CLanguage::LoadResString(211), "");
    EXPECT_EQ(CLanguage::LoadResString(0), "");
}

} // namespace
