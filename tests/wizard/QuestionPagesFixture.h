/*
 * Runs the real sheet for a test, cut off from the user's own settings, and gives tests the means
 * to click, type and read its controls. Input reaches the pages in two ways: WriteConfig replaces
 * the device's working copy, and SetPc hands Step6 and Step9 a PC built in memory. Both have to
 * happen before the page that uses them is entered. Message boxes are looked up in ui, and answers
 * are read from sheet. SetUp changes the environment and the timing for the whole process, and
 * TearDown puts them back.
 */
#pragma once
// The sheet with the question pages on a private temporary folder holding the
// device's working copy, a PC whose settings live in an in-memory registry,
// and a home folder without mail programs unless a test names one.
#include "../config/ConfigLines.h"
#include "../config/PrivateTempForTest.h"
#include "WizardTestSupport.h"

#include "app/Paths.h"
#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "controls/IPAddressCtrl.h"
#include "host/MemoryRegistry.h"
#include "host/RegistryNetworkSource.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step10Summary.h"
#include "wizard/pages/Step1Connection.h"
#include "wizard/pages/Step5NetworkMode.h"
#include "wizard/pages/Step6Network.h"
#include "wizard/pages/Step6_7Serial.h"
#include "wizard/pages/Step7AlarmMode.h"
#include "wizard/pages/Step8AlarmMail.h"
#include "wizard/pages/Step9Dns.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

// A device on 192.168.1.77 with a mail recipient, its serial line at 9600 8N1.
inline std::string DeviceConfig(const char* ip = "192.168.1.77",
                                const char* netmask = "255.255.255.0",
                                const char* gateway = "192.168.1.1") {
    // These strings are named because the list below takes bare pointers into them, which must
    // stay valid until Lines has read them.
    const std::string ipLine = std::string("'|net|ether|eth0|ip' = '") + ip + "'";
    const std::string maskLine = std::string("'|net|ether|eth0|netmask' = '") + netmask + "'";
    const std::string gwLine =
        std::string("'|net|route|Default Route|gateway' = '") + gateway + "'";
    return Lines({"VERSION 1", "'|mngt|sysname' = 'Centralino'", "'|mngt|location' = 'Sede'",
                  ipLine.c_str(), maskLine.c_str(), "CREATE '|net|route' 'Default Route'",
                  "'|net|route|Default Route|network' = '0.0.0.0'",
                  "'|net|route|Default Route|mask' = '0.0.0.0'", gwLine.c_str(),
                  "'|net|mail|server' = 'mail.device.example'",
                  "'|net|mail|from' = 'pbx@device.it'", "'|net|mail|to' = 'alarms@device.com'",
                  "'|serial|com1|databit' = '8'", "'|serial|com1|stopbit' = '1'",
                  "'|serial|com1|speed' = '9600'", "'|serial|com1|parity' = 'none'",
                  "'|serial|com1|flow' = 'hardware'"});
}

#ifdef _WIN32
// tests/windows/MailAccount_win.cpp: the user's mail account of server;
// nullptr removes it.
void SetTestMailAccount(const char* server);
#else
// Does nothing here, so callers need no #ifdef of their own.
inline void SetTestMailAccount(const char*) {}
#endif

