// The network pages: the choice of automatic or manual parameters, the
// network page's automatic fill with the address proposal, its manual fill,
// the address rule and the two checks of its Next; the DNS page.
#include "QuestionPagesFixture.h"
#include "SendRuleCases.h"

namespace {

// Drives the sheet with real clicks and key presses and checks what the network and DNS controls
// show, when Next is enabled and which values reach the sheet's answers. A test first sets the PC
// and the device's working copy, then ChooseNetworkMode walks from Step5 to Step6. In automatic
// mode the page is empty at first, so the test has to wait for the fill before reading it; in
// manual mode the values are there on arrival. DnsPageTest takes the same path further, over the
// serial and mail pages, to Step9.
class NetworkPagesTest : public CQuestionPagesTest {
protected:
    // Step5 with a choice, then Next.
    void ChooseNetworkMode(bool bAuto) {
        // Step5 is on the path only for a LAN connection, so the kind has to be set before Next is
        // pressed.
        SetKind(CONN_LAN);
        // A test that came here with Back keeps the page as Back left it; a Goto would enter it a
        // second time.
        if (Active() != PAGE_STEP5)
            Goto(PAGE_STEP5);
        ClickRadio(PAGE_STEP5,
                   bAuto ? IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE : IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
        Next();
        // A failure here ends this method only, and the calling test runs on.
        ASSERT_EQ(Active(), PAGE_STEP6);
    }
    // nField counts the four address fields from the left, 0 to 3. The focus sits on the edit
    // inside the address control, not on the control itself.
    bool HasFocusInField(int nId, int nField) const {
        return QApplication::focusWidget() == Ip(PAGE_STEP6, nId)->GetFieldEdit(nField);
    }
    // isVisible is also false while a parent is hidden, so this tells something only when Step6 is
    // the page on screen. It takes both the label and the field to make it true.
    bool DnsRowShown() const {
        return Step6()->GetDlgItem(IDC_WIZ6_LBL_DNS)->isVisible() &&
               Step6()->GetDlgItem(IDC_WIZ6_IP_DNS)->isVisible();
    }
    QString HeaderDescription() const {
        return GetDlgItemText(sheet.m_pHeader, IDC_INT_LBL_DESCRIZIONE);
    }
};

TEST_F(NetworkPagesTest, Step5PreselectsAutomaticInBoldAndStartsManual) {
    SetKind(CONN_LAN);
    Goto(PAGE_STEP5);
    EXPECT_FALSE(sheet.IsAutoNetwork()); // until Next confirms a choice
    auto* automatic = Step5()->GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE);
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_TRUE(automatic->font().bold());
    EXPECT_TRUE(Step5()->GetDlgItem(IDC_WIZ5_OPT_RILEVA_MANUALMENTE)->font().bold());
    EXPECT_EQ(automatic->text(), LoadText(IDS_WIZ5_OPT_RILEVA_AUTOMATICAMENTE));
    // The whole mask is compared, so one button flag more would fail as well as one too few.
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_EQ(sheet.m_pHeader->m_strTitle, LoadText(IDS_WIZ5_INTESTAZIONE_TITOLO));
}

// The PC is 192.168.1.10/24 with gateway and DNS 192.168.1.1.
TEST_F(NetworkPagesTest, DeviceOnAnotherSubnetLeavesTheLastFieldToTheUser) {
    WriteConfig(DeviceConfig("10.0.0.5"));
    ChooseNetworkMode(true);
    EXPECT_TRUE(sheet.IsAutoNetwork());
    // Until the delayed fill everything is empty and Next is off.
    for (int nId :
         {IDC_WIZ6_IP_INDIRIZZO, IDC_WIZ6_IP_SUBNET_MASK, IDC_WIZ6_IP_GATEWAY, IDC_WIZ6_IP_DNS})
        EXPECT_TRUE(Ip(PAGE_STEP6, nId)->IsBlank()) << nId;
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(DnsRowShown());
    EXPECT_EQ(HeaderDescription(), LoadText(IDS_WIZ6_INTESTAZIONE_DESCRIZIONE));
    // The fill comes later from the event loop, which runs while this waits; without it the fields
    // below would still be blank.
    ASSERT_TRUE(WaitForAutoFill());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK), "255.255.255.0");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "192.168.1.1");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_DNS), "192.168.1.1");
    // Never the network's own address: the device's number is left blank.
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.168.1._");
    EXPECT_TRUE(HasFocusInField(IDC_WIZ6_IP_INDIRIZZO, 3));
    EXPECT_FALSE(NextEnabled());
    // A key released in the field applies the address rule at once.
    Type("42");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.168.1.42");
    EXPECT_TRUE(NextEnabled());
    // One press for each digit of 42. The rule has to turn Next off again when the field empties,
    // not just on when it fills.
    PressKey(sheet, Qt::Key_Backspace);
    PressKey(sheet, Qt::Key_Backspace);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.168.1._");
    EXPECT_FALSE(NextEnabled());
}

