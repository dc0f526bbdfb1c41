// The Windows file layer, paths, shared modules and the single-instance lock,
// against the contracts of their POSIX twins.
#include "app/ComponentLibrary.h"
#include "app/InstanceLock.h"
#include "app/Paths.h"
#include "app/SecretHold.h"
#include "app/SharedModule.h"
#include "config/ConfigFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// These tests run the file, path, lock and module functions on real Windows objects and compare
// results, error codes and what is left on disk. Tests that touch files use the WinFolder fixture,
// which points TMP at a folder of its own, so List can show leftovers exactly and the private
// temporary folder lands inside it. ReadBytes and WriteBytes go around the code under test, so its
// results are checked independently.
std::string ReadBytes(const std::string& path) {
    // Binary mode keeps "\r\n" and other bytes as they are on disk. A file that can't be opened
    // reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is written out and closed before the function
    // returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in folder, "." and ".." left out.
std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    // A folder that can't be listed gives an empty list, not an error.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first entry, so it is handled before the next one
    // is asked for.
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

// A fresh folder made the system's temporary folder (TMP) for one test.
class WinFolder : public testing::Test {
protected:
    void SetUp() override {
        char base[MAX_PATH + 1];
        // The base must be read before TMP is changed below. It ends in a backslash, so the folder
        // name is appended directly.
        ASSERT_GT(GetTempPathA(sizeof base, base), 0u);
        m_strOldTmp = std::getenv("TMP") ? std::getenv("TMP") : "";
        // The process id and tick count keep folders of parallel or repeated runs apart.
        m_strDir = std::string(base) + "ipb-win-test-" + std::to_string(GetCurrentProcessId()) +
                   "-" + std::to_string(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryA(m_strDir.c_str(), nullptr));
        SetEnvironmentVariableA("TMP", m_strDir.c_str());
    }
    void TearDown() override {
        // An empty saved value means TMP was unset or empty; passing null removes the variable.
        SetEnvironmentVariableA("TMP", m_strOldTmp.empty() ? nullptr : m_strOldTmp.c_str());
        std::system(("rmdir /s /q \"" + m_strDir + "\" >NUL 2>NUL").c_str());
    }
    std::string PathOf(const std::string& name) const { return m_strDir + "\\" + name; }

    std::string m_strDir;
    std::string m_strOldTmp;
};

TEST(WinPaths, ExecutableAndItsFolder) {
    const std::string exe = GetExecutablePath();
    ASSERT_GT(exe.size(), 4u);
    // 22 is the length of "win_platform_tests.exe". The comparison ignores case, as Windows file
    // names do.
    EXPECT_EQ(_stricmp(exe.substr(exe.size() - 22).c_str(), "win_platform_tests.exe"), 0) << exe;
    EXPECT_EQ(GetExecutableDir(), exe.substr(0, exe.find_last_of("\\/")));
}

TEST_F(WinFolder, PrivateFolderInTheUsersTemporaryFolder) {
    const std::string dir = GetPrivateTempDir();
    EXPECT_EQ(dir, PathOf("sarvik-ipbuffer"));
    EXPECT_EQ(GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetPrivateTempDir(), dir); // found again, not made anew
}

TEST_F(WinFolder, PlantedFileInPlaceOfThePrivateFolderIsRefused) {
    WriteBytes(PathOf("sarvik-ipbuffer"), "planted");
    EXPECT_EQ(GetPrivateTempDir(), "");
}

TEST_F(WinFolder, ReplacedFileKeepsEveryByteAndLeavesNothingBeside) {
    const std::string path = PathOf("c.txt");
    // The length is given because the text holds a zero byte: without it the string would stop
    // after "end", at 19 of its 27 bytes.
    const std::string bytes("VERSION 1\r\nline\nend\0after\r\n", 27);
    int err = -1;
    // The first call creates the file, the second replaces an existing one, so both paths are
    // covered.
    ASSERT_TRUE(ReplaceFileContent(path, "old", &err));
    ASSERT_TRUE(ReplaceFileContent(path, bytes, &err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(List(m_strDir), std::vector<std::string>{"c.txt"});

    std::string read;
    CConfigReadFile file;
    ASSERT_TRUE(file.Open(path));
    // 16 is less than the 27 bytes of the file, and the whole content is still expected.
    ASSERT_TRUE(file.ReadAll(read, 16));
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(ReadWholeFile(path, read, err));
    EXPECT_EQ(read, bytes);
}

TEST_F(WinFolder, ReplacementDroppedOrFailedLeavesTheOldFile) {
    const std::string path = PathOf("c.txt");
    WriteBytes(path, "old");
    {
        // The inner scope destroys the uncommitted file before the checks, so they also see
        // whether its temporary file has gone.
        CReplacingFile file;
        ASSERT_TRUE(file.Create(path));
        ASSERT_TRUE(file.Write("new", 3));
    } // no Commit
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(List(m_strDir), std::vector<std::string>{"c.txt"});
    // A folder where the file would go.
    int err = 0;
    EXPECT_FALSE(ReplaceFileContent(m_strDir + "\\no-such-folder\\c.txt", "x", &err));
    EXPECT_EQ(FileErrorCause(err), 2);
}

// Only a missing or regular file is replaced: a folder or a device stays, and
// nothing is made beside it.
TEST_F(WinFolder, FolderOrDeviceIsNeverReplaced) {
    const std::string dir = PathOf("d");
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    // NUL is a device name in any folder and with an extension, so "nul.txt" inside the test
    // folder is refused too.
    for (const std::string& target : {dir, std::string("NUL"), PathOf("nul.txt")}) {
        SCOPED_TRACE(target);
        int err = 0;
        EXPECT_FALSE(ReplaceFileContent(target, "x", &err));
        EXPECT_EQ(err, EINVAL);
    }
    EXPECT_NE(GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(List(m_strDir), std::vector<std::string>{"d"});
}

// A configuration to send is a regular file of at most the transfer's cap,
// opened without waiting on anything.
TEST_F(WinFolder, OnlyARegularFileWithinTheCapIsSent) {
    const std::string big = PathOf("big.txt");
    const HANDLE h = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = CONFIG_BODY_MAX_BYTES + 1;
    // Moving the end of the file gives it a size one byte over the cap without writing that much
    // data.
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);
    WriteBytes(PathOf("ok.txt"), "VERSION 1\r\n");
    ASSERT_TRUE(CreateDirectoryA(PathOf("d").c_str(), nullptr));
    struct Case {
        std::string path;
        int err;
    } cases[] = {{big, EFBIG}, {PathOf("d"), EISDIR}, {"NUL", EINVAL}, {PathOf("none"), ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The old content shows that a failed read clears the output instead of leaving it.
        std::string read = "left";
        int err = 0;
        EXPECT_FALSE(ReadRegularFile(c.path, read, err));
        EXPECT_EQ(err, c.err);
        EXPECT_TRUE(read.empty());
    }
    std::string read;
    int err = 0;
    EXPECT_TRUE(ReadRegularFile(PathOf("ok.txt"), read, err));
    EXPECT_EQ(read, "VERSION 1\r\n");
    CConfigReadFile file;
    EXPECT_FALSE(file.Open(PathOf("d")));
}

// A read-modify-write: a second editor waits for the first and then locks
// the file the first left; the replacement goes only over the very file that
// was read; a device or folder is refused at once.
TEST_F(WinFolder, EditLockAndReplacementOnlyOverTheFileThatWasRead) {
    const std::string path = PathOf("config.txt");
    // The identity is set before Create, and the steps stop at the first failure, so the error
    // fetched afterwards belongs to the step that failed.
    const auto replace = [&](const std::string& text, const FILE_IDENTITY& read, int& err) {
        CReplacingFile file;
        file.ReplaceOnly(read);
        const bool ok = file.Create(path) && file.Write(text.data(), text.size()) && file.Commit();
        err = file.GetErrno();
        return ok;
    };
    WriteBytes(path, "read text");
    int err = 0;
    {
        CFileEditLock lock;
        ASSERT_TRUE(lock.Lock(path, 1000, err)) << err;
        EXPECT_EQ(lock.GetIdentity().nMode & 0222, 0222u);
        EXPECT_EQ(lock.GetIdentity().nLinks, 1u);
        // The lock keeps no other program from reading or writing the file.
        EXPECT_EQ(ReadBytes(path), "read text");
        // This writes into the same file while the lock is held. The text grows from 9 to 30
        // bytes, so the identity taken at locking no longer fits and the replacement must fail.
        WriteBytes(path, "their text, longer than before");
        EXPECT_FALSE(replace("our text", lock.GetIdentity(), err));
        EXPECT_EQ(err, FILE_CHANGED_ERRNO);
        EXPECT_EQ(ReadBytes(path), "their text, longer than before");
        EXPECT_EQ(List(m_strDir), std::vector<std::string>{"config.txt"});
    }
    // The first editor, on a thread of its own (the lock is the thread's),
    // replaces the file and lets go while the second waits.
    FILE_IDENTITY read;
    // The two events fix the order: the holder has the lock before the short attempt at it, and
    // doesn't replace the file until that attempt has timed out.
    HANDLE locked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE tried = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        CFileEditLock first;
        int e = 0;
        EXPECT_TRUE(first.Lock(path, 1000, e)) << e;
        read = first.GetIdentity();
        SetEvent(locked);
        WaitForSingleObject(tried, 5000);
        // The pause gives the main thread time to be waiting inside its second Lock when the file
        // is replaced.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(replace("second", read, e)) << e;
    });
    ASSERT_EQ(WaitForSingleObject(locked, 5000), WAIT_OBJECT_0);
    CFileEditLock second;
    // 50 ms is far shorter than the holder keeps the lock, so this attempt runs out and reports
    // EWOULDBLOCK.
    EXPECT_FALSE(second.Lock(path, 50, err));
    EXPECT_EQ(err, EWOULDBLOCK);
    SetEvent(tried);
    EXPECT_TRUE(second.Lock(path, 5000, err)) << err;
    // After the join, the identity that the thread stored in read can be used here.
    holder.join();
    CloseHandle(locked);
    CloseHandle(tried);
    // A different inode shows that the waiter locked the replacement, not the old file it may have
    // opened before waiting.
    EXPECT_NE(second.GetIdentity().nInode, read.nInode) << "the new file";
    EXPECT_EQ(ReadBytes(path), "second");
    ASSERT_TRUE(CreateDirectoryA(PathOf("d").c_str(), nullptr));
    for (const std::string& target : {PathOf("d"), std::string("NUL")}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(CFileEditLock().Lock(target, 1000, err));
        EXPECT_EQ(err, EINVAL);
    }
}

// Held passwords keep the heap out of crash reports, and only while held.
TEST(WinSecretHold, HeapLeftOutOfCrashReportsWhileHeld) {
    ASSERT_TRUE(IsProcessDumpable());
    {
        const CSecretHold hold;
        EXPECT_FALSE(IsProcessDumpable());
        { const CSecretHold copy(hold); }
        EXPECT_FALSE(IsProcessDumpable()) << "the first still holds";
    }
    EXPECT_TRUE(IsProcessDumpable());
}

TEST_F(WinFolder, RenameReplacesAndFilesAreRemoved) {
    WriteBytes(PathOf("a"), "A");
    WriteBytes(PathOf("b"), "B");
    // The target already exists, so the rename has to replace it.
    EXPECT_TRUE(RenameFile(PathOf("a"), PathOf("b")));
    EXPECT_EQ(ReadBytes(PathOf("b")), "A");
    EXPECT_FALSE(FileExists(PathOf("a")));
    EXPECT_TRUE(RemoveFile(PathOf("b")));
    EXPECT_FALSE(FileExists(PathOf("b")));
    EXPECT_FALSE(RemoveFile(PathOf("b")));
}

TEST(WinInstanceLock, OnlyOneHolderAtATime) {
    const int first = CreateInstanceLock("SarvikIPBufferTest");
    ASSERT_GE(first, 0);
    EXPECT_EQ(CreateInstanceLock("SarvikIPBufferTest"), -1);
    // The last error is checked straight after the refused call, before another Windows call can
    // overwrite it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ReleaseInstanceLock(first);
    // The name must be free again once the first holder has released it.
    const int again = CreateInstanceLock("SarvikIPBufferTest");
    EXPECT_GE(again, 0);
    ReleaseInstanceLock(again);
}

TEST(WinSharedModule, ComponentLibraryBesideTheProgram) {
    EXPECT_STREQ(ComponentLibraryFileName(), "NODRIX.DLL");
    ASSERT_EQ(LoadComponentLibrary(), 0);
    // Only the difference is compared, so earlier cancels in this process don't matter.
    const long before = GetComponentCancelCount();
    CallComponentCancel();
    EXPECT_EQ(GetComponentCancelCount(), before + 1);
    FreeComponentLibrary();
    // Its GetLastError is its own; the system's is untouched inside it.
    void* module = OpenSharedModule(GetExecutableDir() + "/Nodrix.dll");
    ASSERT_NE(module, nullptr);
    auto* upgrade = reinterpret_cast<int32_t (*)(const char*)>(FindModuleSymbol(module, "Upgrade"));
    auto* lastError = reinterpret_cast<int32_t (*)()>(FindModuleSymbol(module, "GetLastError"));
    ASSERT_TRUE(upgrade && lastError);
    EXPECT_NE(
        reinterpret_cast<void*>(lastError),
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetLastError")));
    // The module's own GetLastError must return the same code that Upgrade has just returned.
    EXPECT_EQ(upgrade("192.0.2.1"), 0x2002);
    EXPECT_EQ(lastError(), 0x2002);
    CloseSharedModule(module);
    // A bare name would be searched for: refused.
    EXPECT_EQ(OpenSharedModule("Nodrix.dll"), nullptr);
    EXPECT_EQ(OpenSharedModule("kernel32.dll"), nullptr);
}

} // namespace
