// The fleet's pieces without network: the plan and its refusals, the password
// file, the diff, the state file and a row applied to a configuration.
#include "ConfigLines.h"
#include "PlanRows.h"
#include "ConfigTestFolder.h"

#include "SendRuleCases.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "fleet/ConfigDiff.h"
#include "fleet/FleetFiles.h"
#include "fleet/FleetPasswords.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetState.h"
#include "fleet/PlanAnswers.h"

#include <chrono>
#include <ctime>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;

// Builds the expected refusal from the language's own template, so that the cases below check
// which text is chosen and with which values, without repeating its wording.
std::string Words(const char* key, const std::vector<std::string>& values) {
    CLanguage language;
    return FormatTextTemplate(language.GetString(key), values);
}

TEST(FleetPlan, QuotedCellsFollowRfc4180) {
    // The text starts with a UTF-8 byte order mark, which has to be dropped or the first heading
    // would not match mac. The heading is also in capitals, and the line ends are mixed CRLF and
    // LF.
    const auto rows = Plan("\xEF\xBB\xBFMAC,name,location\r\n"
                           "00-0a-1b-2c-3d-4e,\"Lab, \"\"east\"\"\",\"\"\r\n"
                           "\r\n"
                           " 00:0A:1B:2C:3D:4F , plain ,\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MacText(), "00:0A:1B:2C:3D:4E");
    // The comma belongs to the quoted cell, and each doubled quote inside it stands for one.
    EXPECT_EQ(rows[0].Get(PLAN_NAME), "Lab, \"east\"");
    EXPECT_EQ(rows[0].nLine, 2);
    EXPECT_EQ(rows[1].nLine, 4); // the blank line counted
    // Blanks around an unquoted cell are dropped; the same holds for the MAC before it, which has
    // a leading blank in the text.
    EXPECT_EQ(rows[1].Get(PLAN_NAME), "plain");
    EXPECT_FALSE(rows[1].Has(PLAN_LOCATION)); // empty: the device keeps its own
    EXPECT_EQ(rows[1].mac[5], 0x4F);
}

TEST(FleetPlan, ValuesAreReadIntoCanonicalForm) {
    // Each cell is valid but written in another way than the program keeps it: small hex digits, a
    // padded octet, capitals in the words.
    const auto rows = Plan("mac,ip,mask,parity,flow,alarms,model\n"
                           "00:0a:1b:2c:3d:4e,192.000.2.7,255.255.255.0,EVEN,Hardware,Off,53\n");
    ASSERT_EQ(rows.size(), 1u);
    // The octet 000 is rewritten as 0, so two spellings of one address end up as the same text.
    EXPECT_EQ(rows[0].Get(PLAN_IP), "192.0.2.7");
    EXPECT_EQ(rows[0].Get(PLAN_PARITY), "even");
    EXPECT_EQ(rows[0].Get(PLAN_FLOW), "hardware");
    EXPECT_EQ(rows[0].Get(PLAN_ALARMS), "off");
}

TEST(FleetPlan, RefusalsNameTheRowAndColumn) {
    const std::string header = "mac,ip,name\n";
    const std::string ok = "00:0A:1B:2C:3D:4E,192.0.2.10,A\n";
    struct CASE {
        // A std::string built with the s suffix where the plan contains a NUL; a plain literal
        // would end there and the case would test a shorter text.
        std::string text;
        // Only the beginning is given, so a case may stop before the explanation. For a control
        // character the second value is its position counted from 1: in Ha, NUL, autoselect it is
        // 3.
        std::string error;
    } cases[] = {
        {"mac,ip,colour\n" + ok, "intestazione (linea 1), colonna 3: colonna 'colour' sconosciuta"},
        {"mac,ip,IP\n" + ok, "intestazione (linea 1), colonna ip: indicata due volte"},
        {"ip,name\n192.0.2.1,A\n", "intestazione (linea 1): la colonna mac è obbligatoria"},
        {header + ok + "00:0A:1B:2C:3D,192.0.2.11,B\n",
         "riga 2 (linea 3), colonna mac: '00:0A:1B:2C:3D' non è un indirizzo MAC"},
        {header + ok + "01:00:5E:00:00:01,192.0.2.11,B\n",
         "riga 2 (linea 3), colonna mac: '01:00:5E:00:00:01' è un indirizzo di gruppo"},
        {header + ok + "00:0A:1B:2C:3D:4F,192.0.2.300,B\n",
         "riga 2 (linea 3), colonna ip: '192.0.2.300' non è un indirizzo IPv4 in notazione "
         "puntata"},
        {header + ok + "00-0a-1b-2c-3d-4e,192.0.2.11,B\n",
         "riga 2 (linea 3), colonna mac: 00:0A:1B:2C:3D:4E è già previsto nella riga 1"},
        {header + ok + "00:0A:1B:2C:3D:4F,192.0.2.10,B\n",
         "riga 2 (linea 3), colonna ip: 192.0.2.10 è già l'indirizzo della riga 1"},
        {header + ok + ",192.0.2.11,B\n", "riga 2 (linea 3), colonna mac: ogni riga richiede"},
        {header + ok + "00:0A:1B:2C:3D:4F,192.0.2.11\n", "riga 2 (linea 3): 2 celle, mentre"},
        {header + "00:0A:1B:2C:3D:4F,192.0.2.11,O'Brien\n",
         "riga 1 (linea 2), colonna name: " + Words(IDS_INVIO_MSG_APOSTROFO, {})},
        {"mac,mask\n00:0A:1B:2C:3D:4F,255.0.255.0\n",
         "riga 1 (linea 2), colonna mask: " +
             Words(IDS_WIZ6_MSG_MASCHERA_NON_VALIDA, {"255.0.255.0"})},
        // No cell may change the file's structure: a NUL would end its text.
        {"mac,name,location\n00:0A:1B:2C:3D:4F,A,\"Ha\0autoselect\"\n"s,
         "riga 1 (linea 2), colonna location: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x00", "3"})},
        {"mac,name\n00:0A:1B:2C:3D:4F,\"Lab\x1b[31m\"\n",
         "riga 1 (linea 2), colonna name: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x1B", "4"})},
        {"mac,mail_server\n00:0A:1B:2C:3D:4F,\"mail\0.example\"\n"s,
         "riga 1 (linea 2), colonna mail_server: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x00", "5"})},
        {"mac,name\n00:0A:1B:2C:3D:4F," + std::string(256, 'n') + "\n",
         "riga 1 (linea 2), colonna name: " + Words(IDS_INVIO_MSG_TROPPO_LUNGO, {"255"})},
        {"mac,speed\n00:0A:1B:2C:3D:4F,12345\n", "riga 1 (linea 2), colonna speed:"},
        {"mac,alarms,mail_to\n00:0A:1B:2C:3D:4F,off,a@b.com\n",
         "riga 1 (linea 2), colonna mail_to: gli allarmi sono disattivati"},
        {"mac,mail_to\n00:0A:1B:2C:3D:4F,not-an-address\n",
         "riga 1 (linea 2), colonna mail_to: 'not-an-address'"},
        // A quoted line break is read, and refused where the file has no room for it.
        {"mac,location\n00:0A:1B:2C:3D:4F,\"two\nlines\"\n",
         "riga 1 (linea 2), colonna location: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x0A", "4"})},
        {header + "00:0A:1B:2C:3D:4F,\"192.0.2.1\"x,B\n",
         "linea 2: testo dopo una cella tra virgolette"},
        {header + "00:0A:1B:2C:3D:4F,192.0.2.1,\"B\n",
         "linea 2: una cella tra virgolette non viene mai chiusa"},
        {header + "00:0A:1B:2C:3D:4F,192.0.2.1,B\"x\n", "linea 2: virgolette dentro una cella"},
        {header, "il piano ha un'intestazione ma nessuna riga di dispositivi"},
        {"", "il piano è vuoto"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PLAN_ROW> rows;
        std::string error;
        EXPECT_FALSE(ParseFleetPlan(c.text, rows, error));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // One refused row empties the whole result, even where the row before it was good, so a
        // caller cannot carry out half a plan.
        EXPECT_TRUE(rows.empty());
    }
}