TEST_F(NetworkPagesTest, DeviceOnThePcsSubnetKeepsItsAddressAndMayGoOnAtOnce) {
    WriteConfig(DeviceConfig("192.168.1.77"));
    ChooseNetworkMode(true);
    ASSERT_TRUE(WaitForAutoFill());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.168.1.77");
    EXPECT_TRUE(NextEnabled());
    Next();
    EXPECT_EQ(Active(), PAGE_STEP6_7);
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(ip + " " + mask + " " + gateway + " " + dns1 + " " + dns2,
              "192.168.1.77 255.255.255.0 192.168.1.1 192.168.1.1 0.0.0.0");
}

TEST_F(NetworkPagesTest, PcWithoutSettingsGivesZerosToCorrectByHand) {
    // The network card stays in the registry, but each of its four values is left out.
    SetPc("", "", "", "");
    ChooseNetworkMode(true);
    ASSERT_TRUE(WaitForAutoFill());
    // Zeros are not blank: this is also what lets WaitForAutoFill succeed for a PC without a mask.
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK), "0.0.0.0");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "_._._._");
    EXPECT_FALSE(NextEnabled());
    // No network part to keep: the whole address is typed from the first field.
    EXPECT_TRUE(HasFocusInField(IDC_WIZ6_IP_INDIRIZZO, 0));
    Type("192.0.2.50");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.0.2.50");
    EXPECT_TRUE(NextEnabled());
}

TEST_F(NetworkPagesTest, ManualModeShowsTheDevicesConfigurationWithoutTheDnsRow) {
    // None of these values matches the PC's, so what the page shows can only come from the
    // device's working copy.
    WriteConfig(DeviceConfig("10.1.2.3", "255.0.0.0", "10.0.0.1"));
    ChooseNetworkMode(false);
    EXPECT_FALSE(sheet.IsAutoNetwork());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "10.1.2.3");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK), "255.0.0.0");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "10.0.0.1");
    EXPECT_FALSE(DnsRowShown());
    // The header's description follows the mode: this is another text than the one shown in
    // automatic mode.
    EXPECT_EQ(HeaderDescription(), LoadText(IDS_WIZ6_INTESTAZIONE_DESCRIZIONE_BIS));
    EXPECT_TRUE(NextEnabled());
    // The address control is named by its label, each field too.
    auto* ip = Ip(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO);
    // The label's text carries an & for its mnemonic, which has no place in a name read aloud.
    EXPECT_EQ(ip->accessibleName(), LoadText(IDS_WIZ6_LBL_INDIRIZZO_IP).remove('&'));
    EXPECT_TRUE(ip->GetFieldEdit(3)->accessibleName().startsWith(ip->accessibleName()));
}

TEST_F(NetworkPagesTest, ManualModeOfADeviceWithoutAddressStartsFromTheDefaults) {
    sheet.m_bDefaultConfig = true;
    ChooseNetworkMode(false);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "_._._._");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK), "255.255.255.0");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "_._._._");
    EXPECT_FALSE(NextEnabled());
    // An empty address is typed from its first field.
    EXPECT_TRUE(HasFocusInField(IDC_WIZ6_IP_INDIRIZZO, 0));
    Type("192.0.2.50");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.0.2.50");
    EXPECT_TRUE(NextEnabled());
}

// Manual values belong to the device and the mode: they must outlast leaving the page, and an
// automatic fill in between, and go only when the later pages are invalidated.
TEST_F(NetworkPagesTest, TypedValuesSurviveBackNextAndAModeSwitch) {
    WriteConfig(DeviceConfig("10.1.2.3", "255.0.0.0", "10.0.0.1"));
    ChooseNetworkMode(false);
    // All three differ from the working copy, so a page that read the file again would be noticed
    // at once.
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "10.1.2.99");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, "255.255.0.0");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY, "10.1.0.254");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    Back();
    ASSERT_EQ(Active(), PAGE_STEP6);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "10.1.2.99");
    Back();
    ASSERT_EQ(Active(), PAGE_STEP5);
    // Step5 shows its radio as the user left it.
    EXPECT_TRUE(Step5()->GetDlgItemAs<QRadioButton>(IDC_WIZ5_OPT_RILEVA_MANUALMENTE)->isChecked());
    Next();
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "10.1.2.99");
    Back();
    // Step5 is already active after Back, so this only switches the radio and goes on.
    ChooseNetworkMode(true);
    EXPECT_TRUE(Ip(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO)->IsBlank());
    ASSERT_TRUE(WaitForAutoFill());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "192.168.1._");
    Back();
    // Back to the manual mode for the same device: what the user typed.
    ChooseNetworkMode(false);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "10.1.2.99");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK), "255.255.0.0");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "10.1.0.254");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    EXPECT_EQ(sheet.m_answers.m_network.m_strIPAddress, "10.1.2.99");
    EXPECT_EQ(sheet.m_answers.m_network.m_strGateway, "10.1.0.254");
    // Another device starts from its own configuration again.
    Back();
    Back();
    sheet.InvalidateLaterPages();
    ChooseNetworkMode(true);
    Back();
    ChooseNetworkMode(false);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "10.1.2.3");
}

