// The store on real files in a private temporary folder.
#include "ConfigLines.h"
#include "ConfigTestFolder.h"

#include "app/Settings.h"
#include "config/ConfigStore.h"

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs CConfigStore on files in the folder that the base fixture provides. The usual path is Load,
// then Set calls on the text in memory, then Save; tests compare whole files and folder listings,
// so an unwanted edit or leftover file shows.
class ConfigStore : public CConfigTestFolder {
protected:
    // The expected default, built from the language strings and settings in force, so a changed
    // setting does not break the comparisons with what the store writes.
    std::string DefaultText() {
        CLanguage language;
        return BuildDefaultConfigText(language.GetString("IDS_WIZ4_NOME_DEFAULT"),
                                      language.GetString("IDS_WIZ4_UBICAZIONE_DEFAULT"),
                                      GetDefaultContact(), GetSnmpCommunity());
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_strDir))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ConfigStore, PathIsInThePrivateFolder) {
    CConfigStore store;
    EXPECT_EQ(store.GetPath(), PathOf("Configuration.txt"));
    EXPECT_EQ(GetTempFolder(), m_strDir);
    EXPECT_TRUE(FolderEntries().empty()) << "construction touches no file";
}

TEST_F(ConfigStore, DefaultFileWrittenAndRead) {
    CConfigStore store;
    ASSERT_TRUE(store.WriteDefault());
    const std::string bytes = ReadFile(store.GetPath());
    EXPECT_EQ(bytes, DefaultText());
    size_t lines = 0;
    // Steps over both characters of each CR LF; with the next check, this means 32 full lines and
    // no rest.
    for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 32u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_NE(bytes.find("'|mngt|sysname' = 'IPBuffer'\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("'|mngt|location' = 'Sala centralino'\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("'|net|snmp|1|community' = 'vernal'\r\n"), std::string::npos);

    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), "IPBuffer");
    EXPECT_EQ(store.GetValue(CFG_NETMASK), "255.255.255.0");
    EXPECT_EQ(store.GetValue(CFG_FLOW), "hardware");
    EXPECT_EQ(store.GetValue(CFG_PASSWORD), "");
    EXPECT_EQ(store.GetValue(CFG_GATEWAY), "") << "the default has no route";
    // -1 and CFG_KEY_COUNT lie outside the key range and give an empty string.
    EXPECT_EQ(store.GetValue(-1), "");
    EXPECT_EQ(store.GetValue(CFG_KEY_COUNT), "");
}