// Every refused row is named, once, by its first refusal (the texts here and
// below: the packaged language's).
TEST(FleetPlan, EveryRefusedRowIsToldOnce) {
    std::vector<PLAN_ROW> rows;
    std::string error;
    // Rows 1 and 5 are good and do not appear in the error. Row 4 is refused for repeating the MAC
    // of row 1, although it is written with dashes and small letters.
    EXPECT_FALSE(ParseFleetPlan("mac,ip,parity\n"
                                "00:0A:1B:2C:3D:4E,192.0.2.10,odd\n"
                                "00:0A:1B:2C:3D:4F,192.0.2.300,\n"
                                "00:0A:1B:2C:3D:50,1.2.3,space\n"
                                "00-0a-1b-2c-3d-4e,192.0.2.13,\n"
                                "00:0A:1B:2C:3D:51,192.0.2.14,\n",
                                rows, error));
    // Compared in full, not by its start, so a second message for one row or a line break after
    // the last one would fail here.
    EXPECT_EQ(error,
              "riga 2 (linea 3), colonna ip: '192.0.2.300' non è un indirizzo IPv4 in "
              "notazione puntata\n"
              "riga 3 (linea 4), colonna ip: '1.2.3' non è un indirizzo IPv4 in notazione "
              "puntata\n"
              "riga 4 (linea 5), colonna mac: 00:0A:1B:2C:3D:4E è già previsto nella riga 1");
    EXPECT_TRUE(rows.empty());
}

