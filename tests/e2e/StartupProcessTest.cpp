// Start-up of the real program: one copy at a time, and the fixed messages
// when a file it needs is missing beside it.
#include "WizardProcess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_DEADLINE_MS = 20000;
const char* const kLockFile = "SarvikIPBuffer.lock";

// A private folder holding a copy of the program and the files chosen.
class CProgramFolder {
public:
    CProgramFolder() {
        std::string templ = (fs::temp_directory_path() / "ipbuffer-e2e-XXXXXX").string();
        if (mkdtemp(templ.data()))
            m_dir = templ;
    }
    ~CProgramFolder() {
        std::error_code ec;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }
    fs::path Copy(const fs::path& from, const std::string& name) {
        const fs::path to = m_dir / name;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
};

const fs::path kBin = fs::path(IPB_WIZARD_EXE).parent_path();

// The copies started here see a private folder of their own, so that a
// wizard the user runs meanwhile is neither disturbed nor counted.
class CPrivateRuntimeDir {
public:
    CPrivateRuntimeDir() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_old = old;
        setenv("XDG_RUNTIME_DIR", m_folder.Dir().c_str(), 1);
    }
    ~CPrivateRuntimeDir() {
        if (m_old.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
    }
    std::string LockPath() const { return (m_folder.Dir() / kLockFile).string(); }

private:
    CProgramFolder m_folder; // mkdtemp makes it 0700
    std::string m_old;
};

class StartupProcessTest : public ::testing::Test {
protected:
    // Starts the wizard and waits until it holds the lock and still runs a
    // moment later, at its welcome screen.
    void StartFirst(CWizardProcess& first) {
        // A loaded machine may take a while to start a Qt program.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(EXIT_DEADLINE_MS);
        while (first.IsRunning() && !LockFileHeld(runtime.LockPath()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(LockFileHeld(runtime.LockPath())) << first.Wait(0).strErr;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(first.IsRunning());
    }

    void ExpectSecondEndsSilently(CWizardProcess& second, CWizardProcess& first) {
        const PROCESS_RESULT r = second.Wait(EXIT_DEADLINE_MS);
        EXPECT_TRUE(r.bExited);
        EXPECT_EQ(r.nStatus, 0);
        EXPECT_EQ(r.strErr.find("Attention"), std::string::npos) << r.strErr;
        EXPECT_TRUE(first.IsRunning());
        const PROCESS_RESULT firstResult = first.Wait(0);
        EXPECT_EQ(firstResult.strErr.find("Attention"), std::string::npos) << firstResult.strErr;
        // Once the first copy is gone the lock is free again.
        EXPECT_FALSE(LockFileHeld(runtime.LockPath()));
    }

    // A copy of the program with what it needs beside it, except what the
    // test leaves out.
    fs::path Prepare(bool bLanguage, bool bSettings, const fs::path& library) {
        const fs::path exe = folder.Copy(IPB_WIZARD_EXE, "ipbuffer-wizard");
        if (bLanguage)
            folder.Copy(kBin / "ipbuffer-wizard.lang", "ipbuffer-wizard.lang");
        if (bSettings)
            folder.Copy(kBin / "ipbuffer-settings.ini", "ipbuffer-settings.ini");
        if (!library.empty())
            folder.Copy(library, "libnodrix.so");
        return exe;
    }

    CPrivateRuntimeDir runtime;
    CProgramFolder folder;
};

TEST_F(StartupProcessTest, SecondCopyEndsSilentlyWhileTheFirstShowsItsWelcome) {
    CWizardProcess first(IPB_WIZARD_EXE);
    StartFirst(first);
    CWizardProcess second(IPB_WIZARD_EXE);
    ExpectSecondEndsSilently(second, first);
}

// A copy in a test LAN and one started normally share the working files of
// the private folder, so only one of them may run, in either order.
TEST_F(StartupProcessTest, OneCopyAcrossNetworkNamespaces) {
    const std::vector<std::string> inLan{IPB_TESTLAN, IPB_WIZARD_EXE};
    const std::vector<std::string> plain{IPB_WIZARD_EXE};
    for (bool bFirstInLan : {true, false}) {
        SCOPED_TRACE(bFirstInLan ? "first in the test LAN" : "second in the test LAN");
        CWizardProcess first(bFirstInLan ? inLan : plain);
        StartFirst(first);
        if (HasFatalFailure())
            return;
        CWizardProcess second(bFirstInLan ? plain : inLan);
        ExpectSecondEndsSilently(second, first);
    }
}

TEST_F(StartupProcessTest, MissingLanguageFileShowsTheFixedMessageAndEnds) {
    const fs::path exe = Prepare(false, true, kBin / "libnodrix.so");
    const PROCESS_RESULT r = RunWizardProcess(exe.string(), EXIT_DEADLINE_MS);
    ASSERT_TRUE(r.bExited) << r.strErr;
    EXPECT_EQ(r.nStatus, 0);
    const std::string expected = "Attention: Could not load necessary " +
                                 (folder.Dir() / "ipbuffer-wizard.lang").string() +
                                 " component, necessary for the software.\n";
    EXPECT_NE(r.strErr.find(expected), std::string::npos) << r.strErr;
    EXPECT_EQ(r.strErr.find("Nodrix.dll"), std::string::npos) << r.strErr;
}

// A FIFO (nobody writes to it) or a link to a device as the language file:
// refused at once with the reason, never waited on.
TEST_F(StartupProcessTest, LanguageFileThatIsNoRegularFileIsRefusedAtOnce) {
    const fs::path exe = Prepare(false, true, kBin / "libnodrix.so");
    const fs::path lang = folder.Dir() / "ipbuffer-wizard.lang";
    for (bool bFifo : {true, false}) {
        fs::remove(lang);
        if (bFifo)
            ASSERT_EQ(mkfifo(lang.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", lang);
        const PROCESS_RESULT r = RunWizardProcess(exe.string(), EXIT_DEADLINE_MS);
        ASSERT_TRUE(r.bExited) << r.strErr;
        EXPECT_EQ(r.nStatus, 0);
        EXPECT_NE(r.strErr.find("Attention: Could not load necessary " + lang.string() +
                                " component, necessary for the software (it is not a regular "
                                "file).\n"),
                  std::string::npos)
            << r.strErr;
    }
}

// The user's override names a language the file lacks: the packaged
// language, told once before the welcome.
TEST_F(StartupProcessTest, OverrideNamingAMissingLanguageFallsBackAndSaysSo) {
    const fs::path exe = Prepare(true, true, kBin / "libnodrix.so");
    const fs::path config = folder.Dir() / "config";
    fs::create_directories(config / "ipbuffer");
    {
        std::FILE* f = std::fopen((config / "ipbuffer" / "ipbuffer.lang").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("[Generale]\r\nLingua=DEU\r\r\n", f);
        std::fclose(f);
    }
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CWizardProcess wizard(exe.string());
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    StartFirst(wizard);
    wizard.Stop();
    const PROCESS_RESULT r = wizard.Wait(EXIT_DEADLINE_MS);
    // In the packaged Italian, as the texts after it.
    const std::string told = "Attenzione: La lingua \"DEU\" scelta in " +
                             (config / "ipbuffer" / "ipbuffer.lang").string() + " non è in " +
                             (folder.Dir() / "ipbuffer-wizard.lang").string() +
                             ": i testi sono in \"ITA\".\n";
    const auto first = r.strErr.find(told);
    EXPECT_NE(first, std::string::npos) << r.strErr;
    EXPECT_EQ(r.strErr.find(told, first + 1), std::string::npos) << r.strErr;
}

TEST_F(StartupProcessTest, MissingComponentLibraryShowsTheFixedMessageAndEnds) {
    const fs::path exe = Prepare(true, true, fs::path());
    const PROCESS_RESULT r = RunWizardProcess(exe.string(), EXIT_DEADLINE_MS);
    ASSERT_TRUE(r.bExited) << r.strErr;
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_NE(r.strErr.find("Attention: Nodrix.dll not found\n"), std::string::npos) << r.strErr;
}

#ifdef IPB_TWO_ENTRY_POINT_LIBRARY
TEST_F(StartupProcessTest, LibraryWithTwoEntryPointsCountsAsMissing) {
    const fs::path exe = Prepare(true, true, IPB_TWO_ENTRY_POINT_LIBRARY);
    const PROCESS_RESULT r = RunWizardProcess(exe.string(), EXIT_DEADLINE_MS);
    ASSERT_TRUE(r.bExited) << r.strErr;
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_NE(r.strErr.find("Attention: Nodrix.dll not found\n"), std::string::npos) << r.strErr;
}
#endif

} // namespace
