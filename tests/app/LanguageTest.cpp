#include "app/Language.h"
#include "TempFolder.h"
#include "app/IniFile.h"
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

// Where no override names a language, the desktop's is used when the file
// has it; an override still wins; a choice the file lacks falls back to the
// file's own and is told.
TEST_F(LanguageFile, DesktopLanguageOverridesAndFallBack) {
    const std::string path =
        Write("[Generale]\nLingua=ITA\n[ITA]\nIDS_A=Avanti\n[ENG]\nIDS_A=Next\n");
    TempFolder site;
    TempFolder blank;
    blank.Write("ipbuffer.lang", "[Generale]\nLingua=\n");
    const std::vector<std::string> blankOnly{blank.Path()};
    const std::vector<std::string> siteDirs{site.Path()};
    const std::string lacking = "The language \"DEU\" chosen in " + site.Path() +
                                "/ipbuffer.lang is not in " + path + ": the texts are in \"ITA\".";
    const struct {
        const char* siteChoice; // nullptr: no site file
        const char* desktop;
        const char* text;
        const char* notice;
    } cases[] = {
        {nullptr, "", "Avanti", nullptr},  // no desktop language: the file's own
        {nullptr, "en", "Next", nullptr},  // the desktop's
        {nullptr, "eng", "Next", nullptr}, // in its three-letter form
        {nullptr, "it", "Avanti", nullptr},
        {nullptr, "de", "Avanti", nullptr}, // the file lacks it: the file's own
        {nullptr, "xx", "Avanti", nullptr},
        {"ITA", "en", "Avanti", nullptr},         // an override wins over the desktop
        {"eng", "it", "Next", nullptr},           // section names ignore case
        {"DEU", "en", "Avanti", lacking.c_str()}, // lacking: the file's own, told
    };
    for (const auto& c : cases) {
        std::vector<std::string> dirs = blankOnly;
        if (c.siteChoice) {
            site.Write("ipbuffer.lang",
                       std::string("[Generale]\r\nLingua=") + c.siteChoice + "\r\r\n");
            dirs = siteDirs;
        }
        CLanguage lang(path, dirs, c.desktop);
        EXPECT_EQ(lang.GetString("IDS_A"), c.text)
            << c.desktop << " " << (c.siteChoice ? c.siteChoice : "-");
        EXPECT_EQ(lang.GetNotices(),
                  c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    }
}

TEST_F(LanguageFile, FileAndLineItCannotUseAreTold) {
    // The packaged choice pointing nowhere, and a line with NUL.
    const std::string path =
        Write(std::string("[Generale]\nLingua=DEU\n[ITA]\nIDS_A=Av\0anti\nIDS_B=Indietro\n", 51));
    CLanguage lang(path);
    EXPECT_EQ(lang.GetString("IDS_A"), "");
    EXPECT_EQ(lang.GetNotices(),
              (std::vector<std::string>{path + ": line 4 holds a NUL byte and is not used",
                                        "The language \"DEU\" is not in " + path +
                                            ": the program has no texts to show."}));
}

// Told in the language the texts then come in, as everything after them.
TEST_F(LanguageFile, NoticesComeInTheChosenLanguage) {
    const std::string path = Write("[Generale]\nLingua=ITA\n[ITA]\n"
                                   "IDS_AVV_LINGUA_ASSENTE=Lingua %s di %s non in %s: testi in %s\n"
                                   "IDS_AVV_FILE_RIGA_NUL=riga %s con NUL\n");
    TempFolder site;
    site.Write("ipbuffer.lang", std::string("[Generale]\nLingua=DEU\nX=\0\n", 26));
    CLanguage lang(path, {site.Path()});
    lang.Resolve();
    const std::string siteFile = site.Path() + "/ipbuffer.lang";
    EXPECT_EQ(lang.GetNotices(),
              (std::vector<std::string>{siteFile + ": riga 3 con NUL",
                                        "Lingua \"DEU\" di " + siteFile + " non in " + path +
                                            ": testi in \"ITA\""}));
}

TEST_F(LanguageFile, Utf16FileGivesItsTexts) {
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[Generale]\r\nLingua=ENG\r\n[ENG]\r\nIDS_A=Next\r\n"))
        bytes += std::string{c, '\0'};
    CLanguage lang(Write(bytes));
    EXPECT_EQ(lang.GetString("IDS_A"), "Next");
    EXPECT_EQ(lang.GetNotices(), std::vector<std::string>{});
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

TEST_F(LanguageFile, UnusableFileEndsTheProcessSayingWhy) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child sees this test's files
    const std::string path = Write(std::string(INI_FILE_MAX_BYTES + 1, ';'));
    EXPECT_EXIT(CLanguage(path).GetString("IDS_A"), testing::ExitedWithCode(1),
                RegexQuote("Error: Could not load necessary " + path +
                           " component, necessary for the software (it is larger than 1 MiB). The "
                           "application will be closed.\n"));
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