// The wizard's network page's table: the same refusal, in the same words,
// names the row and the column to correct.
TEST(FleetPlan, AddressesNoDeviceCanUseAreRefusedAsTheWizardRefusesThem) {
    // A case without a key is an address set the plan must accept; the others name the language
    // text and values the refusal has to carry.
    for (const SEND_RULE_CASE& c : SendRuleCases()) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        const std::string text = "mac,ip,mask,gateway\n00:0A:1B:2C:3D:4F," +
                                 std::string(c.address) + "," + c.mask + "," + c.gateway + "\n";
        std::vector<PLAN_ROW> rows;
        std::string error;
        // The parse must succeed exactly when the case has no key. It is an ASSERT because the
        // text comparison below makes no sense after the wrong outcome.
        ASSERT_EQ(ParseFleetPlan(text, rows, error), c.key == nullptr) << error;
        if (!c.key)
            continue;
        // Any field other than mask and gateway is reported under the ip column.
        const char* column = c.field == SEND_FIELD_MASK      ? "mask"
                             : c.field == SEND_FIELD_GATEWAY ? "gateway"
                                                             : "ip";
        EXPECT_EQ(error, "riga 1 (linea 2), colonna " + std::string(column) + ": " +
                             Words(c.key, c.values));
    }
    // The PC's own address, before anything is sent.
    const auto rows = Plan("mac,ip\n00:0A:1B:2C:3D:4F,192.0.2.7\n00:0A:1B:2C:3D:50,192.0.2.1\n");
    std::string error;
    EXPECT_TRUE(CheckPlanAgainstPc(rows, {MakeNetworkAddress(10, 0, 0, 1)}, error));
    EXPECT_FALSE(CheckPlanAgainstPc(
        rows, {MakeNetworkAddress(10, 0, 0, 1), MakeNetworkAddress(192, 0, 2, 1)}, error));
    EXPECT_EQ(error, "riga 2 (linea 3), colonna ip: " +
                         Words(IDS_WIZ6_MSG_INDIRIZZO_DEL_PC, {"192.0.2.1"}));
}

