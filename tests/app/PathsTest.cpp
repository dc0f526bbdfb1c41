#include "app/Paths.h"
#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the callers here pass literals.
    const char* m_name;
    // An empty optional means the variable was unset, which the destructor restores differently
    // from a variable set to an empty string.
    std::optional<std::string> m_old;
};

class PrivateTempDir : public testing::Test {
protected:
    std::string Fallback() const {
        return m_base.Path() + "/sarvik-ipbuffer-" + std::to_string(geteuid());
    }
    TempFolder m_base; // stands in for the system temp folder
    TempFolder m_runtime;
    // Declared after m_base because its initializer reads m_base.Path(), and destroyed before it,
    // so TMPDIR is restored before the folder goes.
    ScopedEnv m_tmpdir{"TMPDIR", m_base.Path()};
};

TEST_F(PrivateTempDir, PrivateRuntimeDirIsUsed) {
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", m_runtime.Path() + "/");
    EXPECT_EQ(GetPrivateTempDir(), m_runtime.Path());
}

TEST_F(PrivateTempDir, SharedOrRelativeRuntimeDirFallsBackToOwnFolder) {
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0755), 0);
    // The first round creates the fallback folder; the later two find it there and must accept it
    // again.
    for (const std::string& xdg : {m_runtime.Path(), std::string("relative/dir"), std::string()}) {
        ScopedEnv env("XDG_RUNTIME_DIR", xdg);
        EXPECT_EQ(GetPrivateTempDir(), Fallback()) << xdg;
        struct stat st {};
        ASSERT_EQ(lstat(Fallback().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST_F(PrivateTempDir, PlantedLinkIsRefused) {
    ScopedEnv xdg("XDG_RUNTIME_DIR", "");
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0700), 0);
    // The link leads to a folder of mode 0700, so only its being a link can cause the refusal.
    ASSERT_EQ(symlink(m_runtime.Path().c_str(), Fallback().c_str()), 0);
    EXPECT_EQ(GetPrivateTempDir(), "");
}

TEST_F(PrivateTempDir, FolderOpenToOthersIsRefused) {
    ScopedEnv xdg("XDG_RUNTIME_DIR", "");
    ASSERT_EQ(mkdir(Fallback().c_str(), 0700), 0);
    ASSERT_EQ(chmod(Fallback().c_str(), 0770), 0);
    EXPECT_EQ(GetPrivateTempDir(), "");
}

TEST_F(PrivateTempDir, LinkedRuntimeDirIsRefused) {
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0700), 0);
    const std::string link = m_base.Path() + "/runtime-link";
    ASSERT_EQ(symlink(m_runtime.Path().c_str(), link.c_str()), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", link);
    EXPECT_EQ(GetPrivateTempDir(), Fallback());
}

TEST(OpenNoFollow, RefusesALinkAndDoesNotLeakIntoChildren) {
    TempFolder dir;
    const std::string target = dir.Write("target", "x");
    const std::string link = dir.Path() + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(OpenNoFollow(link, O_RDONLY), -1);
    EXPECT_EQ(errno, ELOOP);

    const int fd = OpenNoFollow(dir.Path() + "/new", O_WRONLY | O_CREAT | O_EXCL);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    close(fd);
}

TEST(ExecutablePath, IsTheRunningProgram) {
    const std::string exe = GetExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_EQ(GetExecutableDir() + "/ipbuffer_app_tests", exe);
}

// An installation keeps the programs in <prefix>/lib/ipbuffer and the
// language and settings files once in <prefix>/share/ipbuffer; a build tree
// keeps them beside the programs.
TEST(InstalledFile, BesideTheProgramThenTheSharedDataFolder) {
    TempFolder prefix;
    const std::string programs = prefix.Path() + "/lib/ipbuffer";
    const std::string beside = programs + "/ipbuffer-cli.lang";
    const std::string shared = prefix.Path() + "/share/ipbuffer/ipbuffer.lang";
    std::filesystem::create_directories(programs);

    // No data folder (a program copied somewhere): the place beside it, for
    // the message.
    EXPECT_EQ(FindInstalledFileFrom(programs, beside, "ipbuffer.lang"), beside);
    std::filesystem::create_directories(prefix.Path() + "/share/ipbuffer");
    prefix.Write("share/ipbuffer/ipbuffer.lang", "[Generale]\n");
    EXPECT_EQ(FindInstalledFileFrom(programs, beside, "ipbuffer.lang"), shared);
    // An installation that lacks the file: the message names the shared one.
    EXPECT_EQ(FindInstalledFileFrom(programs, beside, "other.lang"),
              prefix.Path() + "/share/ipbuffer/other.lang");
    prefix.Write("lib/ipbuffer/ipbuffer-cli.lang", "[Generale]\n");
    EXPECT_EQ(FindInstalledFileFrom(programs, beside, "ipbuffer.lang"), beside);
    EXPECT_EQ(FindInstalledFileFrom(programs, "", "ipbuffer.lang"), "");
    // The running test program lies in a build tree: its settings beside it.
    EXPECT_EQ(FindInstalledFile(GetExecutableDir() + "/ipbuffer-settings.ini", "x"),
              GetExecutableDir() + "/ipbuffer-settings.ini");
}

} // namespace
