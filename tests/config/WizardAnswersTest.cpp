// The wizard's answers written into a configuration: the exact lines each
// answer gives, in the file's words.
#include "ConfigLines.h"
#include "ConfigTestFolder.h"

#include "config/ConfigStore.h"
#include "config/SerialLine.h"
#include "config/WizardAnswers.h"

#include <span>

namespace {

// The lines a device's file holds for the answers, in its order; every other
// line of the file must come through unchanged.
struct FILE_VALUES {
    // The defaults are the file before the answers. They differ from what Walk() gives, so an
    // answer that is not written shows up as an old value.
    std::string name = "Old name", location = "Old place", password = "old-pw";
    std::string ip = "10.1.2.3", mask = "255.0.0.0", gateway = "10.0.0.1";
    std::string dns1 = "10.0.0.2", dns2 = "10.0.0.3";
    std::string mailServer = "old.example.com", mailHost = "oldhost", mailFrom = "a@old.com",
                mailTo = "b@old.com";
    std::string speed = "9600", databit = "8", parity = "none", stopbit = "1", flow = "hardware";
    // The recipient stands in the file twice, under the mail settings and in the tcpbuffer block;
    // one answer has to change both.
    std::string bufferMail = "b@old.com";
};

std::string Line(const std::string& key, const std::string& value) {
    return "'" + key + "' = '" + value + "'\r\n";
}

// Builds both the file before and the text expected after, so one comparison of whole texts also
// covers the lines no answer may touch: contact, dns3, the port type and the buffer's proto.
std::string FileText(const FILE_VALUES& v) {
    std::string text = "VERSION 1\r\n";
    text += Line("|mngt|password", v.password) + Line("|mngt|sysname", v.name) +
            Line("|mngt|location", v.location) + Line("|mngt|contact", "it@example.com");
    text += Line("|net|ether|eth0|ip", v.ip) + Line("|net|ether|eth0|netmask", v.mask);
    text += Line("|net|dns|dns1", v.dns1) + Line("|net|dns|dns2", v.dns2) +
            Line("|net|dns|dns3", "10.0.0.4");
    text += Line("|net|mail|server", v.mailServer) + Line("|net|mail|host", v.mailHost) +
            Line("|net|mail|from", v.mailFrom) + Line("|net|mail|to", v.mailTo);
    text += Line("|serial|com1|databit", v.databit) + Line("|serial|com1|stopbit", v.stopbit) +
            Line("|serial|com1|speed", v.speed) + Line("|serial|com1|parity", v.parity) +
            Line("|serial|com1|flow", v.flow) + Line("|serial|com1|type", "rs232");
    text += "CREATE '|apps|tcpbuffer' 'Default'\r\n" +
            Line("|apps|tcpbuffer|Default|proto", "DAP") +
            Line("|apps|tcpbuffer|Default|email", v.bufferMail);
    // An empty gateway stands for a file without the route block. The block comes last, so leaving
    // it out shifts no other line.
    if (!v.gateway.empty())
        text += "CREATE '|net|route' 'Default Route'\r\n" +
                Line("|net|route|Default Route|network", "0.0.0.0") +
                Line("|net|route|Default Route|mask", "0.0.0.0") +
                Line("|net|route|Default Route|gateway", v.gateway);
    return text;
}

// The answers of a walk through the wizard; every value differs from the
// file's.
CWizardAnswers Walk() {
    CWizardAnswers a;
    // The braces fill the members in order: name, location, password.
    a.m_identity = {"Front desk PBX", "Ground floor", "new-pw"};
    a.m_network.m_strIPAddress = "192.0.2.77";
    a.m_network.m_strSubnetMask = "255.255.255.0";
    a.m_network.m_strGateway = "192.0.2.1";
    // Speed and data bits are the values themselves, the other three are list codes: parity 2 is
    // "even", stop bits 2 is "2", flow control 1 is "none". WalkFile() holds the words.
    a.m_serial = {"19200", "7", "2", "2", "1"};
    // The order here is mode, sender, recipient, server, while the file has the server first.
    a.m_alarms = {ALARM_MAIL_MANUAL, "pbx@example.com", "ops@example.com", "192.0.2.25"};
    return a;
}

// The file values that Walk() gives, before the cases change them.
FILE_VALUES WalkFile() {
    FILE_VALUES v;
    v.name = "Front desk PBX";
    v.location = "Ground floor";
    v.password = "new-pw";
    v.ip = "192.0.2.77";
    v.mask = "255.255.255.0";
    v.gateway = "192.0.2.1";
    v.dns1 = "0.0.0.0";
    v.dns2 = "0.0.0.0";
    v.speed = "19200";
    v.databit = "7";
    v.parity = "even";
    v.stopbit = "2";
    v.flow = "none";
    v.mailServer = "192.0.2.25";
    v.mailFrom = "pbx@example.com";
    v.mailTo = "ops@example.com";
    v.bufferMail = "ops@example.com";
    // Derived from the system name: "Front desk PBX" without its blanks.
    v.mailHost = "FrontdeskPBX";
    return v;
}

// Runs the answers through a real file and a real store. Each test compares the text the store
// holds afterwards, not what is on disk.
class WizardAnswers : public CConfigTestFolder {
protected:
    // Applies answers to a file of before; the text the store then holds.
    std::string Apply(const std::string& before, const CWizardAnswers& answers,
                      unsigned groups = ANSWERS_ALL, std::vector<std::string>* missing = nullptr) {
        // Every call uses the same file name, so a second Apply in one test starts again from its
        // own before text and not from the result of the first.
        const std::string path = PathOf("device.txt");
        WriteFile(path, before);
        CConfigStore store(path);
        EXPECT_TRUE(store.Load(path));
        // The return value lists the keys of answers for which the configuration has no line.
        std::vector<std::string> keys = ApplyWizardAnswers(store, answers, groups);
        // A caller that passes no list expects nothing to be missing. The message is only built
        // when the check fails, so front() is not called on an empty list.
        if (missing)
            *missing = std::move(keys);
        else
            EXPECT_TRUE(keys.empty()) << keys.front();
        return store.GetText();
    }
};

TEST_F(WizardAnswers, EachAnswerGivesItsLineInTheFilesWords) {
    struct CASE {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; each changes the
        // common walk or its expected file in place.
        void (*answers)(CWizardAnswers&);
        void (*expected)(FILE_VALUES&);
    };
    const CASE cases[] = {
        {"even parity, 7 data bits, 2 stop bits, no flow control, 19200", [](CWizardAnswers&) {},
         [](FILE_VALUES&) {}},
        {"no parity, one stop bit, hardware flow",
         [](CWizardAnswers& a) {
             // Stop bits code 0 is one stop bit, so the code and the word differ: "0" goes in and
             // "1" comes out. Flow control code 3 is hardware.
             a.m_serial = {"9600", "8", "0", "0", "3"};
         },
         [](FILE_VALUES& v) {
             v.speed = "9600";
             v.databit = "8";
             v.parity = "none";
             v.stopbit = "1";
             v.flow = "hardware";
         }},
        {"odd parity, software flow",
         [](CWizardAnswers& a) {
             // Stop bits stay at code 2 as in Walk(), so the expected file keeps its "2" and sets
             // no stopbit below.
             a.m_serial = {"115200", "8", "1", "2", "2"};
         },
         [](FILE_VALUES& v) {
             v.speed = "115200";
             v.databit = "8";
             v.parity = "odd";
             v.flow = "software";
         }},
        {"codes outside the lists go as they are",
         [](CWizardAnswers& a) {
             // No list has these codes, so each text is written unchanged instead of being dropped
             // or replaced by a default.
             a.m_serial = {"4000", "6", "mark", "5", "xon"};
         },
         [](FILE_VALUES& v) {
             v.speed = "4000";
             v.databit = "6";
             v.parity = "mark";
             v.stopbit = "5";
             v.flow = "xon";
         }},
        {"automatic network: the network page's DNS server and 0.0.0.0",
         [](CWizardAnswers& a) {
             a.m_network.m_bAuto = true;
             a.m_network.m_strDNS = "192.0.2.53";
         },
         [](FILE_VALUES& v) { v.dns1 = "192.0.2.53"; }},
        {"manual network, DNS page confirmed: its two servers",
         [](CWizardAnswers& a) {
             a.m_network.m_bDnsConfirmed = true;
             a.m_network.m_strPrimaryDNS = "198.51.100.53";
             a.m_network.m_strSecondaryDNS = "198.51.100.54";
         },
         [](FILE_VALUES& v) {
             v.dns1 = "198.51.100.53";
             v.dns2 = "198.51.100.54";
         }},
        {"automatic network without a DNS server of the PC, DNS page confirmed",
         [](CWizardAnswers& a) {
             a.m_network.m_bAuto = true;
             a.m_network.m_strDNS = "0.0.0.0";
             a.m_network.m_bDnsConfirmed = true;
             a.m_network.m_strPrimaryDNS = "198.51.100.53";
             a.m_network.m_strSecondaryDNS = "0.0.0.0";
         },
         [](FILE_VALUES& v) { v.dns1 = "198.51.100.53"; }},
        {"DNS page typed, then left with Back: not sent",
         [](CWizardAnswers& a) { a.m_network.m_strPrimaryDNS = "198.51.100.53"; },
         [](FILE_VALUES&) {}},
        {"alarms off: no mail settings, whatever the mail page holds",
         [](CWizardAnswers& a) { a.m_alarms.m_nMode = ALARM_OFF; },
         [](FILE_VALUES& v) { v.mailServer = v.mailFrom = v.mailTo = v.bufferMail = ""; }},
        {"alarms with the server proposed from the PC",
         [](CWizardAnswers& a) {
             a.m_alarms.m_nMode = ALARM_MAIL_AUTO;
             a.m_alarms.m_strMailServer = "smtp.example.com";
         },
         [](FILE_VALUES& v) { v.mailServer = "smtp.example.com"; }},
        {"gateway 0.0.0.0: no default route",
         [](CWizardAnswers& a) { a.m_network.m_strGateway = "0.0.0.0"; },
         [](FILE_VALUES& v) { v.gateway = ""; }},
        {"an empty gateway is none as well",
         [](CWizardAnswers& a) { a.m_network.m_strGateway = ""; },
         [](FILE_VALUES& v) { v.gateway = ""; }},
        {"the mail host is the system name without its blanks",
         [](CWizardAnswers& a) { a.m_identity.m_strName = " PBX  2 b "; },
         [](FILE_VALUES& v) {
             // The system name keeps its blanks as typed, at the front, doubled and at the end;
             // only the mail host loses them.
             v.name = " PBX  2 b ";
             v.mailHost = "PBX2b";
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are built anew for each case, so a change made by one case does not reach the
        // next.
        CWizardAnswers answers = Walk();
        c.answers(answers);
        FILE_VALUES expected = WalkFile();
        c.expected(expected);
        EXPECT_EQ(Apply(FileText(FILE_VALUES{}), answers), FileText(expected));
    }
}

// Takes each code of the parity, stop bits and flow lists through both directions: code to word
// when the answers are written, word to code when the file is read.
TEST_F(WizardAnswers, EverySerialCodeOfTheListsHasItsWord) {
    struct CASE {
        int nCode;
        const char* word;
        // A pointer to member names the answer the code goes into, so that one loop serves three
        // different fields.
        std::string WIZARD_SERIAL::*field;
        const char* key;
        std::span<const SERIAL_WORD> words;
    };
    const CASE cases[] = {
        {SERIAL_PARITY_NONE, "none", &WIZARD_SERIAL::m_strParity, "|serial|com1|parity",
         SERIAL_PARITY_WORDS},
        {SERIAL_PARITY_ODD, "odd", &WIZARD_SERIAL::m_strParity, "|serial|com1|parity",
         SERIAL_PARITY_WORDS},
        {SERIAL_PARITY_EVEN, "even", &WIZARD_SERIAL::m_strParity, "|serial|com1|parity",
         SERIAL_PARITY_WORDS},
        {SERIAL_STOPBITS_ONE, "1", &WIZARD_SERIAL::m_strStopBits, "|serial|com1|stopbit",
         SERIAL_STOPBITS_WORDS},
        {SERIAL_STOPBITS_TWO, "2", &WIZARD_SERIAL::m_strStopBits, "|serial|com1|stopbit",
         SERIAL_STOPBITS_WORDS},
        {SERIAL_FLOW_NONE, "none", &WIZARD_SERIAL::m_strHandshake, "|serial|com1|flow",
         SERIAL_FLOW_WORDS},
        {SERIAL_FLOW_SOFTWARE, "software", &WIZARD_SERIAL::m_strHandshake, "|serial|com1|flow",
         SERIAL_FLOW_WORDS},
        {SERIAL_FLOW_HARDWARE, "hardware", &WIZARD_SERIAL::m_strHandshake, "|serial|com1|flow",
         SERIAL_FLOW_WORDS},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " code " + std::to_string(c.nCode));
        CWizardAnswers a = Walk();
        // The other serial answers stay as in Walk(); only the line under test is looked for in
        // the result.
        a.m_serial.*c.field = std::to_string(c.nCode);
        EXPECT_NE(Apply(FileText({}), a, ANSWERS_SERIAL).find(Line(c.key, c.word)),
                  std::string::npos);
        // The word read back gives the code it came from.
        EXPECT_EQ(SerialCodeOfWord(c.words, c.word), std::to_string(c.nCode));
    }
}

TEST_F(WizardAnswers, OnlyTheGroupsGivenChange) {
    const std::string before = FileText({});
    CWizardAnswers a = Walk();
    // Starts from the same defaults as the before text, so exactly the five serial lines may
    // differ, even though the answers hold new values for everything.
    FILE_VALUES serialOnly;
    serialOnly.speed = "19200";
    serialOnly.databit = "7";
    serialOnly.parity = "even";
    serialOnly.stopbit = "2";
    serialOnly.flow = "none";
    EXPECT_EQ(Apply(before, a, ANSWERS_SERIAL), FileText(serialOnly));

    // Mail brings the identity along: the mail host follows the system name.
    FILE_VALUES mail;
    mail.name = "Front desk PBX";
    mail.location = "Ground floor";
    mail.password = "new-pw";
    mail.mailServer = "192.0.2.25";
    mail.mailFrom = "pbx@example.com";
    mail.mailTo = mail.bufferMail = "ops@example.com";
    mail.mailHost = "FrontdeskPBX";
    // Network and serial answers are in the walk as well, but their lines keep the old values, and
    // so does the route.
    EXPECT_EQ(Apply(before, a, ANSWERS_MAIL), FileText(mail));
}

TEST_F(WizardAnswers, AnswersWithoutALineAreNamedAndNotAdded) {
    // The README's back-office device: no DNS, mail or route lines.
    const std::string before = Lines({
        "VERSION 1",
        "'|mngt|sysname' = 'Back office buffer'",
        "'|mngt|location' = 'Second floor, room 12'",
        "'|mngt|password' = 'Pellion7'",
        "'|net|ether|eth0|ip' = '192.0.2.11'",
        "'|net|ether|eth0|netmask' = '255.255.255.0'",
        "'|serial|com1|speed' = '9600'",
        "'|serial|com1|databit' = '8'",
        "'|serial|com1|parity' = 'none'",
        "'|serial|com1|stopbit' = '1'",
        "'|serial|com1|flow' = 'hardware'",
    });
    CWizardAnswers a = Walk();
    // The same password as in the file, so this line must come out as it went in.
    a.m_identity.m_strPassword = "Pellion7";
    a.m_network.m_bAuto = true;
    // A real server address is needed here: it makes the absent dns1 line a loss worth naming.
    a.m_network.m_strDNS = "192.0.2.53";
    std::vector<std::string> missing;
    const std::string after = Apply(before, a, ANSWERS_ALL, &missing);
    EXPECT_EQ(missing, (std::vector<std::string>{"|net|dns|dns1", "|net|mail|from", "|net|mail|to",
                                                 "|net|mail|server"}));
    // The route block is the exception to adding nothing: its CREATE line and three values go to
    // the end of the file, since a gateway cannot take effect in a line that is not there.
    EXPECT_EQ(after, Lines({
                         "VERSION 1",
                         "'|mngt|sysname' = 'Front desk PBX'",
                         "'|mngt|location' = 'Ground floor'",
                         "'|mngt|password' = 'Pellion7'",
                         "'|net|ether|eth0|ip' = '192.0.2.77'",
                         "'|net|ether|eth0|netmask' = '255.255.255.0'",
                         "'|serial|com1|speed' = '19200'",
                         "'|serial|com1|databit' = '7'",
                         "'|serial|com1|parity' = 'even'",
                         "'|serial|com1|stopbit' = '2'",
                         "'|serial|com1|flow' = 'none'",
                         "CREATE '|net|route' 'Default Route'",
                         "'|net|route|Default Route|network' = '0.0.0.0'",
                         "'|net|route|Default Route|mask' = '0.0.0.0'",
                         "'|net|route|Default Route|gateway' = '192.0.2.1'",
                     }))
        << "a gateway gets its route block; nothing else is added";

    // Alarms off and no DNS server: nothing is lost.
    a.m_alarms.m_nMode = ALARM_OFF;
    a.m_network.m_strDNS = "0.0.0.0";
    // Apply assigns the list anew, so the four names from the first call do not linger.
    Apply(before, a, ANSWERS_ALL, &missing);
    EXPECT_TRUE(missing.empty());
}

// The README's simulated devices have a line for every answer, so that a
// walk through the wizard changes what it says. back-office has a file of
// its own; the others start from the program's default configuration.
TEST_F(WizardAnswers, TheSimulatedDevicesOfTheReadmeTakeEveryAnswer) {
    CWizardAnswers a = Walk();
    // The network page and the DNS page name the same first server, so the result does not depend
    // on which of them is used.
    a.m_network.m_bAuto = true;
    a.m_network.m_strDNS = "192.0.2.53";
    a.m_network.m_bDnsConfirmed = true;
    a.m_network.m_strPrimaryDNS = "192.0.2.53";
    a.m_network.m_strSecondaryDNS = "192.0.2.54";
    const std::string files[] = {
        ReadFile(IPB_RUN_DEVICES "/back-office.txt"),
        BuildDefaultConfigText("IPBuffer", "Sala", "it@example.com", "vernal")};
    for (const std::string& text : files) {
        std::vector<std::string> missing;
        // Passing a list turns off Apply's own check, so the failure below can say which of the
        // two texts lacks the line.
        Apply(text, a, ANSWERS_ALL, &missing);
        EXPECT_TRUE(missing.empty()) << text.substr(0, 60) << ": " << missing.front();
    }
}

} // namespace