TEST_F(NetworkPagesTest, AnotherDeviceRebuildsThePageFromItsConfiguration) {
    ChooseNetworkMode(false);
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "192.168.1.99");
    Back();
    WriteConfig(DeviceConfig("172.16.0.8", "255.255.0.0", "172.16.0.1"));
    sheet.InvalidateLaterPages();
    ChooseNetworkMode(false);
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO), "172.16.0.8");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "172.16.0.1");
}

TEST_F(NetworkPagesTest, IncompleteAddressOrMaskStopsNextWithItsMessage) {
    ChooseNetworkMode(false);
    // Three numbers leave the fourth field blank, and that is the field the focus must go to after
    // the warning.
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, "255.255.255");
    ASSERT_TRUE(NextEnabled()); // the rule looks at the address only
    Next();
    EXPECT_EQ(Active(), PAGE_STEP6);
    // Ends the test here if the box is missing, since the code below counts on a first box being
    // there.
    ASSERT_NO_FATAL_FAILURE(
        ExpectOnlyWarning(IDS_WIZ6_LBL_INSERISCI_INDIRIZZO_SUBNET, IDS_WIZ6_LBL_ATTENZIONE));
    EXPECT_TRUE(HasFocusInField(IDC_WIZ6_IP_SUBNET_MASK, 3));

    // An address with a blank field: the Enter key or a stray Next.
    Ip(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO)->ClearAddress();
    // With a blank address the Next button is disabled and a click would do nothing, so the page's
    // handler is called directly.
    Step6()->OnWizardNext();
    EXPECT_EQ(Active(), PAGE_STEP6);
    // The recorder has not been cleared, so the first warning is still box 0 and the new one is
    // box 1.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].strText, LoadText(IDS_WIZ6_LBL_INSERISCI_INDIRIZZO_IP));
    EXPECT_TRUE(HasFocusInField(IDC_WIZ6_IP_INDIRIZZO, 0));
}

// Addresses no device can use are refused with a message that says why;
// nothing reaches the answers. The table is the fleet plan's too.
TEST_F(NetworkPagesTest, AddressesNoDeviceCanUseAreRefusedWithTheReason) {
    ChooseNetworkMode(false);
    // Leads from the field a case blames to the control that must get the focus; a field that is
    // neither mask nor gateway counts as the address.
    auto focusOf = [](SendField field) {
        return field == SEND_FIELD_MASK      ? IDC_WIZ6_IP_SUBNET_MASK
               : field == SEND_FIELD_GATEWAY ? IDC_WIZ6_IP_GATEWAY
                                             : IDC_WIZ6_IP_INDIRIZZO;
    };
    for (const SEND_RULE_CASE& c : SendRuleCases()) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        // Each case counts its own boxes, so those of the case before have to go.
        ui.boxes.clear();
        // An accepted case leaves the sheet on the serial page, so the loop comes back to Step6
        // each time.
        Goto(PAGE_STEP6);
        // An earlier accepted case may have stored an address already, so a refusal is checked
        // against this value and not against an empty one.
        const std::string answered = sheet.m_answers.m_network.m_strIPAddress;
        SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, c.address);
        SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, c.mask);
        // An empty gateway is cleared explicitly, or the one typed for the case before would still
        // be in the field.
        if (*c.gateway)
            SetIp(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY, c.gateway);
        else
            Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY)->ClearAddress();
        Next();
        // A case without a message key is one the page must accept: no box, the next page, and the
        // typed address in the answers.
        if (!c.key) {
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(Active(), PAGE_STEP6_7);
            EXPECT_EQ(sheet.m_answers.m_network.m_strIPAddress, c.address);
            continue;
        }
        EXPECT_EQ(Active(), PAGE_STEP6);
        ASSERT_EQ(ui.boxes.size(), 1u);
        // The expected text is built from the same template and the case's own values, so the test
        // holds in whatever language the texts are loaded.
        EXPECT_EQ(ui.boxes[0].strText.toStdString(),
                  FormatTextTemplate(LoadText(c.key).toStdString(), c.values));
        EXPECT_EQ(ui.boxes[0].strCaption, LoadText(IDS_WIZ6_LBL_ATTENZIONE));
        // The focus is on one of the four edits inside the address control, hence the test for an
        // ancestor and not for equality.
        EXPECT_TRUE(Ip(PAGE_STEP6, focusOf(c.field))->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(sheet.m_answers.m_network.m_strIPAddress, answered);
    }

    // Typed as 300, shown as 255 by the control.
    Goto(PAGE_STEP6);
    ui.boxes.clear();
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "10.1.2.300");
    Next();
    EXPECT_EQ(Active(), PAGE_STEP6);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The field shows a valid 255 by now, so the page must still know that a larger number was
    // typed.
    EXPECT_EQ(ui.boxes[0].strText, LoadText(IDS_WIZ6_MSG_NUMERO_OLTRE_255));
    // Typed again within range, the same field passes.
    ui.boxes.clear();
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "10.1.2.30");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, "255.255.255.0");
    Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY)->ClearAddress();
    Next();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Active(), PAGE_STEP6_7);
    EXPECT_EQ(sheet.m_answers.m_network.m_strIPAddress, "10.1.2.30");
}

