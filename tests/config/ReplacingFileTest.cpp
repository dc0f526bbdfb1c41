// The file layer's guards for a read-modify-write: the lock a second editor
// waits for, a replacement only over the very file that was read (with its
// owner, group and mode), never over a special file, and nothing left behind
// by a writer that is killed.
#include "ConfigTestFolder.h"

#include "config/ConfigFile.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The tests run one edit in steps: Locked takes the lock and the identity of the file, Replace
// writes under the condition that this identity still holds, and Names shows what the folder
// contains afterwards.
class ReplacingFile : public CConfigTestFolder {
protected:
    // The lock belongs to the caller's object and stays held after the return. A failed Lock is
    // reported but does not stop the helper, since ASSERT cannot be used in a function that
    // returns a value.
    FILE_IDENTITY Locked(CFileEditLock& lock, const std::string& path) {
        int err = 0;
        EXPECT_TRUE(lock.Lock(path, 1000, err)) << err;
        return lock.GetIdentity();
    }
    // The chain stops at the first step that fails, so err then tells why that step failed. The
    // CReplacingFile is destroyed on return, so a caller that lists the folder sees it after the
    // clean-up.
    bool Replace(const std::string& path, const std::string& text, const FILE_IDENTITY& read,
                 int& err) {
        CReplacingFile file;
        file.ReplaceOnly(read);
        const bool ok = file.Create(path) && file.Write(text.data(), text.size()) && file.Commit();
        err = file.GetErrno();
        return ok;
    }
    // The order of a directory iteration is unspecified, so the names are sorted before a test
    // compares them with a fixed list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_strDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplacingFile, ReplacesOnlyTheFileThatWasRead) {
    const std::string path = PathOf("config.txt");
    struct CASE {
        const char* name;
        void (*meanwhile)(const std::string& path); // what another program does
    };
    for (const CASE& c : {
             // These 30 bytes against the 9 of "read text" change the size, so the rewrite can be
             // told even if both writes carry the same time.
             CASE{"rewritten in place",
                  [](const std::string& p) { WriteFile(p, "their text, longer than before"); }},
             CASE{"replaced",
                  [](const std::string& p) { ASSERT_TRUE(ReplaceFileContent(p, "their text")); }},
         }) {
        SCOPED_TRACE(c.name);
        WriteFile(path, "read text");
        // Declared inside the loop so that the lock is released before the next case writes and
        // locks the same path.
        CFileEditLock lock;
        const FILE_IDENTITY read = Locked(lock, path);
        // The change is made while the lock is held: a program that does not ask for the lock is
        // not stopped by it, and the identity has to catch the change.
        c.meanwhile(path);
        const std::string theirs = ReadFile(path);
        int err = 0;
        EXPECT_FALSE(Replace(path, "our text", read, err));
        EXPECT_EQ(err, ESTALE);
        EXPECT_EQ(ReadFile(path), theirs);
        EXPECT_EQ(Names(), std::vector<std::string>{"config.txt"});
    }
    // Unchanged: replaced, keeping its mode (not the new file's 0600).
    WriteFile(path, "read text");
    // The mode is set before the identity is taken, so nothing about the file changes between the
    // lock and the replacement.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CFileEditLock lock;
    const FILE_IDENTITY read = Locked(lock, path);
    int err = 0;
    EXPECT_TRUE(Replace(path, "our text", read, err)) << err;
    EXPECT_EQ(ReadFile(path), "our text");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission, setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplacingFile, KeepsAnotherUsersOwnershipWhenRootReplacesItsFile) {
    const std::string path = PathOf("theirs.txt");
    WriteFile(path, "read text");
    // The chown runs only for root and is both the set-up and the probe: where the ids are not
    // mapped it fails and the test is skipped.
    if (geteuid() != 0 || chown(path.c_str(), 1234, 1235) != 0)
        GTEST_SKIP() << "needs root with other users (a user namespace maps only one)";
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    CFileEditLock lock;
    const FILE_IDENTITY read = Locked(lock, path);
    int err = 0;
    ASSERT_TRUE(Replace(path, "our text", read, err)) << err;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1235u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(ReplacingFile, SecondLockWaitsForTheFirstAndTakesTheFileItLeft) {
    const std::string path = PathOf("config.txt");
    WriteFile(path, "first");
    // Held by pointer so that the other thread can release the lock with reset() while this
    // function goes on.
    auto first = std::make_unique<CFileEditLock>();
    const FILE_IDENTITY read = Locked(*first, path);
    CFileEditLock second;
    int err = 0;
    EXPECT_FALSE(second.Lock(path, 50, err));
    EXPECT_EQ(err, EWOULDBLOCK);
    // The first replaces the file and lets go while the second waits.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A variable of its own, because the main thread's err is in use by second.Lock at the
        // same time.
        int e = 0;
        EXPECT_TRUE(Replace(path, "second", read, e)) << e;
        // The lock goes after the replacement, so the waiting one wakes when the path already
        // names another inode. Keeping a lock on the old inode would guard a file that can no
        // longer be reached by its name.
        first.reset();
    });
    EXPECT_TRUE(second.Lock(path, 5000, err)) << err;
    // Joined before the next ASSERT, whose early return would destroy a joinable thread and end
    // the whole test program.
    holder.join();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(second.GetIdentity().nInode, static_cast<uint64_t>(st.st_ino)) << "the new file";
    EXPECT_EQ(ReadFile(path), "second");
    // Not a regular file: refused at once.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // A plain open of a FIFO for reading blocks until a writer comes, so this also shows that the
    // call does not hang.
    EXPECT_FALSE(CFileEditLock().Lock(PathOf("fifo"), 1000, err));
    EXPECT_EQ(err, EINVAL);
}

TEST_F(ReplacingFile, NeverReplacesASpecialFile) {
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder"));
    for (const std::string& path : {PathOf("fifo"), PathOf("folder")}) {
        SCOPED_TRACE(path);
        int err = 0;
        EXPECT_FALSE(ReplaceFileContent(path, "text", &err));
        EXPECT_EQ(err, EINVAL);
    }
    struct stat st {};
    // lstat does not follow links, so a link put in the FIFO's place would be noticed.
    ASSERT_EQ(lstat(PathOf("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_directory(PathOf("folder")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(ReplacingFile, AWriterKilledBeforeCommitLeavesNothingBehind) {
    const std::string path = PathOf("config.txt");
    WriteFile(path, "old");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CReplacingFile file;
        const std::string text(100000, 'n');
        // SIGKILL cannot be caught and no destructor runs, so the writer gets no chance to clean
        // up. If Create or Write fails, the child reaches _exit(1) instead, and WIFSIGNALED below
        // tells the two endings apart.
        if (file.Create(path) && file.Write(text.data(), text.size()))
            kill(getpid(), SIGKILL);
        // _exit skips the exit handlers and buffers that the child inherited from the test
        // program.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer got as far as its kill";
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"config.txt"});
}

} // namespace
