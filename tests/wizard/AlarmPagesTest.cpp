// The alarm pages: the alarm mode with its compact layout off the LAN, the
// mail page's fill by mode, its button rule, its checks in their order and
// its route to the DNS page or the summary.
#include "QuestionPagesFixture.h"

namespace {

// Drives the alarm mode page and the mail page through clicks and typing on the wizard sheet and
// checks what they show, where Next leads and what reaches the answers. ReachAlarmPage must run
// before ChooseAlarmMode, which clicks on the alarm page and presses Next. The tests then read or
// fill the mail page's edits and press Next again. The page counts and the prepared mode live in
// the sheet, so going back and choosing a mode again within one test checks what the pages
// remember. MailChecksTest at the end runs the same route once for each row of bad or good input.
class AlarmPagesTest : public CQuestionPagesTest {
protected:
    // Through the network pages (automatic or manual) to the alarm mode page.
    void ReachAlarmPage(bool bAutoNetwork, int nKind = CONN_LAN) {
        SetKind(nKind);
        if (nKind == CONN_LAN) {
            Goto(PAGE_STEP5);
            ClickRadio(PAGE_STEP5, bAutoNetwork ? IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE
                                                : IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
            Next();
        } else {
            Goto(PAGE_STEP6);
        }
        // On the LAN this confirms that Next left PAGE_STEP5; off the LAN that page is not part of
        // the route. A failed ASSERT here ends only this helper, so the calling test runs on from
        // the wrong page.
        ASSERT_EQ(Active(), PAGE_STEP6);
        if (bAutoNetwork) {
            // The automatic values arrive later, so going on before they are filled in would test
            // half-filled network pages.
            ASSERT_TRUE(WaitForAutoFill());
        }
        // Two steps: PAGE_STEP6 to PAGE_STEP6_7, then on to the alarm mode page.
        Next();
        Next();
        ASSERT_EQ(Active(), PAGE_STEP7);
    }
    void ChooseAlarmMode(int nRadio) {
        // The automatic and manual radios are disabled while "do not send" is chosen, so for
        // either of them the "send" radio is clicked first. Passing the "send" radio itself leaves
        // the choice below it as it was.
        ClickRadio(PAGE_STEP7, nRadio == IDC_WIZ7_OPT_DISABILITA_ALLARMI
                                   ? IDC_WIZ7_OPT_DISABILITA_ALLARMI
                                   : IDC_WIZ7_OPT_ABILITA_ALLARMI);
        if (nRadio != IDC_WIZ7_OPT_DISABILITA_ALLARMI && nRadio != IDC_WIZ7_OPT_ABILITA_ALLARMI)
            ClickRadio(PAGE_STEP7, nRadio);
        Next();
    }
    QString EditText(int nId) const { return Edit(nId)->text(); }
    bool WarningShown() const {
        // isVisible() is also false when a parent is hidden, so the answer counts only while the
        // mail page is on screen.
        return Step8()->GetDlgItem(IDC_WIZ8_LBL_ERRORE_MAIL_SERVER)->isVisible();
    }
    void SetEdits(const char* recipient, const char* server, const char* sender) {
        Edit(IDC_WIZ8_EDT_INVIA_A)->setText(QString::fromUtf8(recipient));
        Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText(QString::fromUtf8(server));
        Edit(IDC_WIZ8_EDT_MITTENTE)->setText(QString::fromUtf8(sender));
    }
    // Positions are relative to the parent and can be read for hidden controls too, which the
    // compact layout test relies on.
    QRect Geometry(int nId) const { return Step7()->GetDlgItem(nId)->geometry(); }
};

TEST_F(AlarmPagesTest, AccountOfThePcWithADnsServerGoesStraightToTheSummary) {
    UseMailFixtures();
    ReachAlarmPage(true);
    auto* send = Step7()->GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_ABILITA_ALLARMI);
    EXPECT_TRUE(send->isChecked());
    EXPECT_TRUE(send->font().bold());
    EXPECT_TRUE(Step7()->GetDlgItem(IDC_WIZ7_OPT_DISABILITA_ALLARMI)->font().bold());
    EXPECT_TRUE(
        Step7()->GetDlgItemAs<QRadioButton>(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE)->isChecked());
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_EQ(sheet.GetAlarmMode(), ALARM_MAIL_AUTO);
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_INVIA_A), "alarms@device.com");
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA), "mail.example.org");
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_MITTENTE), "ipbuffer@example.com"); // the default sender
    EXPECT_FALSE(WarningShown());
    EXPECT_TRUE(NextEnabled());
    Next();
    EXPECT_EQ(Active(), PAGE_STEP10);
    EXPECT_TRUE(ui.boxes.empty());
}