// A PC whose default route has no gateway (a link route) gives the device
// none to take: it keeps its own. A device without one gets what the user
// types, even after clicking into the gateway's 0.0.0.0.
TEST_F(NetworkPagesTest, PcWithoutGatewayKeepsTheDevicesOwn) {
    SetPc("192.168.1.10", "255.255.255.0", "", "192.168.1.1");
    WriteConfig(DeviceConfig("192.168.1.77", "255.255.255.0", "192.168.1.254"));
    ChooseNetworkMode(true);
    ASSERT_TRUE(WaitForAutoFill());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "192.168.1.254");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    EXPECT_EQ(sheet.m_answers.m_network.m_strGateway, "192.168.1.254");

    Back();
    Back();
    // This device has no route entry at all, so neither side has a gateway to offer and the page
    // shows 0.0.0.0.
    WriteConfig(Lines({"VERSION 1", "'|net|ether|eth0|ip' = '192.168.1.77'",
                       "'|net|ether|eth0|netmask' = '255.255.255.0'"}));
    sheet.InvalidateLaterPages();
    ChooseNetworkMode(true);
    ASSERT_TRUE(WaitForAutoFill());
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "0.0.0.0");
    QLineEdit* first = Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY)->GetFieldEdit(0);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 2, first->height() / 2));
    Type("192.168.1.1");
    EXPECT_EQ(IpText(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY), "192.168.1.1");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    EXPECT_EQ(sheet.m_answers.m_network.m_strGateway, "192.168.1.1");
}

// The PC's own address is no device's.
TEST_F(NetworkPagesTest, ThePcsOwnAddressIsRefused) {
    ChooseNetworkMode(false);
    std::string pc;
    Step6()->m_hostNetwork.GetIPAddress(pc);
    ASSERT_EQ(pc, "192.168.1.10");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, "192.168.1.10");
    SetIp(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, "255.255.255.0");
    // With a proper mask and no gateway, the address is the only value left to refuse.
    Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY)->ClearAddress();
    Next();
    EXPECT_EQ(Active(), PAGE_STEP6);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].strText.toStdString(),
              FormatTextTemplate(LoadText(IDS_WIZ6_MSG_INDIRIZZO_DEL_PC).toStdString(),
                                 {"192.168.1.10"}));
}

TEST_F(NetworkPagesTest, EmptyGatewayIsStoredAsZeros) {
    ChooseNetworkMode(false);
    Ip(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY)->ClearAddress();
    Next();
    ASSERT_EQ(Active(), PAGE_STEP6_7);
    EXPECT_TRUE(ui.boxes.empty());
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(gateway, "0.0.0.0");
    EXPECT_EQ(ip, "192.168.1.77");
    uint32_t nIp = 0, nMask = 0;
    sheet.GetAddressAndMask(nIp, nMask);
    // The first field is in the highest byte: C0 is 192, A8 is 168, 01 is 1 and 4D is 77.
    EXPECT_EQ(nIp, 0xC0A8014Du);
    EXPECT_EQ(nMask, 0xFFFFFF00u);
}

