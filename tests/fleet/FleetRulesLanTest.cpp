// What may be sent, and to whom, on the fleet's paths, against the simulator
// and hostile hosts in the test LAN: a plan no device can use is refused
// before anything leaves; an address another device holds, a MAC two devices
// answer with, a set-address confirmed by another host, a file without the
// planned line are each refused with nothing sent; a device keeps the
// password it was reached with; backup saves by MAC only, and only
// configurations.
#include "FleetLanFixture.h"
#include "HostileDevice.h"

#include "app/Language.h"
#include "app/TextTemplate.h"
#include "config/ConfigText.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceMessage.h"
#include "resources/LanguageKeys.h"

#include <tuple>

namespace {

using namespace std::string_literals;

std::string Words(const char* key, const std::vector<std::string>& values) {
    CLanguage language;
    return FormatTextTemplate(language.GetString(key), values);
}

// The JSON text of a plain string, as the report writes it.
std::string Json(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out;
}

TEST_F(FleetLan, RulesRefuseWhatNoDeviceCanUseBeforeAnythingIsSent) {
    StartSim(Device(1, "192.0.2.23") + Device(2, "0.0.0.0"));
    const std::size_t before = m_sim.Log().size();
    const struct {
        std::string plan;
        std::string error;
    } cases[] = {
        {"mac,ip,mask\n" + Mac(1) + ",192.0.2.255,255.255.255.0\n" + Mac(2) + ",192.0.2.60,\n",
         "row 1 (line 2), column ip: " +
             Words(IDS_WIZ6_MSG_INDIRIZZO_BROADCAST, {"192.0.2.255", "255.255.255.0"})},
        {"mac,ip\n" + Mac(1) + ",127.0.0.5\n",
         "row 1 (line 2), column ip: " + Words(IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {"127.0.0.5"})},
        {"mac,ip\n" + Mac(1) + ",224.0.0.9\n",
         "row 1 (line 2), column ip: " + Words(IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {"224.0.0.9"})},
        {"mac,ip,mask\n" + Mac(1) + ",192.0.2.61,255.255.255.255\n",
         "row 1 (line 2), column mask: " +
             Words(IDS_WIZ6_MSG_MASCHERA_NON_VALIDA, {"255.255.255.255"})},
        {"mac,ip,mask,gateway\n" + Mac(1) + ",192.0.2.61,255.255.255.0,198.51.100.1\n",
         "row 1 (line 2), column gateway: " +
             Words(IDS_WIZ6_MSG_GATEWAY_FUORI_RETE,
                   {"198.51.100.1", "192.0.2.61", "255.255.255.0"})},
        // The PC's own address in the test LAN.
        {"mac,ip\n" + Mac(2) + ",192.0.2.1\n",
         "row 1 (line 2), column ip: " + Words(IDS_WIZ6_MSG_INDIRIZZO_DEL_PC, {"192.0.2.1"})},
        // A NUL would have cut the file at that point.
        {"mac,name,location\n" + Mac(1) + ",A,\"Ha\0autoselect\"\n"s,
         "row 1 (line 2), column location: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x00", "3"})},
        {"mac,name\n" + Mac(1) + ",\"Lab\0 7\"\n"s,
         "row 1 (line 2), column name: " +
             Words(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x00", "4"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        WriteFile(PathOf("plan.csv"), c.plan);
        EXPECT_EQ(Cli("provision --sweeps 1 " + Quote(PathOf("plan.csv"))), 2) << Out();
        // The refusal's full stop gives way to the line's end.
        std::string words = c.error;
        if (words.back() == '.')
            words.pop_back();
        EXPECT_NE(Err().find(words + "; nothing was sent\n"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before); // not even a scan

    // Without a mask in the row, the device's own: known once it is found,
    // and still before anything is sent to it. 192.0.2.23 is the broadcast
    // address of 192.0.2.20/30.
    WriteFile(PathOf("plan.csv"), "mac,ip\n" + Mac(2) + ",192.0.2.255\n");
    WriteFile(PathOf("mask.csv"), "mac,mask\n" + Mac(1) + ",255.255.255.252\n");
    for (const auto& [plan, mac, values] :
         {std::tuple<std::string, std::string, std::vector<std::string>>{
              "plan.csv", Mac(2), {"192.0.2.255", "255.255.255.0"}},
          {"mask.csv", Mac(1), {"192.0.2.23", "255.255.255.252"}}}) {
        SCOPED_TRACE(plan);
        EXPECT_EQ(Cli("provision --json --sweeps 1 " + Quote(PathOf(plan))), 1) << Err();
        const std::string line = DeviceLine(Out(), mac);
        EXPECT_NE(line.find("\"failed_step\":\"assign\",\"code\":0,\"error\":\"" +
                            Json(Words(IDS_WIZ6_MSG_INDIRIZZO_BROADCAST, values)) + "\""),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(m_sim.Log().find("op=2"), std::string::npos) << m_sim.Log();
    EXPECT_EQ(m_sim.Log().find(" POST "), std::string::npos) << m_sim.Log();
}

TEST_F(FleetLan, RulesAnAddressAnotherDeviceHoldsIsNeverGiven) {
    // The device outside the plan answers after the planned ones: a scan
    // that stopped at the last planned device would not see it.
    StartSim(Device(1, "0.0.0.0") + Device(3, "192.0.2.23") + Device(4, "0.0.0.0") +
             Device(2, "192.0.2.22"));
    WriteFile(PathOf("plan.csv"), "mac,ip,name\n" + Mac(1) + ",192.0.2.22,A\n" + Mac(3) +
                                      ",,Keeps its address\n" + Mac(4) + ",192.0.2.23,D\n");
    EXPECT_EQ(Cli("provision --json --sweeps 1 " + Quote(PathOf("plan.csv"))), 1) << Err();
    const std::string json = Out();
    EXPECT_NE(DeviceLine(json, Mac(1))
                  .find("\"assigned\":false,\"uploaded\":false,\"verified\":false,"
                        "\"resumed\":false,\"failed_step\":\"assign\",\"code\":0,\"error\":\"" +
                        Mac(1) + ": " +
                        Json(Words(IDS_WIZ6_MSG_INDIRIZZO_IN_USO, {"192.0.2.22", Mac(2)})) + "\""),
              std::string::npos)
        << json;
    EXPECT_NE(DeviceLine(json, Mac(4))
                  .find("\"failed_step\":\"assign\",\"code\":0,\"error\":\"" + Mac(4) + ": " +
                        Json(Words(IDS_WIZ6_MSG_INDIRIZZO_IN_USO, {"192.0.2.23", Mac(3)})) + "\""),
              std::string::npos)
        << json;
    EXPECT_NE(DeviceLine(json, Mac(3)).find("\"verified\":true"), std::string::npos) << json;
    const std::string log = m_sim.Log();
    EXPECT_EQ(log.find("op=2"), std::string::npos) << log; // no set-address at all
    EXPECT_EQ(AcceptedUploads(log, "192.0.2.22"), 0u) << log;
    EXPECT_EQ(AcceptedUploads(log, "192.0.2.23"), 1u) << log; // its own row only
    EXPECT_EQ(ParseConfigText(Stored("d3.txt")).at("|mngt|sysname"), "Keeps its address");
    EXPECT_FALSE(std::filesystem::exists(m_sim.Folder() + "/d2.txt"));
}

TEST_F(FleetLan, RulesTwoDevicesWithOneMacAreReportedAndNeitherTouched) {
    const std::string twin =
        "[device twin]\nmac = " + Mac(1) + "\nip = 192.0.2.31\nupload_file = twin.txt\n";
    StartSim(Device(1, "192.0.2.21") + twin + Device(2, "192.0.2.22"));
    WriteFile(PathOf("plan.csv"), "mac,ip,name\n" + Mac(1) + ",192.0.2.60,One of two\n");
    EXPECT_EQ(Cli("provision --json --sweeps 1 " + Quote(PathOf("plan.csv"))), 1) << Err();
    EXPECT_NE(
        DeviceLine(Out(), Mac(1))
            .find("\"failed_step\":\"scan\",\"code\":0,\"error\":\"" +
                  Json(Words(IDS_INVIO_MSG_MAC_DOPPIO, {Mac(1), "192.0.2.21", "192.0.2.31"})) +
                  "\""),
        std::string::npos)
        << Out();
    const std::string log = m_sim.Log();
    EXPECT_EQ(log.find("op=2"), std::string::npos) << log;
    EXPECT_EQ(log.find(" POST "), std::string::npos) << log;

    // Backup: neither is saved under the MAC; the other device is.
    const std::string dir = PathOf("backup");
    EXPECT_EQ(Cli("backup " + Quote(dir) + " --sweeps 1 --json"), 1) << Err();
    EXPECT_FALSE(std::filesystem::exists(dir + "/02-00-00-00-00-01.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/02-00-00-00-00-02.txt"));
    EXPECT_NE(
        Out().find("\"code\":-2,\"error\":\"" +
                   Json(Words(IDS_INVIO_MSG_MAC_DOPPIO, {Mac(1), "192.0.2.21", "192.0.2.31"})) +
                   "\""),
        std::string::npos)
        << Out();
}

// A host that answers discovery with a record of its own (another MAC at
// 192.0.2.21, or a device without an address) and confirms every
// set-address at once, from 192.0.2.66.
void StartImpostor(CHostileUdpResponder& host, const DEVICE_RECORD& record) {
    ASSERT_TRUE(host.Start(
        DISCOVERY_PORT,
        [record](const std::vector<uint8_t>& request, const CHostileUdpResponder::Reply& reply,
                 const std::atomic<bool>&) {
            if (request.size() < DEVICE_MSG_HEADER_SIZE)
                return;
            const DEVICE_MSG_HEADER asked = DecodeMessageHeader(request.data());
            DEVICE_MSG_HEADER header;
            header.operation = asked.operation;
            std::vector<uint8_t> answer(DEVICE_MSG_HEADER_SIZE);
            if (asked.operation == OP_DISCOVER) {
                header.length = DEVICE_RECORD_SIZE;
                answer.resize(DEVICE_MSG_HEADER_SIZE + DEVICE_RECORD_SIZE);
                EncodeDeviceRecord(record, answer.data() + DEVICE_MSG_HEADER_SIZE);
            }
            EncodeMessageHeader(header, answer.data());
            reply(answer);
        },
        "192.0.2.66"));
}

TEST_F(FleetLan, RulesASetAddressIsBelievedOnlyFromTheDeviceSeenAtItsNewAddress) {
    // The real device has another password than the plan's: it refuses.
    StartSim(Device(1, "0.0.0.0", "password = Own-pw1\n"));
    DEVICE_RECORD fake;
    ASSERT_TRUE(ParsePhysicalAddress(Mac(7), fake.physicalAddress));
    fake.modelCode = 53;
    CHostileUdpResponder impostor;
    ASSERT_NO_FATAL_FAILURE(StartImpostor(impostor, fake));
    // Whatever answers HTTP at the planned address would get the file.
    CHostileHttpServer web;
    ASSERT_TRUE(web.Start("192.0.2.60", 80, [](CHostileConnection& c, HOSTILE_REQUEST& r) {
        c.ReadBody(r);
        c.Send(HostileAnswer(200, "", "VERSION 1\r\n'|mngt|sysname' = 'x'\r\n"));
    }));
    WriteFile(PathOf("plan.csv"),
              "mac,ip,name\n" + Mac(1) + ",192.0.2.61,Real\n" + Mac(7) + ",192.0.2.60,Fake\n");
    EXPECT_EQ(Cli("provision --json --sweeps 1 " + Quote(PathOf("plan.csv"))), 1) << Err();
    const std::string json = Out();
    // The impostor's status 0 came first; the device's own refusal counts.
    EXPECT_NE(DeviceLine(json, Mac(1))
                  .find("\"assigned\":false,\"uploaded\":false,\"verified\":false,"
                        "\"resumed\":false,\"failed_step\":\"assign\",\"code\":5000"),
              std::string::npos)
        << json;
    // Confirmed by the host that answered for it, but no search finds it there.
    EXPECT_NE(DeviceLine(json, Mac(7))
                  .find("\"assigned\":false,\"uploaded\":false,\"verified\":false,"
                        "\"resumed\":false,\"failed_step\":\"assign\",\"code\":5,\"error\":\"" +
                        Json(Words(IDS_INVIO_MSG_INDIRIZZO_NON_PRESO, {"192.0.2.60"})) + "\""),
              std::string::npos)
        << json;
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(m_sim.Log().find(" POST "), std::string::npos) << m_sim.Log();
}

TEST_F(FleetLan, RulesBackupSavesByMacAndOnlyConfigurations) {
    StartSim(Device(1, "192.0.2.21") +
             Device(3, "192.0.2.23", "http_status = 200\nhttp_body = <html>login</html>\n"));
    // Another host answers discovery at the first device's address.
    DEVICE_RECORD other;
    ASSERT_TRUE(ParsePhysicalAddress(Mac(9), other.physicalAddress));
    other.modelCode = 53;
    other.ipAddress = MakeNetworkAddress(192, 0, 2, 21);
    other.netMask = MakeNetworkAddress(255, 255, 255, 0);
    CHostileUdpResponder host;
    ASSERT_NO_FATAL_FAILURE(StartImpostor(host, other));
    const std::string dir = PathOf("backup");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string good = "VERSION 1\r\n'|mngt|sysname' = 'Good backup'\r\n";
    WriteFile(dir + "/02-00-00-00-00-03.txt", good);
    EXPECT_EQ(Cli("backup " + Quote(dir) + " --sweeps 1 --json"), 1) << Err();
    const std::string shared =
        Json(Words(IDS_INVIO_MSG_INDIRIZZO_CONDIVISO, {"192.0.2.21", Mac(1), Mac(9)}));
    EXPECT_NE(Out().find("{\"mac\":\"" + Mac(1) +
                         "\",\"ip\":\"192.0.2.21\",\"model\":53,\"file\":\"\",\"code\":-2,"
                         "\"error\":\"" +
                         shared + "\"}"),
              std::string::npos)
        << Out();
    EXPECT_NE(
        Out().find("{\"mac\":\"" + Mac(9) +
                   "\",\"ip\":\"192.0.2.21\",\"model\":53,\"file\":\"\",\"code\":-2,"
                   "\"error\":\"" +
                   Json(Words(IDS_INVIO_MSG_INDIRIZZO_CONDIVISO, {"192.0.2.21", Mac(9), Mac(1)})) +
                   "\"}"),
        std::string::npos)
        << Out();
    EXPECT_FALSE(std::filesystem::exists(dir + "/02-00-00-00-00-01.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/02-00-00-00-00-09.txt"));
    // An HTML page is no configuration: the older backup stays.
    EXPECT_NE(DeviceLine(Out(), Mac(3)).find("\"file\":\"\",\"code\":12152"), std::string::npos)
        << Out();
    EXPECT_EQ(ReadFile(dir + "/02-00-00-00-00-03.txt"), good);
}

TEST_F(FleetLan, RulesADeviceKeepsThePasswordItWasReachedWith) {
    // Its file serves an empty password line; it is reached with its own.
    WriteFile(m_sim.Folder() + "/own.cfg",
              Lines({"VERSION 1", "'|mngt|password' = ''", "'|mngt|sysname' = 'Own'",
                     "'|mngt|location' = 'Here'", "'|net|ether|eth0|ip' = '192.0.2.21'",
                     "'|net|ether|eth0|netmask' = '255.255.255.0'"}));
    StartSim(Device(1, "192.0.2.21", "config = own.cfg\npassword = Own-pw1\n"));
    WritePrivate("passwords", Mac(1) + " Own-pw1\n");
    const std::string args = " --password-file " + Quote(PathOf("passwords")) + " --sweeps 1 " +
                             Quote(PathOf("plan.csv"));
    WriteFile(PathOf("plan.csv"), "mac,name\n" + Mac(1) + ",First\n");
    EXPECT_EQ(Cli("provision" + args), 0) << Out() << Err();
    EXPECT_EQ(ParseConfigText(Stored("d1.txt")).at("|mngt|password"), "Own-pw1");
    // The next run reaches it with the same password.
    WriteFile(PathOf("plan.csv"), "mac,name\n" + Mac(1) + ",Second\n");
    EXPECT_EQ(Cli("provision" + args), 0) << Out() << Err();
    EXPECT_EQ(ParseConfigText(Stored("d1.txt")).at("|mngt|sysname"), "Second");

    // A planned value whose key has no line: nothing is sent.
    WriteFile(PathOf("plan.csv"), "mac,name,mail_to\n" + Mac(1) + ",Third,a@example.com\n");
    const std::size_t before = AcceptedUploads(m_sim.Log(), "192.0.2.21");
    EXPECT_EQ(Cli("provision --json" + args), 1) << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1))
                  .find("\"uploaded\":false,\"verified\":false,\"resumed\":false,"
                        "\"failed_step\":\"apply\",\"code\":0,\"error\":\"" +
                        Json(Words(IDS_INVIO_MSG_RIGA_MANCANTE, {"|net|mail|from, |net|mail|to"})) +
                        "\""),
              std::string::npos)
        << Out();
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), before);
    EXPECT_EQ(ParseConfigText(Stored("d1.txt")).at("|mngt|sysname"), "Second");
}

} // namespace