// Same mail server name as in the test above; only the manual network choice differs, and it alone
// brings in the DNS page.
TEST_F(AlarmPagesTest, ServerByNameWithManualNetworkNeedsTheDnsPage) {
    UseMailFixtures();
    ReachAlarmPage(false);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    Next();
    EXPECT_EQ(Active(), PAGE_STEP9);
}

// Automatic network on a PC without a name server, a mail server by name:
// the DNS page's servers are what the device receives.
TEST_F(AlarmPagesTest, DnsServersTypedAfterAutomaticNetworkAreSent) {
    WriteConfig(DeviceConfig() +
                Lines({"'|net|dns|dns1' = '10.0.0.2'", "'|net|dns|dns2' = '10.0.0.3'"}));
    SetPc("192.168.1.10", "255.255.255.0", "192.168.1.1", "");
    ReachAlarmPage(true);
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    ASSERT_EQ(Active(), PAGE_STEP8);
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("smtp.example.com");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP9);
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, "192.168.1.53");
    SetIp(PAGE_STEP9, IDC_WIZ9_IP_DNS_SECONDARIO, "192.168.1.54");
    Next();
    ASSERT_EQ(Active(), PAGE_STEP10);
    std::string ip, mask, gateway, dns1, dns2;
    sheet.GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(dns1, "192.168.1.53");
    EXPECT_EQ(dns2, "192.168.1.54");
    // A separate store is loaded from the configuration's path and given the answers, which checks
    // the text that results and not just the sheet's values. The closing quote and line end in the
    // search make sure that the whole value matches.
    CConfigStore store;
    ASSERT_TRUE(store.Load(store.GetPath()));
    ApplyWizardAnswers(store, sheet.m_answers);
    EXPECT_NE(store.GetText().find("'|net|dns|dns1' = '192.168.1.53'\r\n"), std::string::npos);
    EXPECT_NE(store.GetText().find("'|net|dns|dns2' = '192.168.1.54'\r\n"), std::string::npos);
}

// The typing limit of 64 characters does not cut a longer value that the
// device's configuration holds: it reaches the answers whole.
TEST_F(AlarmPagesTest, LongValuesFromTheDeviceAreKeptWhole) {
    const std::string name(80, 'n');
    // 70 letters plus the 12 of ".example.com" make 82 characters, and the name has 80, both over
    // the limit of 64.
    const std::string server = std::string(70, 's') + ".example.com";
    // The joined strings are temporaries that live until the end of this full expression, so their
    // c_str() pointers may be used by Lines but must not be kept.
    WriteConfig(DeviceConfig() + Lines({("'|mngt|sysname' = '" + name + "'").c_str(),
                                        ("'|net|mail|server' = '" + server + "'").c_str()}));
    Goto(PAGE_STEP4);
    auto* nameEdit = sheet.GetPage(PAGE_STEP4)->GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_NOME);
    EXPECT_EQ(nameEdit->text().toStdString(), name);
    nameEdit->setFocus();
    // Puts the cursor at the end with nothing selected; typing over a selection would replace text
    // and so make room under the limit.
    nameEdit->end(false);
    QTest::keyClicks(nameEdit, "xyz");
    EXPECT_EQ(nameEdit->text().toStdString(), name) << "nothing more is typed";
    Next();
    EXPECT_EQ(sheet.m_answers.m_identity.m_strName, name);
    ReachAlarmPage(false);
    // Manual mode fills the server from the device's configuration, which is where the long value
    // was written.
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA).toStdString(), server);
    // A short value typed over it is limited to 64 characters again.
    Edit(IDC_WIZ8_EDT_INVIA_A)->clear();
    QTest::keyClicks(Edit(IDC_WIZ8_EDT_INVIA_A), QString(70, 'r'));
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_INVIA_A).size(), 64);
    // Next checks the addresses, so the 64 letters give way to a complete one before the page can
    // be left.
    Edit(IDC_WIZ8_EDT_INVIA_A)->setText("ops@example.com");
    Next();
    EXPECT_EQ(sheet.m_answers.m_alarms.m_strMailServer, server);
}

TEST_F(AlarmPagesTest, NumericServerNeedsNoDnsServer) {
    ReachAlarmPage(false);
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("10.0.0.25");
    Next();
    EXPECT_EQ(Active(), PAGE_STEP10);
    Back();
    // A server that only looks numeric.
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setText("300.1.1.1");
    Next();
    EXPECT_EQ(Active(), PAGE_STEP9);
}