TEST(FleetPlan, FingerprintFollowsTheValues) {
    const auto a = Plan("mac,name\n00:0A:1B:2C:3D:4E,A\n");
    // The same values with the columns swapped and the MAC in its other notation; neither may
    // change the fingerprint, or reordering a plan would make finished devices look new.
    const auto b = Plan("name,mac\nA,00-0a-1b-2c-3d-4e\n");
    const auto c = Plan("mac,name\n00:0A:1B:2C:3D:4E,B\n");
    EXPECT_EQ(PlanRowFingerprint(a[0]), PlanRowFingerprint(b[0]));
    EXPECT_NE(PlanRowFingerprint(a[0]), PlanRowFingerprint(c[0]));
}

TEST(FleetDiff, KeysInTheFilesOrderAndPasswordsNeverShown) {
    // The keys a and c are equal on both sides and give no entry; gone is only here, new and d are
    // only in the second text, and b changes its value.
    const std::string a = Lines({"VERSION 1", "'|a' = '1'", "'|gone' = 'x'", "'|b' = '2'",
                                 "'|mngt|password' = 'old secret'", "'|c' = '3'"});
    const std::string b = Lines({"VERSION 1", "'|a' = '1'", "'|new' = 'y'", "'|b' = '20'",
                                 "'|mngt|password' = 'new secret'", "'|c' = '3'", "'|d' = '4'"});
    const auto entries = DiffConfigTexts(a, b);
    // Removed and added keys are told where they stood: gone and new both come before b, the next
    // key the two texts share, with the removed one first. The password is reported as changed
    // without either value.
    EXPECT_EQ(FormatConfigDiff(entries), "- |gone = 'x'\n"
                                         "+ |new = 'y'\n"
                                         "~ |b: '2' -> '20'\n"
                                         "~ |mngt|password: cambiata\n"
                                         "+ |d = '4'\n");
    // The secret must be missing from the entries themselves and not just from the formatted text,
    // since other code could print the fields directly.
    for (const auto& e : entries) {
        if (e.bSecret) {
            EXPECT_TRUE(e.strOld.empty() && e.strNew.empty());
        }
    }
    EXPECT_TRUE(DiffConfigTexts(a, a).empty());
    // Removed keys after the last common one, and a password that is only added.
    EXPECT_EQ(FormatConfigDiff(
                  DiffConfigTexts(Lines({"VERSION 1", "'|a' = '1'", "'|z' = '9'"}),
                                  Lines({"VERSION 1", "'|a' = '1'", "'|x|Password' = 'p'"}))),
              "- |z = '9'\n+ |x|Password: impostata\n");
}

class FleetFiles : public CConfigTestFolder {};

