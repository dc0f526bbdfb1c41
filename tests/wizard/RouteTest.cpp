// The routes between the question pages, forward from the first question to
// the summary and back again, on every combination of the answers that
// choose them; and the shared state the apply page reads after a full walk.
#include "QuestionPagesFixture.h"

#include "app/Settings.h"

namespace {

// One set of answers. AnswerAndNext gives them to the pages, and ExpectedRoute works out from the
// same fields which pages those answers should lead through.
struct ROUTE_CASE {
    int nKind;
    bool bAutoNetwork;
    int nAlarmChoice; // 0 do not send, 1 send with the PC's server, 2 send, entered by hand
    bool bNumericServer;
    bool bDnsFound;
};

// Joins all five fields, so that no two cases share a name: gtest wants unique parameter names
// made of letters, digits and underscores. Automatic network, choice 1, a named server and a DNS
// found give "AutoAlarm1NamedDns" after the kind.
std::string CaseName(const ROUTE_CASE& c) {
    return "Kind" + std::to_string(c.nKind) + (c.bAutoNetwork ? "Auto" : "Manual") + "Alarm" +
           std::to_string(c.nAlarmChoice) + (c.bNumericServer ? "Numeric" : "Named") +
           (c.bDnsFound ? "Dns" : "NoDns");
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ROUTE_CASE.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ROUTE_CASE& c, std::ostream* os) {
    *os << CaseName(c);
}

std::vector<ROUTE_CASE> AllRouteCases() {
    std::vector<ROUTE_CASE> cases;
    // 3 kinds x 2 x 3 x 2 x 2 gives 72 cases. Those where an answer is never asked for stay in:
    // with alarm choice 0 the two server fields must make no difference to the route.
    for (int kind : {CONN_LAN, CONN_DIRECT, CONN_KNOWN_ADDRESS})
        for (bool automatic : {true, false})
            for (int alarm : {0, 1, 2})
                for (bool numeric : {true, false})
                    for (bool dns : {true, false})
                        cases.push_back({kind, automatic, alarm, numeric, dns});
    return cases;
}

class RouteTest : public CQuestionPagesTest, public ::testing::WithParamInterface<ROUTE_CASE> {
protected:
    // The pages the answers lead through, from the first question on.
    static std::vector<int> ExpectedRoute(const ROUTE_CASE& c) {
        std::vector<int> route;
        // Step5 belongs to the LAN path alone. The other kinds start at Step6, with the automatic
        // flag put into the sheet by the test.
        if (c.nKind == CONN_LAN)
            route.push_back(PAGE_STEP5);
        route.insert(route.end(), {PAGE_STEP6, PAGE_STEP6_7, PAGE_STEP7});
        if (c.nAlarmChoice != 0) {
            route.push_back(PAGE_STEP8);
            // The DNS page is needed only when a server name has to be resolved and no DNS is
            // known. Automatic network without a DNS found still gives !(true && false), so a
            // named server leads to Step9; a numeric one skips it whatever the network answers
            // were.
            if (!c.bNumericServer && !(c.bAutoNetwork && c.bDnsFound))
                route.push_back(PAGE_STEP9);
        }
        route.push_back(PAGE_STEP10);
        return route;
    }

    // Answers the active page and presses Next.
    void AnswerAndNext(const ROUTE_CASE& c) {
        // Step6_7 has no case: the walk takes the serial values the page already shows. On Step6
        // with a manual network nothing is typed either, so the values it holds must be enough for
        // Next.
        switch (Active()) {
        case PAGE_STEP5:
            ClickRadio(PAGE_STEP5, c.bAutoNetwork ? IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE
                                                  : IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
            break;
        case PAGE_STEP6:
            // The automatic values arrive some time after the page opens, so Next is tried only
            // once they are in.
            if (c.bAutoNetwork) {
                ASSERT_TRUE(WaitForAutoFill());
            }
            break;
        case PAGE_STEP7:
            if (c.nAlarmChoice == 0) {
                ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI);
            } else {
                ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_ABILITA_ALLARMI);
                // Only the LAN path chooses between the PC's server and entry by hand. On the
                // other kinds alarm choices 1 and 2 give the pages the same answers.
                if (c.nKind == CONN_LAN)
                    ClickRadio(PAGE_STEP7, c.nAlarmChoice == 1
                                               ? IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE
                                               : IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
            }
            break;
        case PAGE_STEP8:
            Edit(IDC_WIZ8_EDT_SERVER_POSTA)
                ->setText(c.bNumericServer ? "10.0.0.25" : "smtp.example.com");
            break;
        case PAGE_STEP9:
            SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "192.168.1.53");
            break;
        default:
            break;
        }
        // A failed ASSERT leaves this helper only, not the test that called it, which is why the
        // walking loop looks at HasFatalFailure after each call.
        ASSERT_TRUE(NextEnabled()) << "page " << Active();
        Next();
    }
};