// Beyond the edited keys, the file holds lines that no setter touches: a vendor value with an
// equals sign, a CREATE line, dns3 and a last line without CR LF. They must come back byte for
// byte and in place.
TEST_F(ConfigStore, ApplySequenceEditsInPlaceAndKeepsUnknownLines) {
    const std::string original = Lines({"VERSION 1",
                                        "'|mngt|password' = ''",
                                        "'|mngt|sysname' = 'Old'",
                                        "'|mngt|location' = 'Here'",
                                        "'|vendor|x' = 'a=b'",
                                        "CREATE '|net|snmp' '7'",
                                        "'|net|ether|eth0|ip' = '0.0.0.0'",
                                        "'|net|ether|eth0|netmask' = '255.255.255.0'",
                                        "'|net|dns|dns1' = '0.0.0.0'",
                                        "'|net|dns|dns2' = '0.0.0.0'",
                                        "'|net|dns|dns3' = '9.9.9.9'",
                                        "'|net|mail|server' = ''",
                                        "'|net|mail|host' = ''",
                                        "'|net|mail|from' = ''",
                                        "'|net|mail|to' = ''",
                                        "'|serial|com1|databit' = '8'",
                                        "'|serial|com1|stopbit' = '1'",
                                        "'|serial|com1|speed' = '9600'",
                                        "'|serial|com1|parity' = 'none'",
                                        "'|serial|com1|flow' = 'hardware'",
                                        "'|apps|tcpbuffer|Default|proto' = 'raw'",
                                        "'|apps|tcpbuffer|Default|email' = ''"}) +
                                 "trailing line without end";
    WriteFile(PathOf("Configuration.txt"), original);

    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    // The arguments are plain strings, so only their order gives them meaning: name, location,
    // password here; address, mask, gateway, dns1, dns2 next; then speed, data bits, parity, stop
    // bits, flow; and last sender, recipient, server.
    store.SetIdentity("My Buffer 2", "Room 1", "secret");
    store.SetNetwork("192.0.2.10", "255.255.255.0", "192.0.2.1", "192.0.2.53", "0.0.0.0");
    store.SetSerial("19200", "7", "even", "2", "software");
    // Comes after SetIdentity because the mail host is made from the name set there: My Buffer 2
    // loses its spaces and becomes MyBuffer2.
    store.SetMail("buf@example.org", "ops@example.org", "mail.example.org");
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), "Old") << "edits change the text, not the map";
    ASSERT_TRUE(store.Save());

    // The route block is appended straight to the text, so its CREATE joins the unfinished last
    // line, right after the word end. The recipient also lands in the tcpbuffer email line, and
    // the raw line becomes DAP.
    const std::string expected = Lines({"VERSION 1",
                                        "'|mngt|password' = 'secret'",
                                        "'|mngt|sysname' = 'My Buffer 2'",
                                        "'|mngt|location' = 'Room 1'",
                                        "'|vendor|x' = 'a=b'",
                                        "CREATE '|net|snmp' '7'",
                                        "'|net|ether|eth0|ip' = '192.0.2.10'",
                                        "'|net|ether|eth0|netmask' = '255.255.255.0'",
                                        "'|net|dns|dns1' = '192.0.2.53'",
                                        "'|net|dns|dns2' = '0.0.0.0'",
                                        "'|net|dns|dns3' = '9.9.9.9'",
                                        "'|net|mail|server' = 'mail.example.org'",
                                        "'|net|mail|host' = 'MyBuffer2'",
                                        "'|net|mail|from' = 'buf@example.org'",
                                        "'|net|mail|to' = 'ops@example.org'",
                                        "'|serial|com1|databit' = '7'",
                                        "'|serial|com1|stopbit' = '2'",
                                        "'|serial|com1|speed' = '19200'",
                                        "'|serial|com1|parity' = 'even'",
                                        "'|serial|com1|flow' = 'software'",
                                        "'|apps|tcpbuffer|Default|proto' = 'DAP'",
                                        "'|apps|tcpbuffer|Default|email' = 'ops@example.org'"}) +
                                 "trailing line without end" +
                                 Lines({"CREATE '|net|route' 'Default Route'",
                                        "'|net|route|Default Route|network' = '0.0.0.0'",
                                        "'|net|route|Default Route|mask' = '0.0.0.0'",
                                        "'|net|route|Default Route|gateway' = '192.0.2.1'"});
    EXPECT_EQ(ReadFile(store.GetPath()), expected);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Configuration.txt"})
        << "no leftover beside the file";

    // A fresh store, since the first one still has the values from before the edits.
    CConfigStore again;
    ASSERT_TRUE(again.Load(again.GetPath()));
    EXPECT_EQ(again.GetValue(CFG_SYSNAME), "My Buffer 2");
    EXPECT_EQ(again.GetValue(CFG_MAIL_HOST), "MyBuffer2");
    EXPECT_EQ(again.GetValue(CFG_SPEED), "19200");
    // The joined line hides the CREATE line, but the assignments after it read.
    EXPECT_EQ(again.GetValue(CFG_GATEWAY), "192.0.2.1");
}

TEST_F(ConfigStore, GatewayNoneAddsAndRemovesTheRouteBlock) {
    const std::string original =
        Lines({"VERSION 1", "'|net|ether|eth0|ip' = '1.2.3.4'", "'|x' = 'y'"});
    WriteFile(PathOf("Configuration.txt"), original);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    store.SetNetwork("1.2.3.4", "255.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0");
    EXPECT_EQ(store.GetText(),
              Lines({"VERSION 1", "'|net|ether|eth0|ip' = '1.2.3.4'", "'|x' = 'y'"}));
}

