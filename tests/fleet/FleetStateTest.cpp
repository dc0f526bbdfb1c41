// The state file without network: what a fingerprint covers, the file's
// lines read back, and the files that are refused or cannot be written.
#include "ConfigTestFolder.h"
#include "PlanRows.h"

#include "fleet/ConfigDiff.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetState.h"
#include "fleet/Sha256.h"

#include <cstdio>
#include <filesystem>

namespace {

// Two lowercase digits for each byte, so the 32 bytes give 64 characters that can be compared with
// a published digest as it is printed.
std::string Hex(const std::array<uint8_t, 32>& digest) {
    std::string hex;
    for (const uint8_t b : digest) {
        // Room for two digits and the closing NUL. The zero padding keeps a byte such as 0x0a from
        // shrinking to one digit and shifting the rest.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST(FleetSha256, KnownDigests) {
    // FIPS 180-4's examples, and lengths around the padding's block edge.
    EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These are 56 bytes: the 0x80 marker and the 8-byte length bring them to 65, one too many for
    // a 64-byte block, so the padding runs into a second block.
    EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The text fills one block exactly, so the padding becomes a whole block of its own.
    EXPECT_EQ(Hex(Sha256(std::string(64, 'a'))),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    // 15625 full blocks before the padding, so the state has to carry over correctly from block to
    // block.
    EXPECT_EQ(Hex(Sha256(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(FleetStateFingerprint, EveryColumnAndThePasswordToSetCount) {
    const std::string mac = "00:0A:1B:2C:3D:4E";
    // One column at a time, two values each: the device is carried out again.
    const struct {
        const char* column;
        const char* a;
        const char* b;
    } cases[] = {
        {"ip", "192.0.2.20", "192.0.2.21"},
        {"mask", "255.255.255.0", "255.255.0.0"},
        {"gateway", "192.0.2.1", "192.0.2.2"},
        {"dns1", "192.0.2.53", "192.0.2.54"},
        {"dns2", "192.0.2.53", "192.0.2.54"},
        {"name", "A", "B"},
        {"location", "Hall", "Hall 2"},
        {"speed", "9600", "19200"},
        {"databits", "7", "8"},
        {"parity", "odd", "even"},
        {"stopbits", "1", "2"},
        {"flow", "software", "hardware"},
        {"alarms", "on", "off"},
        {"mail_to", "a@example.com", "b@example.com"},
        {"mail_server", "mx1.example", "mx2.example"},
        {"model", "53", "49"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // For speed this gives the heading mac,speed and then the MAC with its comma. The plans
        // below only add the cell, so nothing else can make their fingerprints differ.
        const std::string header = std::string("mac,") + c.column + "\n" + mac + ",";
        const auto a = Plan(header + c.a + "\n");
        const auto b = Plan(header + c.b + "\n");
        // The empty cell leaves the column unset, which must not count as the same work as setting
        // it to the first value.
        const auto none = Plan(header + "\n");
        EXPECT_NE(CFleetState::Fingerprint(a[0], {}), CFleetState::Fingerprint(b[0], {}));
        EXPECT_NE(CFleetState::Fingerprint(a[0], {}), CFleetState::Fingerprint(none[0], {}));
    }
    // One row serves all the password checks, so only the password can make these fingerprints
    // differ.
    const auto row = Plan("mac,name\n" + mac + ",A\n")[0];
    const uint64_t plain = CFleetState::Fingerprint(row, {});
    const uint64_t one = CFleetState::Fingerprint(row, std::string("New-pw1"));
    const uint64_t other = CFleetState::Fingerprint(row, std::string("New-pw2"));
    EXPECT_NE(plain, one);
    EXPECT_NE(one, other);
    // The same row and password must give the same number again, or a device recorded as verified
    // would not be recognised later.
    EXPECT_EQ(one, CFleetState::Fingerprint(row, std::string("New-pw1")));
    // A row without a password to set keeps the fingerprint that state files
    // of earlier runs hold.
    EXPECT_EQ(CFleetState::Fingerprint(Plan("mac\n" + mac + "\n")[0], {}), 0x86730805bb88e691ull);
}

class FleetStateFile : public CConfigTestFolder {};

TEST_F(FleetStateFile, LinesReadBackAndStrayLinesAreSkipped) {
    CFleetState state;
    std::string error;
    // Parse returns true although five of the seven entry lines are unusable: a stray line is
    // dropped by itself and does not cost the others.
    ASSERT_TRUE(state.Parse("# ipbuffer-cli provision state: MAC fingerprint address\n"
                            "00-0a-1b-2c-3d-4e 00000000000000ff 192.0.2.7\n"
                            "00:0A:1B:2C:3D:4F 0123456789abcdef\n"
                            "00:0A:1B:2C:3D:50 12345 192.0.2.9\n"            // short fingerprint
                            "00:0A:1B:2C:3D:51 0123456789abcdeg 192.0.2.9\n" // not hex
                            "00:0A:1B:2C:3D 0123456789abcdef 192.0.2.9\n"    // short MAC
                            "00:0A:1B:2C:3D:52 0123456789abcdef 192.0.2\n"   // short address
                            "00:0A:1B:2C:3D:53 0123456789abcdef 192.0.2.9 more\n"
                            "\n# a comment\n",
                            error))
        << error;
    EXPECT_EQ(state.Count(), 2u);
    // The entry written with dashes and small letters is found under the colon form, and its
    // sixteen digits 00000000000000ff read as 0xff.
    EXPECT_TRUE(state.IsVerified("00:0A:1B:2C:3D:4E", 0xff));
    EXPECT_EQ(state.VerifiedAddress("00:0A:1B:2C:3D:4E"), "192.0.2.7");
    EXPECT_TRUE(state.IsVerified("00:0A:1B:2C:3D:4F", 0x0123456789abcdefull));
    // Stray lines and comments are gone once the state is written out again. The entry without an
    // address keeps the blank after its fingerprint.
    EXPECT_EQ(state.Text(), "# ipbuffer-cli provision state: MAC fingerprint address\n"
                            "00:0A:1B:2C:3D:4E 00000000000000ff 192.0.2.7\n"
                            "00:0A:1B:2C:3D:4F 0123456789abcdef \n");
    // The same column words without the start of the heading are refused, so a foreign text is not
    // taken for an empty state.
    EXPECT_FALSE(state.Parse("MAC fingerprint address\n", error));
}

TEST_F(FleetStateFile, LinksAreRefusedAndAFileThatCannotBeWrittenSaysSo) {
    namespace fs = std::filesystem;
    std::string error;
    // A dangling link, and a link to another file: both left as they are.
    fs::create_symlink(PathOf("nowhere"), PathOf("dangling.state"));
    // The target has a valid heading, so the refusal below can only come from the link and not
    // from the content.
    WriteFile(PathOf("other.txt"), "# ipbuffer-cli provision state: MAC fingerprint address\n");
    fs::create_symlink(PathOf("other.txt"), PathOf("linked.state"));
    for (const char* name : {"dangling.state", "linked.state"}) {
        SCOPED_TRACE(name);
        CFleetState state;
        // Cleared for each name, so that the text found below belongs to this Load and not to the
        // one before.
        error.clear();
        EXPECT_FALSE(state.Load(PathOf(name), error));
        EXPECT_NE(error.find("è un collegamento o non è un file normale"), std::string::npos)
            << error;
        EXPECT_TRUE(fs::is_symlink(PathOf(name)));
    }
    // Opening the dangling link for writing would have created its target.
    EXPECT_FALSE(fs::exists(PathOf("nowhere")));

    // A folder that does not exist: found by Save, before anything is sent,
    // and by MarkVerified, which keeps the first reason.
    CFleetState state;
    const std::string missing = PathOf("no-such-folder") + "/plan.csv.state";
    // A file that is not there loads as an empty state, even when its folder is missing too; the
    // trouble shows only on writing.
    ASSERT_TRUE(state.Load(missing, error)) << error;
    error.clear();
    EXPECT_FALSE(state.Save(error));
    EXPECT_EQ(error, missing + ": non può essere scritto: File o cartella inesistente");
    // Save hands its reason to the caller alone. GetWriteError stays empty until MarkVerified
    // fails, which has no error parameter of its own.
    EXPECT_EQ(state.GetWriteError(), "");
    EXPECT_FALSE(state.MarkVerified("00:0A:1B:2C:3D:4E", 1, "192.0.2.7"));
    EXPECT_EQ(state.GetWriteError(),
              missing + ": non può essere scritto: File o cartella inesistente");
}

// Control bytes become \x and two capital digits, while quotes and backslashes stay. U+009B,
// stored as the bytes C2 9B, is shown as the single code \x9B; U+00A0 lies just past that range
// and is kept, as is a lone C2 at the end.
TEST(FleetShownText, ControlCharactersAreEscapedAndTextIsKept) {
    const struct {
        // A std::string and not a char pointer, because one case has a NUL as its fourth byte; its
        // explicit length of 14 keeps what follows.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain, \"quoted\" \\ text", "plain, \"quoted\" \\ text"},
        {std::string("nul\0tab\tlf\ncr\r", 14), "nul\\x00tab\\x09lf\\x0Acr\\x0D"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"C1 \xc2\x9b"
         "2J, not C1 \xc2\xa0 \xc3\xa9",
         "C1 \\x9B2J, not C1 \xc2\xa0 \xc3\xa9"},
        {"cut \xc2", "cut \xc2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
}

} // namespace