TEST_F(AlarmPagesTest, NoMailAccountShowsTheWarningAndWaitsForAServer) {
    ReachAlarmPage(true);
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_TRUE(WarningShown());
    EXPECT_EQ(GetDlgItemText(Step8(), IDC_WIZ8_LBL_ERRORE_MAIL_SERVER),
              LoadText(IDS_WIZ8_LBL_ERRORE_MAIL_SERVER_NON_TROVATO));
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA), "");
    EXPECT_FALSE(NextEnabled());
    // A disabled Next tells a screen reader which field it waits for.
    const auto nextWhy = [this] { return Button(sheet, ID_WIZNEXT)->accessibleDescription(); };
    const auto fieldName = [this](int nId) {
        QString name = Edit(nId)->accessibleName();
        // The description of Next names the field without the colon that its label may carry.
        if (name.endsWith(':'))
            name.chop(1);
        return name;
    };
    // With an empty name the endsWith checks below would pass on a bare ": ".
    ASSERT_FALSE(fieldName(IDC_WIZ8_EDT_SERVER_POSTA).isEmpty());
    EXPECT_TRUE(nextWhy().endsWith(": " + fieldName(IDC_WIZ8_EDT_SERVER_POSTA))) << nextWhy().toStdString();
    Edit(IDC_WIZ8_EDT_SERVER_POSTA)->setFocus();
    Type("smtp.lan");
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(nextWhy(), "");
    // Leaves "smtp.la", so the server is still filled in and only the cleared sender can switch
    // Next off.
    PressKey(sheet, Qt::Key_Backspace);
    Edit(IDC_WIZ8_EDT_MITTENTE)->clear();
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(nextWhy().endsWith(": " + fieldName(IDC_WIZ8_EDT_MITTENTE))) << nextWhy().toStdString();
    // Once shown the warning stays, whatever the mode.
    Back();
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_TRUE(WarningShown());
}

TEST_F(AlarmPagesTest, ManualModeStartsFromTheConfigurationAndKeepsTypedValues) {
    UseMailFixtures();
    ReachAlarmPage(false);
    Next(); // mode 1 first
    // Proves that the automatic fill came first, so the device's values below show a refill on the
    // change of mode.
    ASSERT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA), "mail.example.org");
    Back();
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_EQ(sheet.GetAlarmMode(), ALARM_MAIL_MANUAL);
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA), "mail.device.example");
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_MITTENTE), "pbx@device.it");
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_INVIA_A), "alarms@device.com");
    Edit(IDC_WIZ8_EDT_INVIA_A)->setText("someone@else.it");
    Back();
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE); // the same mode again
    // Returning in the mode the page was prepared for does not fill it again, so the edit
    // survives.
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_INVIA_A), "someone@else.it");
    // Alarms off and on again in the same mode: still prepared for it.
    Back();
    // Alarms off skips the mail page and so leaves its prepared mode alone.
    ChooseAlarmMode(IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    ASSERT_EQ(Active(), PAGE_STEP10);
    Back();
    ASSERT_EQ(Active(), PAGE_STEP7);
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_INVIA_A), "someone@else.it");
    EXPECT_EQ(Edit(IDC_WIZ8_EDT_INVIA_A)->maxLength(), 64);
    EXPECT_EQ(Edit(IDC_WIZ8_EDT_INVIA_A)->accessibleName(),
              LoadText(IDS_WIZ8_LBL_INVIA_A).remove('&'));
}