TEST_F(ConfigStore, GatewayNoneRemovesAnExistingZeroRoute) {
    WriteFile(PathOf("Configuration.txt"),
              Lines({"VERSION 1", "CREATE '|net|route' 'Default Route'",
                     "'|net|route|Default Route|network' = '0.0.0.0'",
                     "'|net|route|Default Route|mask' = '0.0.0.0'",
                     "'|net|route|Default Route|gateway' = '10.0.0.1'", "end"}));
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_GATEWAY), "10.0.0.1");
    store.SetNetwork("10.0.0.5", "255.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0");
    EXPECT_EQ(store.GetText(), Lines({"VERSION 1", "end"}));
}

// Two spaces stand before 'raw', so the line differs from the form the edit looks for and stays
// raw. The new name, location and password have no lines here and add none.
TEST_F(ConfigStore, IdentityTurnsOnlyTheExactRawLineIntoDap) {
    WriteFile(PathOf("Configuration.txt"),
              Lines({"VERSION 1", "'|apps|tcpbuffer|Default|proto' =  'raw'"}));
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    store.SetIdentity("n", "l", "p");
    EXPECT_EQ(store.GetText(), Lines({"VERSION 1", "'|apps|tcpbuffer|Default|proto' =  'raw'"}));
}

// With no SetIdentity call and no name line in the file, the host has nothing to be made from; it
// is written as empty and the old one is lost.
TEST_F(ConfigStore, MailWithoutIdentityGivesAnEmptyHost) {
    WriteFile(PathOf("Configuration.txt"), Lines({"VERSION 1", "'|net|mail|host' = 'old'"}));
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    store.SetMail("a@b", "c@d", "srv");
    EXPECT_EQ(store.GetText(), Lines({"VERSION 1", "'|net|mail|host' = ''"}));
}

// Load itself puts things right: the foreign file ends up as ConfigurationError.txt, the default
// takes its place on disk and in memory, and the call still returns true.
TEST_F(ConfigStore, FileWithoutHeaderIsSetAsideAndReplacedByTheDefault) {
    const std::string page1 = "<html>401 Unauthorized</html>\r\n";
    WriteFile(PathOf("Configuration.txt"), page1);
    {
        CConfigStore store;
        ASSERT_TRUE(store.Load(store.GetPath()));
        EXPECT_EQ(store.GetValue(CFG_SYSNAME), "IPBuffer");
        EXPECT_EQ(store.GetText(), DefaultText());
    }
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), DefaultText());
    EXPECT_EQ(ReadFile(PathOf("ConfigurationError.txt")), page1);

    // The header must be in capitals, so version 1 does not count. ConfigurationError.txt from the
    // first round is overwritten, so it holds just the latest file set aside.
    const std::string page2 = "version 1\r\n'|mngt|sysname' = 'lower'\r\n";
    WriteFile(PathOf("Configuration.txt"), page2);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(ReadFile(PathOf("ConfigurationError.txt")), page2);
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), DefaultText());
}

// A missing file differs from one without a header: Load returns false and writes no default.
TEST_F(ConfigStore, MissingFileLoadsNothing) {
    CConfigStore store;
    EXPECT_FALSE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_IP), "");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(ConfigStore, FailedSaveKeepsTheOldFile) {
    const std::string original = Lines({"VERSION 1", "'|mngt|sysname' = 'Keep me'"});
    WriteFile(PathOf("Configuration.txt"), original);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    // Makes the new text 3993 bytes longer than the old file: 4000 x's replace the 7 characters of
    // Keep me, and the other two values have no line.
    store.SetIdentity(std::string(4000, 'x'), "somewhere", "pw");

    // Starts as true, so that the check below can pass only if Save ran and reported failure.
    bool saved = true;
    WithFullDisk([&] { saved = store.Save(); });

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), original);
    // Whatever the failed save had begun to write must be gone too, besides the old file being
    // kept.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Configuration.txt"});
    // With room again the same store saves.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), store.GetText());
}