// Step5 only makes sense on a LAN, so Back from Step6 has to follow the connection kind: straight
// to Step4 for a direct connection, over Step5 otherwise.
TEST_F(NetworkPagesTest, OffTheLanTheModePageIsSkippedBothWays) {
    SetKind(CONN_DIRECT);
    Goto(PAGE_STEP6);
    Back();
    EXPECT_EQ(Active(), PAGE_STEP4);
    SetKind(CONN_LAN);
    Goto(PAGE_STEP6);
    Back();
    EXPECT_EQ(Active(), PAGE_STEP5);
    Back();
    EXPECT_EQ(Active(), PAGE_STEP4);
}

// The DNS page, reached from the mail page with a server given by name.
class DnsPageTest : public NetworkPagesTest {
protected:
    // The network mode is manual here; bAutoMail picks only the mail choice on Step7. The two Next
    // calls after it cross Step6 and the serial page.
    void ReachDnsPage(bool bAutoMail) {
        ChooseNetworkMode(false);
        Next();
        Next();
        ASSERT_EQ(Active(), PAGE_STEP7);
        ClickRadio(PAGE_STEP7, bAutoMail ? IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE
                                         : IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
        Next();
        ASSERT_EQ(Active(), PAGE_STEP8);
        // It has to be a name: with a numeric server the mail page goes straight to the summary
        // and Step9 is not reached.
        Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("smtp.example.com");
        Next();
        ASSERT_EQ(Active(), PAGE_STEP9);
    }
};

TEST_F(DnsPageTest, AutomaticMailDetectionProposesThePcsDnsServer) {
    ReachDnsPage(true);
    // Manual network mode shows no DNS row on Step6, so this value is Step9's own proposal from
    // the PC's settings.
    EXPECT_EQ(IpText(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO), "192.168.1.1");
    EXPECT_TRUE(Ip(PAGE_STEP9, IDC_WIZ9_IP_DNS_SECONDARIO)->IsBlank());
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    // Next on Step9 is what confirms the servers.
    EXPECT_TRUE(sheet.IsDnsConfirmed());
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(dns1, "192.168.1.1");
    EXPECT_EQ(dns2, "0.0.0.0"); // the blank secondary
}

TEST_F(DnsPageTest, ManualMailParametersStartEmptyAndNeedAPrimaryServer) {
    ReachDnsPage(false);
    EXPECT_TRUE(Ip(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO)->IsBlank());
    // Three numbers again leave field 3 blank: an incomplete server counts as missing, and the
    // focus goes to the gap.
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "10.0.0");
    Next();
    EXPECT_EQ(Active(), PAGE_STEP9);
    ASSERT_NO_FATAL_FAILURE(
        ExpectOnlyWarning(IDS_WIZ9_LBL_INSERIRE_VALORE_DNS_PRIMARIO, IDS_WIZ9_LBL_ATTENZIONE));
    EXPECT_EQ(QApplication::focusWidget(),
              Ip(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO)->GetFieldEdit(3));
    // A refused Next must not confirm anything.
    EXPECT_FALSE(sheet.IsDnsConfirmed());
}

TEST_F(DnsPageTest, BackToANumericServerLeavesNoDnsServers) {
    ReachDnsPage(false);
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "10.0.0.53");
    Next();
    ASSERT_TRUE(sheet.IsDnsConfirmed());
    Back();
    ASSERT_EQ(Active(), PAGE_STEP9);
    Back();
    ASSERT_EQ(Active(), PAGE_STEP8);
    // The servers were confirmed a moment ago, but on the mail page that no longer holds, since
    // the server they were meant for may change.
    EXPECT_FALSE(sheet.IsDnsConfirmed());
    // An address needs no name lookup, so Next passes over Step9.
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("10.0.0.25");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(dns1, "0.0.0.0");
    EXPECT_EQ(dns2, "0.0.0.0");
    // Back from the summary now skips the DNS page.
    Back();
    EXPECT_EQ(Active(), PAGE_STEP8);
}

TEST_F(DnsPageTest, ThePrimaryServerIsPreparedAgainOnlyForAnotherAlarmMode) {
    ReachDnsPage(true);
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "10.9.9.9");
    Back();
    Back();
    ASSERT_EQ(Active(), PAGE_STEP7);
    Next(); // the same mode
    Next();
    ASSERT_EQ(Active(), PAGE_STEP9);
    EXPECT_EQ(IpText(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO), "10.9.9.9");
    Back();
    Back();
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Next();
    // A server name keeps Step9 on the path for the last check.
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("smtp.example.com");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP9);
    EXPECT_TRUE(Ip(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO)->IsBlank());
}

} // namespace
