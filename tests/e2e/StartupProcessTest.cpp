// Start-up of the real program: one copy at a time, and the fixed messages
// when a file it needs is missing beside it.
#include "WizardProcess.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_DEADLINE_MS = 20000;
const char* const kLockName = "SarvikIPBuffer";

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

class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (AbstractSocketHeld(kLockName))
            GTEST_SKIP() << "a copy of the wizard already runs on this machine";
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

    CProgramFolder folder;
};

TEST_F(StartupProcessTest, SecondCopyEndsSilentlyWhileTheFirstShowsItsWelcome) {
    CWizardProcess first(IPB_WIZARD_EXE);
    // A loaded machine may take a while to start a Qt program.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(EXIT_DEADLINE_MS);
    while (first.IsRunning() && !AbstractSocketHeld(kLockName) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(AbstractSocketHeld(kLockName)) << first.Wait(0).strErr;
    // Give it time to reach its welcome screen; it must still be running then.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(first.IsRunning());

    const PROCESS_RESULT second = RunWizardProcess(IPB_WIZARD_EXE, EXIT_DEADLINE_MS);
    EXPECT_TRUE(second.bExited);
    EXPECT_EQ(second.nStatus, 0);
    EXPECT_EQ(second.strErr.find("Attention"), std::string::npos) << second.strErr;
    EXPECT_TRUE(first.IsRunning());

    const PROCESS_RESULT firstResult = first.Wait(0);
    EXPECT_EQ(firstResult.strErr.find("Attention"), std::string::npos) << firstResult.strErr;
    // Once the first copy is gone the name is free again.
    EXPECT_FALSE(AbstractSocketHeld(kLockName));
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