TEST_F(ConfigStore, PlantedLinkIsNeverFollowed) {
    const std::string outside = PathOf("victim");
    // A valid configuration, so the failed load can only come from the link.
    const std::string victim = Lines({"VERSION 1", "'|mngt|sysname' = 'secret data'"});
    WriteFile(outside, victim);
    fs::create_symlink(outside, PathOf("Configuration.txt"));

    CConfigStore store;
    EXPECT_FALSE(store.Load(store.GetPath())) << "a link is not read";
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), "");
    // True here although the link cannot be loaded: a link counts as a working copy that is
    // present.
    EXPECT_TRUE(RenameTempConfig());

    // Saving replaces the link itself; the file it pointed to stays as it was.
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(fs::is_symlink(PathOf("Configuration.txt")));
    EXPECT_EQ(ReadFile(outside), victim);

    // The link is set up again because Save has replaced it, and WriteDefault treats it
    // differently: it moves the old entry to ConfigurationError.txt.
    fs::remove(PathOf("Configuration.txt"));
    fs::create_symlink(outside, PathOf("Configuration.txt"));
    ASSERT_TRUE(store.WriteDefault());
    EXPECT_FALSE(fs::is_symlink(PathOf("Configuration.txt")));
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), DefaultText());
    EXPECT_TRUE(fs::is_symlink(PathOf("ConfigurationError.txt"))) << "the link was moved aside";
    EXPECT_EQ(ReadFile(outside), victim);
}

// DeleteTempConfig reports that no working copy is left, so it is true with nothing to delete;
// RenameTempConfig is true only while there is one.
TEST_F(ConfigStore, DeleteAndPresenceOfTheWorkingCopy) {
    EXPECT_FALSE(RenameTempConfig());
    EXPECT_TRUE(DeleteTempConfig()) << "true even without a file";
    CConfigStore store;
    ASSERT_TRUE(store.WriteDefault());
    EXPECT_TRUE(RenameTempConfig());
    EXPECT_TRUE(DeleteTempConfig());
    EXPECT_FALSE(RenameTempConfig());
    EXPECT_FALSE(fs::exists(PathOf("Configuration.txt")));
}

// Load must not clear the store before it has read the new file, or a failed call would lose both
// the values and the text.
TEST_F(ConfigStore, FailedLoadKeepsWhatTheStoreHeld) {
    const std::string text = Lines({"VERSION 1", "'|net|ether|eth0|ip' = '192.0.2.9'"});
    WriteFile(PathOf("Configuration.txt"), text);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_FALSE(store.Load(PathOf("absent.txt")));
    EXPECT_EQ(store.GetValue(CFG_IP), "192.0.2.9");
    EXPECT_EQ(store.GetText(), text);
}

TEST_F(ConfigStore, BareLineFeedsAreAcceptedButReadNothing) {
    // The header is there, so the file is not replaced; without CR LF no line is read.
    const std::string text = "VERSION 1\n'|mngt|sysname' = 'Unix'\n";
    WriteFile(PathOf("Configuration.txt"), text);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), "");
    // Edits search the text itself, not the values read, so the name changes to New although
    // GetValue gave nothing, and its bare LF stays.
    store.SetIdentity("New", "", "");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), "VERSION 1\n'|mngt|sysname' = 'New'\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Configuration.txt"});
}