TEST_F(AlarmPagesTest, DoNotSendGoesToTheSummaryAndBackComesToTheAlarmPage) {
    ReachAlarmPage(false);
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    EXPECT_FALSE(Step7()->GetDlgItem(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE)->isEnabled());
    EXPECT_FALSE(Step7()->GetDlgItem(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE)->isEnabled());
    ClickRadio(PAGE_STEP7, IDC_WIZ7_OPT_ABILITA_ALLARMI);
    EXPECT_TRUE(Step7()->GetDlgItem(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE)->isEnabled());
    ChooseAlarmMode(IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    EXPECT_EQ(Active(), PAGE_STEP10);
    EXPECT_EQ(sheet.GetAlarmMode(), ALARM_OFF);
    // -1 means that no mode has been prepared yet.
    EXPECT_EQ(Step8()->m_nPreparedMode, -1) << "the mail page was not prepared";
    Back();
    EXPECT_EQ(Active(), PAGE_STEP7);
    Back();
    EXPECT_EQ(Active(), PAGE_STEP6_7);
}

TEST_F(AlarmPagesTest, OffTheLanOnlySendAndDoNotSendAreOffered) {
    // Measured before the compact layout moves the radio, as the reference for both the move and
    // the return.
    const QRect home = [this] {
        Goto(PAGE_STEP7);
        return Geometry(IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    }();
    ReachAlarmPage(false, CONN_KNOWN_ADDRESS);
    EXPECT_TRUE(Step7()->m_bCompactLayout);
    EXPECT_FALSE(Step7()->GetDlgItem(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE)->isVisible());
    EXPECT_FALSE(Step7()->GetDlgItem(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE)->isVisible());
    const QRect moved = Geometry(IDC_WIZ7_OPT_DISABILITA_ALLARMI);
    // The radio takes the row of the hidden automatic choice; its left edge and size stay.
    EXPECT_EQ(moved.top(), Geometry(IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE).top());
    EXPECT_EQ(moved.left(), home.left());
    EXPECT_EQ(moved.size(), home.size());
    EXPECT_TRUE(Step7()->GetDlgItem(IDC_WIZ7_OPT_DISABILITA_ALLARMI)->isVisible());
    // "Automatic" is still checked underneath, yet send means by hand here.
    Next();
    ASSERT_EQ(Active(), PAGE_STEP8);
    EXPECT_EQ(sheet.GetAlarmMode(), ALARM_MAIL_MANUAL);
    EXPECT_EQ(EditText(IDC_WIZ8_EDT_SERVER_POSTA), "mail.device.example");
    // A rebuild off the LAN, then the LAN again: the choice goes back home.
    Back();
    // The page is built anew while still compact, so the home position must not be taken from the
    // moved radio.
    sheet.InvalidateLaterPages();
    Goto(PAGE_STEP7);
    SetKind(CONN_LAN);
    Goto(PAGE_STEP7);
    EXPECT_FALSE(Step7()->m_bCompactLayout);
    EXPECT_EQ(Geometry(IDC_WIZ7_OPT_DISABILITA_ALLARMI), home);
    EXPECT_TRUE(Step7()->GetDlgItem(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE)->isVisible());
}

// The checks of Next in their order: the first failing one speaks.
struct CHECK_CASE {
    // Also the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* what;
    const char* recipient;
    const char* server;
    const char* sender;
    const char* messageKey; // nullptr: no message, the page is left
    // The edit that must have the focus with its text selected; not read when there is no message.
    int nFocus;
};

class MailChecksTest : public AlarmPagesTest, public ::testing::WithParamInterface<CHECK_CASE> {};

TEST_P(MailChecksTest, FirstFailingCheckShowsItsMessageAndSelectsItsEdit) {
    const CHECK_CASE c = GetParam();
    ReachAlarmPage(false);
    ChooseAlarmMode(IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    ASSERT_EQ(Active(), PAGE_STEP8);
    SetEdits(c.recipient, c.server, c.sender);
    // All three fields are filled, so Next is enabled even for bad values; the checks run only on
    // the click.
    ASSERT_TRUE(NextEnabled());
    Next();
    if (!c.messageKey) {
        EXPECT_TRUE(ui.boxes.empty());
        // Only leaving is checked, since the next page depends on the server.
        EXPECT_NE(Active(), PAGE_STEP8);
        return;
    }
    EXPECT_EQ(Active(), PAGE_STEP8);
    ASSERT_NO_FATAL_FAILURE(ExpectOnlyWarning(c.messageKey, IDS_WIZ8_LBL_ATTENZIONE));
    QLineEdit* focus = Edit(c.nFocus);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(focus->selectedText(), focus->text());
    // Nothing refused reaches the answers.
    EXPECT_EQ(sheet.m_answers.m_alarms.m_strMailServer, "");
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, MailChecksTest,
    ::testing::Values(CHECK_CASE{"SenderApostropheFirst", "o'neil@a.it", "mail's", "o'hara@a.it",
                                 IDS_WIZ8_LBL_MITTENTE_NON_VALIDO, IDC_WIZ8_EDT_MITTENTE},
                      CHECK_CASE{"RecipientApostrophe", "o'neil@a.it", "mail's", "a@b.it",
                                 IDS_WIZ8_LBL_DESTINATARIO_NON_VALIDO, IDC_WIZ8_EDT_INVIA_A},
                      CHECK_CASE{"ServerApostropheBeforeTheAddresses", "bad", "mail's", "bad",
                                 IDS_WIZ8_LBL_SERVER_NON_VALIDO, IDC_WIZ8_EDT_SERVER_POSTA},
                      CHECK_CASE{"BothAddressesInvalid", "a b@c.it", "smtp", "x@y",
                                 IDS_WIZ8_LBL_INDIRIZZI_NON_VALIDO, IDC_WIZ8_EDT_MITTENTE},
                      CHECK_CASE{"SenderInvalid", "a@b.it", "smtp", "x@y.info",
                                 IDS_WIZ8_LBL_MITTENTE_NON_VALIDO, IDC_WIZ8_EDT_MITTENTE},
                      CHECK_CASE{"RecipientInvalid", "a@b_c.it", "smtp", "x@y.it",
                                 IDS_WIZ8_LBL_DESTINATARIO_NON_VALIDO, IDC_WIZ8_EDT_INVIA_A},
                      CHECK_CASE{"AllValid", "A.B@C.IT", "10.0.0.25", "x-1@y.it", nullptr, 0}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