// GoogleTest makes a new object for each test, so the sheet, the recorded boxes and the saved
// environment start afresh each time.
class CQuestionPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strBase = MakePrivateTempForTest("ipb-wizard-test", m_strDir);
        ASSERT_FALSE(m_strBase.empty());
        // The variable must be set before anything asks for the temporary folder. The check after
        // it makes sure the program's code now uses the test's folder, before WriteConfig writes
        // there.
        SaveEnv(PRIVATE_TEMP_VARIABLE, m_strBase.c_str());
        ASSERT_EQ(GetPrivateTempDir(), m_strDir);
        std::filesystem::create_directory(m_strDir + "/home");
        SaveEnv("HOME", (m_strDir + "/home").c_str());
        // Unset, not emptied: if it stayed, it would take precedence over the .config folder of
        // the new HOME and lead to the user's real files.
        SaveEnv("XDG_CONFIG_HOME", nullptr);
        // Shortens the program's waits for the tests; it applies to the process, so TearDown sets
        // 1.0 again.
        SetTimingScale(0.1);
        WriteConfig(DeviceConfig());
        sheet.BuildPages();
        for (int i : {PAGE_STEP6, PAGE_STEP9})
            ASSERT_NE(sheet.GetPage(i), nullptr);
        // SetPc writes into Step6 and Step9, so it can only follow BuildPages and the check that
        // both exist.
        SetPc("192.168.1.10", "255.255.255.0", "192.168.1.1", "192.168.1.1");
        sheet.OnInitDialog();
        ShowActive(sheet);
    }

    // GoogleTest calls this even when SetUp stopped at a failed ASSERT, so it must cope with a
    // setup that is only half done.
    void TearDown() override {
        SetTimingScale(1.0);
        if (m_bMailAccount)
            SetTestMailAccount(nullptr);
        // Goes backwards so that, for a name saved twice, the oldest value is written last and
        // wins.
        for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_strBase, ec);
    }

    void SaveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer from
        // getenv. No value means the variable was not set, which differs from set but empty.
        m_savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    void WriteConfig(const std::string& text) const {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on return. Binary mode keeps line ends as they are on Windows too.
        std::ofstream(GetTempConfigPath(), std::ios::binary | std::ios::trunc) << text;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        // A file that cannot be opened gives an empty string, the same as an empty file.
        out << in.rdbuf();
        return out.str();
    }

    // The PC's settings as Windows keeps them; "" leaves a value out.
    void SetPc(const std::string& ip, const std::string& mask, const std::string& gateway,
               const std::string& dns) {
        // A new registry for each call, so a value left out this time cannot survive from an
        // earlier one.
        auto registry = std::make_shared<CMemoryRegistry>();
        const std::string card = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\1";
        const std::string itf =
            "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{NIC}";
        // Ties the two keys together: the card's ServiceName is the last part of the interface key
        // that holds its settings.
        registry->SetString(REGROOT_LOCAL_MACHINE, card, "ServiceName", "{NIC}");
        // Created even when all four values are empty, so the PC then has a card without settings
        // and not a PC without a card.
        registry->CreateKey(REGROOT_LOCAL_MACHINE, itf);
        if (!ip.empty())
            registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "IPAddress", {ip});
        if (!mask.empty())
            registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "SubnetMask", {mask});
        if (!gateway.empty())
            registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "DefaultGateway", {gateway});
        // Windows keeps the name servers in one plain string, unlike the three lists above.
        if (!dns.empty())
            registry->SetString(REGROOT_LOCAL_MACHINE, itf, "NameServer", dns);
        const CHostNetworkInfo info(std::make_shared<CRegistryNetworkSource>(registry));
        // Each page has its own copy of the member, so both are set, or Step6 and Step9 would see
        // different PCs.
        Step6()->m_hostNetwork = info;
        Step9()->m_hostNetwork = info;
    }

    // The mail programs of the host tests' fixture home folder; on Windows
    // their account in the registry.
    void UseMailFixtures() {
        // SaveEnv is not needed here: SetUp has already saved the original HOME, and TearDown
        // brings it back.
        setenv("HOME", IPB_HOST_FIXTURES "/home", 1);
        SetTestMailAccount("mail.example.org");
        m_bMailAccount = true;
    }

    void SetKind(int nKind) {
        // Writes the answer straight into the first page without going through its radios.
        dynamic_cast<CWizardIPBufferSelezioneCollegamentoStep1*>(sheet.GetPage(PAGE_STEP1))
            ->m_nConnectionKind = nKind;
    }

    // Arrival on a page as its neighbour makes it.
    void Goto(int nPage) {
        // The page is made active first and then entered, as entering is what prepares its
        // contents.
        sheet.SetActivePage(nPage);
        sheet.GetPage(nPage)->EnterPage();
    }

    // A disabled button ignores the click, so Next() with Next off leaves the sheet where it is.
    void Click(int nButtonId) { QTest::mouseClick(Button(sheet, nButtonId), Qt::LeftButton); }
    void Next() { Click(ID_WIZNEXT); }
    void Back() { Click(ID_WIZBACK); }
    int Active() const { return sheet.GetActiveIndex(); }
    bool NextEnabled() const { return Button(sheet, ID_WIZNEXT)->isEnabled(); }
    QString NextCaption() const { return Button(sheet, ID_WIZNEXT)->text(); }

    void ClickRadio(int nPage, int nId) {
        auto* radio = sheet.GetPage(nPage)->GetDlgItemAs<QRadioButton>(nId);
        ASSERT_NE(radio, nullptr);
        // A real click and not setChecked, which would not send the clicked signal a page may
        // listen to.
        QTest::mouseClick(radio, Qt::LeftButton);
    }

    // Like the other methods for a single page, gives null if the page is missing or of another
    // class.
    CWizardIPBufferSceltaRilevazioneParametriStep5* Step5() const {
        return dynamic_cast<CWizardIPBufferSceltaRilevazioneParametriStep5*>(
            sheet.GetPage(PAGE_STEP5));
    }
    CWizardIPBufferConfigurazioneReteStep6* Step6() const {
        return dynamic_cast<CWizardIPBufferConfigurazioneReteStep6*>(sheet.GetPage(PAGE_STEP6));
    }
    CWizardIPBufferSelezioneInvioAllarmiStep7* Step7() const {
        return dynamic_cast<CWizardIPBufferSelezioneInvioAllarmiStep7*>(sheet.GetPage(PAGE_STEP7));
    }
    CWizardIPBufferConfigurazioneAllarmiStep8* Step8() const {
        return dynamic_cast<CWizardIPBufferConfigurazioneAllarmiStep8*>(sheet.GetPage(PAGE_STEP8));
    }
    CWizardIPBufferImpostazioneDNSStep9* Step9() const {
        return dynamic_cast<CWizardIPBufferImpostazioneDNSStep9*>(sheet.GetPage(PAGE_STEP9));
    }
    CWizardIPBufferRiepilogoDeiDatiStep10* Step10() const {
        return dynamic_cast<CWizardIPBufferRiepilogoDeiDatiStep10*>(sheet.GetPage(PAGE_STEP10));
    }
    CWizardIPBufferConfigurazioneAlCentralinoStep6_7* Step6_7() const {
        return dynamic_cast<CWizardIPBufferConfigurazioneAlCentralinoStep6_7*>(
            sheet.GetPage(PAGE_STEP6_7));
    }

    CIPAddressCtrl* Ip(int nPage, int nId) const {
        return sheet.GetPage(nPage)->GetDlgItemAs<CIPAddressCtrl>(nId);
    }
    // "a.b.c.d" with a blank field shown as "_".
    std::string IpText(int nPage, int nId) const {
        const CIPAddressCtrl* ip = Ip(nPage, nId);
        std::string text;
        for (int i = 0; i < CIPAddressCtrl::FIELD_COUNT; ++i) {
            // A negative value marks a blank field: 192, 168, 1 and a blank give "192.168.1._",
            // which keeps a blank apart from a typed 0.
            const int v = ip->GetFieldValue(i);
            text += (i ? "." : "") + (v < 0 ? std::string("_") : std::to_string(v));
        }
        return text;
    }
    // Types into the focused control as the user does.
    void Type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void SetIp(int nPage, int nId, const char* text) {
        // Clearing first means a short text leaves blanks: "10.0.0" fills three fields and not the
        // fourth. The keys go to the focus, so the page must be the active one.
        Ip(nPage, nId)->ClearAddress();
        Ip(nPage, nId)->SetFieldFocus(0);
        Type(QString::fromLatin1(text));
    }

    // Looks on Step8 only, as List does on the serial page and Value on the summary.
    QLineEdit* Edit(int nId) const { return Step8()->GetDlgItemAs<QLineEdit>(nId); }
    QComboBox* List(int nId) const { return Step6_7()->GetDlgItemAs<QComboBox>(nId); }
    QString Value(int nId) const { return GetDlgItemText(Step10(), nId); }

    // Waits for the automatic fill of the network page.
    bool WaitForAutoFill() {
        return QTest::qWaitFor(
            [this] { return !Ip(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK)->IsBlank(); }, 5000);
    }

    // The only message box so far is a warning with OK, of these texts.
    void ExpectOnlyWarning(const char* textKey, const char* captionKey) const {
        // Stops here when there is no box, so the lines below never index an empty list. Callers
        // that must stop too wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].strText, LoadText(textKey));
        EXPECT_EQ(ui.boxes[0].strCaption, LoadText(captionKey));
        EXPECT_EQ(ui.boxes[0].nType, MBX_OK | MBX_ICONWARNING);
    }

    // The folder GetPrivateTempDir gives while the test runs; the test's home folder lies in it.
    std::string m_strDir;
    std::string m_strBase;       // what TearDown removes
    bool m_bMailAccount = false; // Windows: an account put into the registry
    // In the order of the SaveEnv calls, which TearDown relies on.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
    // Declared before the sheet, so it exists before the sheet is built and is destroyed after it.
    CUiRecorder ui;
    CWizardConfigurazioneIPBuffer sheet;
};