TEST_F(ConfigStore, NulByteEndsTheTextAndEveryByteAfterItIsWrittenBack) {
    // What follows the NUL is never read or edited, but it is the device's: a
    // save keeps it byte for byte, after the edited text.
    std::string tail(std::string("\0", 1) + Lines({"'|mngt|location' = 'After'"}));
    // Multiples of 7 cut to a byte run through all 256 values before they repeat, as 7 and 256
    // share no factor, so the tail holds more NULs, CRs and LFs up to 64 KiB.
    for (int i = 0; tail.size() < 64 * 1024; ++i)
        tail += static_cast<char>(i * 7);
    const std::string text =
        Lines({"VERSION 1", "'|mngt|sysname' = 'Before'", "'|net|dns|dns1' = ''"});
    WriteFile(PathOf("Configuration.txt"), text + tail);

    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_SYSNAME), "Before");
    EXPECT_EQ(store.GetValue(CFG_LOCATION), "") << "the text ends at the NUL";
    EXPECT_EQ(store.GetText(), text);
    EXPECT_EQ(store.GetTail(), tail);
    // Elsewhere must not reach the location line in the tail, which lies behind the NUL; the text
    // itself has no such line.
    store.SetIdentity("New", "Elsewhere", "");
    store.SetNetwork("192.0.2.10", "255.255.255.0", "192.0.2.1", "192.0.2.53", "0.0.0.0");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(store.GetPath()),
              Lines({"VERSION 1", "'|mngt|sysname' = 'New'", "'|net|dns|dns1' = '192.0.2.53'",
                     "CREATE '|net|route' 'Default Route'",
                     "'|net|route|Default Route|network' = '0.0.0.0'",
                     "'|net|route|Default Route|mask' = '0.0.0.0'",
                     "'|net|route|Default Route|gateway' = '192.0.2.1'"}) +
                  tail)
        << "the route block ends the text, before the NUL";

    // A NUL inside the version word: not a configuration, set aside whole.
    const std::string early("VERS\0ION 1\r\n", 13);
    // The same store loads again, which must replace the tail too: one kept from the first file
    // would be written behind the default text.
    WriteFile(PathOf("Configuration.txt"), early);
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(ReadFile(PathOf("ConfigurationError.txt")), early);
    EXPECT_EQ(store.GetText(), DefaultText());
    EXPECT_EQ(store.GetTail(), "");
}

// LoadWithoutReplacing takes a file without a header as it is, returns true and leaves the folder
// alone, so a caller that needs the header has to check for it. A missing file still fails.
TEST_F(ConfigStore, LoadWithoutReplacingKeepsAFileWithoutHeader) {
    WriteFile(PathOf("Configuration.txt"), "<html>\r\n");
    CConfigStore store;
    ASSERT_TRUE(store.LoadWithoutReplacing(store.GetPath()));
    EXPECT_EQ(store.GetText(), "<html>\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Configuration.txt"});
    EXPECT_FALSE(store.LoadWithoutReplacing(PathOf("absent.txt")));
}

TEST_F(ConfigStore, LargeFileIsReadWholeAndEditedInPlace) {
    // Past every buffer size: the whole file comes in and goes back out.
    std::string text = Lines({"VERSION 1"});
    while (text.size() < 3 * 1024 * 1024 + 17)
        text += Lines({"'|vendor|padding|line' = 'some value of a realistic length'"});
    text += Lines({"'|serial|com1|speed' = '9600'"});
    WriteFile(PathOf("Configuration.txt"), text);
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    EXPECT_EQ(store.GetValue(CFG_SPEED), "9600");
    store.SetSerial("115200", "8", "none", "1", "hardware");
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(store.GetPath());
    // 9600 becomes 115200, which is two characters more.
    ASSERT_EQ(saved.size(), text.size() + 2);
    // The last 8 bytes of the old text are 9600 with its apostrophes and CR LF; everything before
    // them must be unchanged.
    EXPECT_EQ(saved.compare(0, text.size() - 8, text, 0, text.size() - 8), 0);
    EXPECT_TRUE(saved.ends_with("'|serial|com1|speed' = '115200'\r\n"));
}

TEST_F(ConfigStore, StoreOnAnotherFileKeepsItsFilesBesideIt) {
    fs::create_directory(PathOf("copy"));
    const std::string file = PathOf("copy/device-a.txt");
    WriteFile(file, "VERSION 1\r\n'|mngt|location' = 'A'\r\n");
    CConfigStore store(file);
    ASSERT_TRUE(store.Load(file));
    store.SetIdentity("n", "B", "");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file), "VERSION 1\r\n'|mngt|location' = 'B'\r\n");

    WriteFile(file, "garbage");
    ASSERT_TRUE(store.Load(file));
    EXPECT_EQ(ReadFile(PathOf("copy/ConfigurationError.txt")), "garbage");
    EXPECT_EQ(ReadFile(file), DefaultText());
    EXPECT_FALSE(fs::exists(PathOf("Configuration.txt"))) << "the working copy is not touched";
}

} // namespace