TEST_F(FleetFiles, PasswordFileMustBePrivateAndWellFormed) {
    const std::string path = PathOf("passwords");
    // A line holds a MAC, the password for access and, if present, the new password to set.
    // Comments, blank lines and a CR before the line break are accepted.
    WriteFile(path, "# site 7\n00:0A:1B:2C:3D:4E  first\n00-0a-1b-2c-3d-4f second third\r\n\n");
    // Load refuses a file the group or others can open, so the mode is set explicitly and does not
    // depend on how WriteFile created it.
    chmod(path.c_str(), 0600);
    CFleetPasswords passwords;
    std::string error;
    ASSERT_TRUE(passwords.Load(path, error)) << error;
    EXPECT_EQ(passwords.AccessPassword("00:0A:1B:2C:3D:4E"), "first");
    // A line with a single password leaves newPassword unset, which means that none is to be
    // changed.
    EXPECT_FALSE(passwords.Find("00:0A:1B:2C:3D:4E")->newPassword);
    // The line ends in CRLF; the CR must not become part of the password.
    EXPECT_EQ(*passwords.Find("00:0A:1B:2C:3D:4F")->newPassword, "third");
    // An unlisted MAC gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(passwords.Find("00:0A:1B:2C:3D:50"), nullptr);

#ifndef _WIN32 // modes and links; on Windows the file's owner is checked
    // Read access for the group alone is enough to refuse the file.
    chmod(path.c_str(), 0640);
    EXPECT_FALSE(passwords.Load(path, error));
    EXPECT_NE(error.find("è accessibile al gruppo o ad altri utenti"), std::string::npos) << error;
    // The mode is made private again first, so that the refusal of the link below cannot come from
    // its target's permissions.
    chmod(path.c_str(), 0600);
    const std::string link = PathOf("link");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(passwords.Load(link, error));
    EXPECT_NE(error.find("è un collegamento"), std::string::npos) << error;
#endif

    // In order: no password, no MAC, one value too many, an apostrophe, and one MAC twice in two
    // notations. A CR inside a password is refused, unlike the one at the end of a line above.
    for (const char* bad :
         {"00:0A:1B:2C:3D:4E\n", "nonsense pw\n", "00:0A:1B:2C:3D:4E a b c\n",
          "00:0A:1B:2C:3D:4E it's\n", "00:0A:1B:2C:3D:4E a\n00-0A-1B-2C-3D-4E b\n",
          // A control character would change the device's file (a CR a line).
          "00:0A:1B:2C:3D:4E first new\x01pw\n", "00:0A:1B:2C:3D:4E fi\rrst\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(passwords.Parse(bad, error));
        // The line is named, its secret text never repeated.
        EXPECT_EQ(error.rfind("linea ", 0), 0u) << error;
        EXPECT_EQ(error.find("it's"), std::string::npos);
    }
}

// The checks of a password file, in the order both platforms make them: the
// first that fails is the one named.
TEST(FleetFileChecks, PasswordFileRefusalNamesTheFirstCheckThatFails) {
    // bLink and bClosedToOthers keep their defaults, which must mean no link and closed to others,
    // since this file is expected to pass.
    const PRIVATE_FILE_FACTS good{.bRegular = true, .bOwn = true, .nSize = 64};
    struct CASE {
        PRIVATE_FILE_FACTS file;
        // Several cases fail more than one check to fix the order: a file open to others and also
        // too large is refused for its access, and one that is neither regular nor the user's own
        // for not being regular.
        const char* pszRefusal; // start of the text; "" none
    } const cases[] = {
        {good, ""},
        {{.bRegular = true, .bOwn = true, .nSize = 64 * 1024}, ""},
        {{.bRegular = true, .bOwn = true, .nSize = 64 * 1024 + 1}, "è più grande di 65536 byte"},
        {{.bRegular = true, .bOwn = true, .bClosedToOthers = false, .nSize = 1 << 20},
         "è accessibile al gruppo o ad altri utenti"},
        {{.bRegular = true, .bOwn = false, .bClosedToOthers = false},
         "appartiene a un altro utente"},
        {{.bRegular = false, .bOwn = false}, "non è un file normale"},
        {{.bLink = true, .bRegular = true, .bOwn = true}, "è un collegamento"},
    };
    for (const CASE& c : cases) {
        // The limit is inclusive: 65536 bytes pass and 65537 are refused.
        const std::string refusal = PrivateFileRefusal(c.file, 64 * 1024);
        SCOPED_TRACE(c.pszRefusal);
        // Every text starts with the empty one, so the comparison by prefix would accept any
        // refusal here; a file that should pass needs the full comparison.
        if (!*c.pszRefusal)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_EQ(refusal.rfind(c.pszRefusal, 0), 0u) << refusal;
    }
}

TEST(FleetFileChecks, UtcTimesAreFormattedToTheSecond) {
    using namespace std::chrono;
    // A calendar day plus seconds gives a time in whole seconds, which converts without loss to
    // the clock's own precision.
    const auto at = [](sys_days day, seconds time) { return system_clock::time_point(day + time); };
    // Month, day, hour and minute keep two digits, so 3:05 is written 03:05 and the texts have a
    // fixed width.
    EXPECT_EQ(FormatUtc(at(2026y / 12 / 19, 3h + 5min)), "2026-12-19T03:05:00Z");
    // The fraction is cut off, not rounded: rounding 999 ms up would turn the last second of the
    // leap day into the first of March.
    EXPECT_EQ(FormatUtc(at(2024y / 2 / 29, 23h + 59min + 59s) + milliseconds(999)),
              "2024-02-29T23:59:59Z");
    EXPECT_EQ(FormatUtc(system_clock::time_point{}), "1970-01-01T00:00:00Z");
    // The clock's seconds, as the C library's calendar sees them.
    const std::time_t now = std::time(nullptr);
    // Filled by gmtime_r, the UTC calendar; local time would differ by the zone's offset.
    std::tm tm{};
    gmtime_r(&now, &tm);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &tm);
    EXPECT_EQ(FormatUtc(system_clock::from_time_t(now)), expected);
}

