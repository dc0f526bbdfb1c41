// ipbuffer-cli edit on real files: the apply page's edits in its order, and
// the refusals that leave the file untouched.
#include "CliUnderTest.h"
#include "ConfigLines.h"
#include "ConfigTestFolder.h"

#include "config/ConfigFile.h"

#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Wraps s for the shell, where nothing is special between apostrophes except the apostrophe
// itself. That one closes the quotes, stands escaped and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the real program through the shell on device.txt in the test folder; the tests then compare
// its exit status, its messages and the bytes of the file.
class CliEdit : public CConfigTestFolder {
protected:
    // Exit status of "ipbuffer-cli edit FILE args...", standard input from stdinText.
    int Edit(const std::vector<std::string>& args, const std::string& stdinText = "") {
        // printf %s sends stdinText without adding a line end, and an empty text gives immediate
        // end of input. A pipeline's status is that of its last command, so Edit sees the
        // program's status and not printf's.
        std::string command = "printf %s " + Quote(stdinText) + " | " + Quote(CliUnderTest()) +
                              " edit " + Quote(m_strFile);
        for (const auto& a : args)
            command += " " + Quote(a);
        command += " 2>" + Quote(PathOf("stderr"));
        const int status = std::system(command.c_str());
        // -1 matches no status that the tests expect, so a shell that did not end normally fails
        // them.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The redirection truncates the file, so this holds the messages of the latest run only.
    std::string Stderr() const { return ReadFile(PathOf("stderr")); }

    void SetUp() override {
        CConfigTestFolder::SetUp();
        m_strFile = PathOf("device.txt");
    }

    std::string m_strFile;
};

// A starting point shared by several tests: no default route, a name with a space, an empty mail
// host, the protocol still raw and a vendor line that edits must keep.
const std::string kFile = Lines({"VERSION 1",
                                 "'|mngt|password' = ''",
                                 "'|mngt|sysname' = 'Old Name'",
                                 "'|mngt|location' = 'Here'",
                                 "'|net|ether|eth0|ip' = '192.0.2.10'",
                                 "'|net|ether|eth0|netmask' = '255.255.255.0'",
                                 "'|net|dns|dns1' = '0.0.0.0'",
                                 "'|net|dns|dns2' = '0.0.0.0'",
                                 "'|net|mail|server' = 'old.example'",
                                 "'|net|mail|host' = ''",
                                 "'|net|mail|from' = 'a@old'",
                                 "'|net|mail|to' = 'b@old'",
                                 "'|serial|com1|databit' = '8'",
                                 "'|serial|com1|stopbit' = '1'",
                                 "'|serial|com1|speed' = '9600'",
                                 "'|serial|com1|parity' = 'none'",
                                 "'|serial|com1|flow' = 'hardware'",
                                 "'|vendor|thing' = 'kept'",
                                 "'|apps|tcpbuffer|Default|proto' = 'raw'",
                                 "'|apps|tcpbuffer|Default|email' = ''"});

// One mail option applies the whole mail group. Server and sender are not given and keep the
// file's values, the host becomes the name without its space (Old Name gives OldName), and the
// protocol line turns from raw to DAP.
TEST_F(CliEdit, MailBringsTheIdentityAndOtherGroupsKeepTheirFileValues) {
    WriteFile(m_strFile, kFile);
    ASSERT_EQ(Edit({"--mail-to", "ops@example.org", "--parity", "even", "--dns1", "192.0.2.53"}), 0)
        << Stderr();
    EXPECT_EQ(ReadFile(m_strFile), Lines({"VERSION 1",
                                          "'|mngt|password' = ''",
                                          "'|mngt|sysname' = 'Old Name'",
                                          "'|mngt|location' = 'Here'",
                                          "'|net|ether|eth0|ip' = '192.0.2.10'",
                                          "'|net|ether|eth0|netmask' = '255.255.255.0'",
                                          "'|net|dns|dns1' = '192.0.2.53'",
                                          "'|net|dns|dns2' = '0.0.0.0'",
                                          "'|net|mail|server' = 'old.example'",
                                          "'|net|mail|host' = 'OldName'",
                                          "'|net|mail|from' = 'a@old'",
                                          "'|net|mail|to' = 'ops@example.org'",
                                          "'|serial|com1|databit' = '8'",
                                          "'|serial|com1|stopbit' = '1'",
                                          "'|serial|com1|speed' = '9600'",
                                          "'|serial|com1|parity' = 'even'",
                                          "'|serial|com1|flow' = 'hardware'",
                                          "'|vendor|thing' = 'kept'",
                                          "'|apps|tcpbuffer|Default|proto' = 'DAP'",
                                          "'|apps|tcpbuffer|Default|email' = 'ops@example.org'"}))
        << "no default route was added for a file without one";
}

TEST_F(CliEdit, IdentityWithPasswordFromStdinAndAGateway) {
    WriteFile(m_strFile, kFile);
    // The line end after the password is not part of it: the input s3cret with a newline is stored
    // as s3cret.
    ASSERT_EQ(Edit({"--name", "Buffer 7", "--device-password-stdin", "--gateway", "192.0.2.1"},
                   "s3cret\n"),
              0)
        << Stderr();
    const std::string text = ReadFile(m_strFile);
    EXPECT_NE(text.find("'|mngt|password' = 's3cret'\r\n"), std::string::npos);
    EXPECT_NE(text.find("'|mngt|sysname' = 'Buffer 7'\r\n"), std::string::npos);
    EXPECT_NE(text.find("'|net|mail|host' = ''\r\n"), std::string::npos) << "mail not applied";
    // The file had no route, so the block is appended; ends_with also shows that nothing follows
    // it.
    EXPECT_TRUE(text.ends_with("'|net|route|Default Route|mask' = '0.0.0.0'\r\n"
                               "'|net|route|Default Route|gateway' = '192.0.2.1'\r\n"))
        << text;
}

TEST_F(CliEdit, RefusalsLeaveTheFileUntouched) {
    WriteFile(m_strFile, kFile);
    EXPECT_EQ(Edit({"--location", "O'Brien's room"}), 2);
    EXPECT_NE(Stderr().find("apostrofo"), std::string::npos) << Stderr();
    EXPECT_EQ(Edit({"--device-password-stdin"}, "it's\n"), 2);
    EXPECT_EQ(Edit({"--ip", "192.0.2"}), 2);
    EXPECT_EQ(Edit({"--parity", "mark"}), 2);
    EXPECT_EQ(Edit({"--speed", "9601"}), 2);
    // The mail page's checks of an address.
    for (const char* bad : {"nobody", "a@b", "x@example.info", "x@under_score.com"}) {
        EXPECT_EQ(Edit({"--mail-to", bad}), 2) << bad;
        EXPECT_NE(
            Stderr().find("--mail-to: '" + std::string(bad) + "' non è un indirizzo di posta"),
            std::string::npos)
            << Stderr();
        EXPECT_EQ(Edit({"--mail-from", bad}), 2) << bad;
    }
    EXPECT_EQ(Edit({"--mail-server", "mail.o'neil.example"}), 2);
    EXPECT_EQ(Edit({}), 2) << "nothing to change";
    EXPECT_EQ(ReadFile(m_strFile), kFile);
    // A missing file is named with what is wrong with it.
    m_strFile = PathOf("nosuch.txt");
    EXPECT_EQ(Edit({"--name", "x"}), 1);
    EXPECT_EQ(Stderr(),
              "error 1: impossibile leggere " + m_strFile + ": File o cartella inesistente\n");
}

TEST_F(CliEdit, FileWithoutVersionHeaderIsRefusedNotReplaced) {
    const std::string page = "<html>not a configuration</html>\r\n";
    WriteFile(m_strFile, page);
    EXPECT_EQ(Edit({"--name", "x"}), 1);
    EXPECT_NE(Stderr().find("non è un file di configurazione"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFile(m_strFile), page);
    EXPECT_FALSE(std::filesystem::exists(PathOf("ConfigurationError.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("Configuration.txt")));
}

TEST_F(CliEdit, FilesTheReaderCannotReadAreRefusedUntouched) {
    // Their values would read as empty (or cut at the NUL) and be written back.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"bare LF", "VERSION 1\n'|net|ether|eth0|netmask' = '255.255.255.0'\n", "CR LF"},
        {"bare CR", "VERSION 1\r'|net|ether|eth0|netmask' = '255.255.255.0'\r", "CR LF"},
        {"one line without an end", "VERSION 1", "CR LF"},
        {"one bare LF among CR LF lines",
         "VERSION 1\r\n'|mngt|sysname' = 'a'\n'|net|dns|dns1' = '0.0.0.0'\r\n", "LF isolato"},
        {"a NUL byte", kFile + std::string("\0", 1) + "'|x' = 'y'\r\n", "NUL"},
        {"a NUL in the version word", std::string("VER\0SION 1\r\n", 13), "NUL"},
    };
    for (const auto& c : cases) {
        WriteFile(m_strFile, c.bytes);
        EXPECT_EQ(Edit({"--ip", "192.0.2.77"}), 1) << c.name;
        EXPECT_NE(Stderr().find(c.why), std::string::npos) << c.name << ": " << Stderr();
        EXPECT_NE(Stderr().find("lasciato invariato"), std::string::npos) << c.name;
        EXPECT_EQ(ReadFile(m_strFile), c.bytes) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("ConfigurationError.txt")));
}

// The location line contains |net|dns|dns1' just as the real dns1 line does. A search for the key
// that ignored where a line starts would change the location instead.
TEST_F(CliEdit, AValueEndingInAKeyNameDoesNotMoveTheEdit) {
    const std::string before =
        Lines({"VERSION 1", "'|mngt|location' = 'Lab |net|dns|dns1'",
               "'|mngt|contact' = 'ops@example.org'", "'|net|ether|eth0|ip' = '192.0.2.10'",
               "'|net|ether|eth0|netmask' = '255.255.255.0'", "'|net|dns|dns1' = '0.0.0.0'",
               "'|net|dns|dns2' = '0.0.0.0'"});
    WriteFile(m_strFile, before);
    ASSERT_EQ(Edit({"--dns1", "192.0.2.53"}), 0) << Stderr();
    std::string after = before;
    after.replace(after.find("'0.0.0.0'"), 9, "'192.0.2.53'");
    EXPECT_EQ(ReadFile(m_strFile), after);
}

TEST_F(CliEdit, AValueWithoutALineIsToldAndNotAdded) {
    const std::string before =
        Lines({"VERSION 1", "'|mngt|sysname' = 'Back office'", "'|serial|com1|speed' = '9600'"});
    WriteFile(m_strFile, before);
    ASSERT_EQ(Edit({"--mail-server", "smtp.example.org", "--speed", "19200"}), 0) << Stderr();
    EXPECT_EQ(ReadFile(m_strFile), Lines({"VERSION 1", "'|mngt|sysname' = 'Back office'",
                                          "'|serial|com1|speed' = '19200'"}));
    EXPECT_EQ(Stderr(),
              "warning: " + m_strFile + " non ha una riga per '|net|mail|server'; non impostato\n");
}

TEST_F(CliEdit, KeepsTheFilesOwnerGroupAndMode) {
    WriteFile(m_strFile, kFile);
    ASSERT_EQ(chmod(m_strFile.c_str(), 0644), 0);
    // Giving a file to another user takes root, so the owner checks below run just when chown
    // worked.
    const bool otherOwner = geteuid() == 0 && chown(m_strFile.c_str(), 1234, 1235) == 0;
    EXPECT_EQ(Edit({"--name", "Kept"}), 0) << Stderr();
    EXPECT_NE(ReadFile(m_strFile).find("'|mngt|sysname' = 'Kept'"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(m_strFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "not the new file's 0600";
    if (otherOwner) { // root editing a user's file leaves it the user's
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 1235u);
    }
}

TEST_F(CliEdit, ReadOnlyFilesAndHardLinksAreLeftUnchanged) {
    WriteFile(m_strFile, kFile);
    ASSERT_EQ(chmod(m_strFile.c_str(), 0444), 0);
    EXPECT_EQ(Edit({"--name", "x"}), 1);
    EXPECT_NE(Stderr().find("è in sola lettura; lasciato invariato"), std::string::npos)
        << Stderr();
    EXPECT_EQ(ReadFile(m_strFile), kFile);
    ASSERT_EQ(chmod(m_strFile.c_str(), 0600), 0);
    ASSERT_EQ(link(m_strFile.c_str(), PathOf("other-name.txt").c_str()), 0);
    EXPECT_EQ(Edit({"--name", "x"}), 1);
    EXPECT_NE(Stderr().find("ha 2 nomi (collegamenti fisici)"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFile(m_strFile), kFile);
    struct stat a {
    }, b{};
    ASSERT_EQ(stat(m_strFile.c_str(), &a), 0);
    ASSERT_EQ(stat(PathOf("other-name.txt").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino) << "still one file";
}

TEST_F(CliEdit, ASecondEditWaitsForTheFirstAndKeepsItsChange) {
    WriteFile(m_strFile, kFile);
    // The first editor: holds the lock, then writes its change and lets go.
    auto first = std::make_unique<CFileEditLock>();
    int err = 0;
    ASSERT_TRUE(first->Lock(m_strFile, 1000, err)) << err;
    const FILE_IDENTITY read = first->GetIdentity();
    // The thread drops the result of system, so the shell writes the exit status to a file.
    // IPB_CLI is used directly, whatever IPB_CLI_UNDER_TEST names.
    const std::string second = Quote(IPB_CLI) + " edit " + Quote(m_strFile) +
                               " --location Later 2>" + Quote(PathOf("stderr")) + "; echo $? >" +
                               Quote(PathOf("exit"));
    std::thread editor([&second] { std::system(second.c_str()); });
    // Gives the second editor time to start and reach the lock; if it is slower, the test still
    // passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadFile(m_strFile), kFile) << "the second edit waits";
    std::string text = kFile;
    text.replace(text.find("Old Name"), 8, "First");
    CReplacingFile file;
    file.ReplaceOnly(read);
    ASSERT_TRUE(file.Create(m_strFile) && file.Write(text.data(), text.size()) && file.Commit());
    // Must come before join, or the second editor would wait for the lock while the test waits for
    // the editor.
    first.reset();
    editor.join();
    EXPECT_EQ(ReadFile(PathOf("exit")), "0\n") << Stderr();
    // Finding First shows that the second editor read the file after it got the lock; text read
    // earlier would have brought Old Name back.
    const std::string both = ReadFile(m_strFile);
    EXPECT_NE(both.find("'|mngt|sysname' = 'First'"), std::string::npos) << both;
    EXPECT_NE(both.find("'|mngt|location' = 'Later'"), std::string::npos) << both;
}

} // namespace