TEST_P(RouteTest, ForwardToTheSummaryAndBackToTheIdentityPage) {
    const ROUTE_CASE c = GetParam();
    // The PC's network has to be in place before the first Goto, because the automatic answers on
    // the way are taken from it. bDnsFound decides whether it offers a DNS server.
    SetPc("192.168.1.10", "255.255.255.0", "192.168.1.1", c.bDnsFound ? "192.168.1.1" : "");
    SetKind(c.nKind);
    if (c.nKind == CONN_LAN) {
        Goto(PAGE_STEP5);
    } else {
        // A choice made on the company LAN path before the user changed path.
        sheet.m_answers.m_network.m_bAuto = c.bAutoNetwork;
        Goto(PAGE_STEP6);
    }
    std::vector<int> forward{Active()};
    // The longest route has 7 pages: Step5, 6, 6_7, 7, 8, 9 and 10. The limit of 10 is reached
    // only if Next stays on a page or goes in circles, and then the comparison below fails instead
    // of the test hanging.
    while (Active() != PAGE_STEP10 && forward.size() < 10) {
        AnswerAndNext(c);
        if (HasFatalFailure())
            return;
        forward.push_back(Active());
    }
    const std::vector<int> expected = ExpectedRoute(c);
    EXPECT_EQ(forward, expected);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().strText.toStdString();
    // The sheet keeps the choice as made on the LAN path; elsewhere any sending counts as entered
    // by hand. A known address with choice 1 is therefore expected as mode 2.
    const int nMode = c.nAlarmChoice == 0 ? 0 : (c.nKind == CONN_LAN ? c.nAlarmChoice : 2);
    EXPECT_EQ(sheet.GetAlarmMode(), nMode);

    std::vector<int> backward{Active()};
    while (Active() != PAGE_STEP4 && backward.size() < 10) {
        Back();
        backward.push_back(Active());
    }
    // Back must retrace the same pages, skipped ones included, and then reach Step4, which comes
    // before both Step5 and Step6. LAN without alarms gives 10, 7, 6_7, 6, 5, 4.
    std::vector<int> expectedBack(expected.rbegin(), expected.rend());
    expectedBack.push_back(PAGE_STEP4);
    EXPECT_EQ(backward, expectedBack);
}

INSTANTIATE_TEST_SUITE_P(AllAnswers, RouteTest, ::testing::ValuesIn(AllRouteCases()),
                         [](const auto& info) { return CaseName(info.param); });