TEST_F(FleetFiles, StateFileRecordsVerifiedRowsAndRefusesForeignFiles) {
    const auto rows = Plan("mac,name\n00:0A:1B:2C:3D:4E,A\n00:0A:1B:2C:3D:4F,B\n");
    const std::string path = PathOf("plan.csv.state");
    std::string error;
    {
        // This state lives only inside the block, so whatever the next one knows must have come
        // from the file.
        CFleetState state;
        ASSERT_TRUE(state.Load(path, error)) << error; // none yet: empty
        // MarkVerified writes the file by itself: no Save is called, and yet the Load below finds
        // the entry.
        ASSERT_TRUE(
            state.MarkVerified(rows[0].MacText(), PlanRowFingerprint(rows[0]), "192.0.2.7"));
    }
    CFleetState state;
    ASSERT_TRUE(state.Load(path, error)) << error;
    EXPECT_TRUE(state.IsVerified(rows[0].MacText(), PlanRowFingerprint(rows[0])));
    EXPECT_EQ(state.VerifiedAddress(rows[0].MacText()), "192.0.2.7");
    // Row B was parsed from the same plan but not marked, so it must still count as unfinished.
    EXPECT_FALSE(state.IsVerified(rows[1].MacText(), PlanRowFingerprint(rows[1])));
    // The same MAC with a row changed since is not verified.
    const auto changed = Plan("mac,name\n00:0A:1B:2C:3D:4E,A2\n");
    // The MAC is known, but the name A2 gives another fingerprint, so the device has to be carried
    // out again.
    EXPECT_FALSE(state.IsVerified(changed[0].MacText(), PlanRowFingerprint(changed[0])));

    WriteFile(PathOf("notes.txt"), "my notes\n");
    // A file that lacks the state heading is refused and not treated as an empty state, which a
    // later write would put in place of the user's text.
    EXPECT_FALSE(state.Load(PathOf("notes.txt"), error));
    EXPECT_EQ(ReadFile(PathOf("notes.txt")), "my notes\n");
}

// The file as a device delivers it. The password and the mail host are empty, so a value written
// to either shows up in the diffs below; the vendor key and the route stand for lines that must
// come through unchanged.
const std::string kDevice = Lines({"VERSION 1",
                                   "'|mngt|password' = ''",
                                   "'|mngt|sysname' = 'Old Name'",
                                   "'|mngt|location' = 'Here'",
                                   "'|net|ether|eth0|ip' = '192.0.2.10'",
                                   "'|net|ether|eth0|netmask' = '255.255.255.0'",
                                   "'|net|dns|dns1' = '192.0.2.53'",
                                   "'|net|dns|dns2' = '0.0.0.0'",
                                   "'|net|mail|server' = 'old.example'",
                                   "'|net|mail|host' = ''",
                                   "'|net|mail|from' = 'a@old.com'",
                                   "'|net|mail|to' = 'b@old.com'",
                                   "'|serial|com1|databit' = '8'",
                                   "'|serial|com1|stopbit' = '1'",
                                   "'|serial|com1|speed' = '9600'",
                                   "'|serial|com1|parity' = 'none'",
                                   "'|serial|com1|flow' = 'hardware'",
                                   "'|vendor|thing' = 'kept'",
                                   "CREATE '|net|route' 'Default Route'",
                                   "'|net|route|Default Route|gateway' = '192.0.2.1'"});

TEST_F(FleetFiles, RowAppliedKeepsTheDevicesValuesWhereCellsAreEmpty) {
    struct CASE {
        const char* plan;
        // When set, the row is applied with Secret9 as the password to store; otherwise no new
        // password is given.
        bool newPassword;
        // The password that opened the device. The factory one leaves the stored line empty, while
        // a device's own is written back when no new one is given, or the upload would clear it.
        std::string reachedWith;
        // The complete expected diff in the file's order, so an unplanned change fails the case.
        // It includes the mail host, which is derived from the system name without its blanks: New
        // Name gives NewName.
        std::vector<const char*> changed; // the diff's lines
        // The keys that the row's cells and the new password ask for, in the order GetPlanRowKeys
        // returns them. A cell equal to the device's value is still listed, as sysname is for Old
        // Name, while the derived mail host is not.
        std::vector<const char*> keys;
        const char* stored; // the password line's value
    } cases[] = {
        {"mac,ip,name,speed,location\n00:0A:1B:2C:3D:4E,192.0.2.77,New Name,19200,\n",
         false,
         GetFactoryPassword(),
         {"~ |mngt|sysname: 'Old Name' -> 'New Name'",
          "~ |net|ether|eth0|ip: '192.0.2.10' -> '192.0.2.77'", "~ |net|mail|host: '' -> 'NewName'",
          "~ |serial|com1|speed: '9600' -> '19200'"},
         {"|net|ether|eth0|ip", "|mngt|sysname", "|serial|com1|speed"},
         ""},
        {"mac,alarms\n00:0A:1B:2C:3D:4E,off\n",
         true,
         "Own-pw1",
         {"~ |mngt|password: cambiata", "~ |net|mail|server: 'old.example' -> ''",
          "~ |net|mail|host: '' -> 'OldName'", "~ |net|mail|from: 'a@old.com' -> ''",
          "~ |net|mail|to: 'b@old.com' -> ''"},
         {"|net|mail|from", "|net|mail|to", "|net|mail|server", "|mngt|password"},
         "Secret9"},
        // Reached with its own password, which the file served empty: it keeps it.
        {"mac,name\n00:0A:1B:2C:3D:4E,Old Name\n",
         false,
         "Own-pw1",
         {"~ |mngt|password: cambiata", "~ |net|mail|host: '' -> 'OldName'"},
         {"|mngt|sysname"},
         "Own-pw1"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.plan);
        const auto rows = Plan(c.plan);
        WriteFile(PathOf("device.txt"), kDevice);
        // The store is bound to planned.txt but loads device.txt, so Save writes the result beside
        // the device's file and leaves the original for comparison.
        CConfigStore store(PathOf("planned.txt"));
        ASSERT_TRUE(store.LoadWithoutReplacing(PathOf("device.txt")));
        // An empty optional says that no new password is planned; in the second case Secret9 takes
        // precedence over the password the device was reached with.
        ApplyPlanRow(rows[0], c.newPassword ? std::optional<std::string>("Secret9") : std::nullopt,
                     c.reachedWith, store);
        ASSERT_TRUE(store.Save());
        const std::string planned = ReadFile(PathOf("planned.txt"));
        std::string expected;
        for (const char* line : c.changed)
            expected += std::string(line) + "\n";
        // An empty location cell must give no line here: the device keeps Here. Alarms set to off
        // empty the mail server, sender and recipient without any cell for them.
        EXPECT_EQ(FormatConfigDiff(DiffConfigTexts(kDevice, planned)), expected);
        const auto keys = GetPlanRowKeys(rows[0], c.newPassword);
        // The expected pointers are turned into strings first, so that the comparison is by text.
        EXPECT_EQ(keys, std::vector<std::string>(c.keys.begin(), c.keys.end()));
        // The diff hides password values and says only that the line changed, so the value
        // actually stored is read back separately.
        EXPECT_EQ(ParseConfigText(planned).at("|mngt|password"), c.stored);
    }
}

} // namespace