// The LAN path with every question answered by hand, the DNS page included.
TEST_F(CQuestionPagesTest, FullWalkLeavesTheAnswersInTheSheetsQueries) {
    SetKind(CONN_LAN);
    Goto(PAGE_STEP4); // the identity from the working copy, the factory password
    Next();
    ASSERT_EQ(Active(), PAGE_STEP5);
    ClickRadio(PAGE_STEP5, IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6);
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "192.168.1.20");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, "255.255.0.0");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY, "192.168.1.254");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    // In Qt setCurrentText on an editable list changes the shown text and leaves the current index
    // alone, while setCurrentIndex moves the index. The stored values must come out right for
    // either way of choosing.
    List(IDC_WIZ6_7_CMB_VELOCITA)->setCurrentText("19200");
    List(IDC_WIZ6_7_CMB_BIT_DATI)->setCurrentText("7");
    List(IDC_WIZ6_7_CMB_PARITA)->setCurrentIndex(2); // odd
    List(IDC_WIZ6_7_CMB_BIT_DI_STOP)->setCurrentIndex(1);
    List(IDC_WIZ6_7_CMB_HANDSHAKE)->setCurrentIndex(0); // none
    Next();
    ASSERT_EQ(Active(), PAGE_STEP7);
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    // Only the recipient is typed. The sender and the server keep what the page already shows, and
    // as that server is a name and the network manual, the DNS page comes next.
    Edit(IDC_WIZ8_EDT_INVIA_A)->setText("centralino@azienda.it");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP9);
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "192.168.1.53");
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_SECONDARIO, "8.8.4.4");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    EXPECT_TRUE(ui.boxes.empty());

    std::string name, location, password;
    sheet.GetIdentity(name, location, password);
    EXPECT_EQ(name, "Centralino");
    EXPECT_EQ(location, "Sede");
    EXPECT_EQ(password, GetFactoryPassword());
    EXPECT_EQ(Value(IDC_WIZ10_VAL_NOME_SISTEMA), "Centralino");
    // The file holds no password and the device was reached with the factory
    // one: it keeps none.
    EXPECT_EQ(Value(IDC_WIZ10_VAL_PASSWORD), LoadText(IDS_WIZ10_LBL_PWD_NON_IMPOSTATA));
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(ip, "192.168.1.20");
    EXPECT_EQ(mask, "255.255.0.0");
    EXPECT_EQ(gateway, "192.168.1.254");
    EXPECT_EQ(dns1, "192.168.1.53");
    EXPECT_EQ(dns2, "8.8.4.4");
    EXPECT_FALSE(sheet.IsAutoNetwork());
    EXPECT_TRUE(sheet.IsDnsConfirmed());
    uint32_t nIp = 0, nMask = 0;
    sheet.GetAddressAndMask(nIp, nMask);
    EXPECT_EQ(nIp, 0xC0A80114u);
    EXPECT_EQ(nMask, 0xFFFF0000u);
    std::string speed, dataBits, parity, stopBits, handshake;
    sheet.GetSerialSettings(speed, dataBits, parity, stopBits, handshake);
    // These are codes, not list positions: odd parity is item 2 but code 1, two stop bits are item
    // 1 but code 2, and no handshake is item 0 but code 1.
    EXPECT_EQ(speed + "/" + dataBits + "/" + parity + "/" + stopBits + "/" + handshake,
              "19200/7/1/2/1");
    std::string sender, recipient, server;
    sheet.GetMailSettings(sender, recipient, server);
    EXPECT_EQ(sender, "pbx@device.it");
    EXPECT_EQ(recipient, "centralino@azienda.it");
    EXPECT_EQ(server, "mail.device.example");
    EXPECT_EQ(sheet.GetAlarmMode(), ALARM_MAIL_MANUAL);

    // The summary shows what the apply page will write.
    EXPECT_EQ(Value(IDC_WIZ10_VAL_INDIRIZZO_IP), "192.168.1.20");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_SUBNET_MASK), "255.255.0.0");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_GATEWAY), "192.168.1.254");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_SERVER), "mail.device.example");
    EXPECT_EQ(Value(IDC_WIZ10_VAL_MAIL_DESTINATARIO), "centralino@azienda.it");
    const QString serial = Value(IDC_WIZ10_VAL_SERIALE);
    EXPECT_TRUE(serial.contains("19200")) << serial.toStdString();
    EXPECT_TRUE(serial.contains(LoadText(IDS_WIZ10_LBL_PARITA_DISPARI)));
    EXPECT_TRUE(serial.contains(LoadText(IDS_WIZ10_LBL_HANDSHAKE_NESSUNO)));
    // The summary is also kept as one text. Searching it for the values on the labels makes sure
    // that the two do not drift apart.
    const std::string& summary = Step10()->m_strSummary;
    for (const char* shown : {"192.168.1.20", "255.255.0.0", "192.168.1.254", "mail.device.example",
                              "centralino@azienda.it"})
        EXPECT_NE(summary.find(shown), std::string::npos) << shown;
    EXPECT_NE(summary.find(serial.toStdString()), std::string::npos);
}

} // namespace
