// The whole wizard against ipbuffer-sim in the test LAN, on the offscreen
// platform and the scaled clock: from the connection kind to Finish, then the
// file the simulated device stored, key by key, against the answers given and
// the summary shown.
#include "DeviceLanTest.h"
#include "WizardTestSupport.h"

#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "controls/IPAddressCtrl.h"
#include "devops/TransferNotifyTarget.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgBufferLogin.h"
#include "wizard/dialogs/DlgInserimentoPassword.h"
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step10Summary.h"
#include "wizard/pages/Step11Apply.h"
#include "wizard/pages/Step2aDeviceList.h"
#include "wizard/pages/Step6Network.h"

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#endif
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr double SCALE = 0.05;
constexpr int WAIT_MS = 30000;
// The apply clock and, with an address assignment, the device's restart.
constexpr int APPLY_WAIT_MS = 60000;

const char* const kKeptLine = "'|apps|custom|keep' = 'yes'";

// What the user answers on the way through the pages.
struct ANSWERS {
    std::string name = "Switchboard";
    std::string location = "Second floor";
    bool bAutoNetwork = true;
    // Manual network: "" leaves the field as the page filled it.
    std::string ip, mask, gateway;
    int nAlarmMode = 0; // 0 off, 1 detected, 2 by hand
    std::string recipient, server, sender;
    std::string dns1, dns2; // Step9, when the server is given by name
    // The password the device's file keeps: "" as the devices' files have it
    // (the factory password, reached with it).
    std::string storedPassword;
    // The serial line set to values that all differ from the device's:
    // 19200 bit/s, 7 data bits, even parity, 2 stop bits, no flow control.
    bool bOtherSerial = false;
    // A new password set on Step4 ("" keeps the device's).
    std::string newPassword;
    // Alarms detected from the PC's mail accounts: the server and sender the
    // test's fixture and settings give.
    std::string detectedServer, detectedSender;
};

// The PC of the test LAN: its address, and a default route without a gateway.
constexpr char kPcAddress[] = "192.0.2.1";
// What the device stores for a PC without a gateway: no default route.
constexpr char kNoGatewayStored[] = "";

// The PC's first name server, read here from the resolver file as the test
// LAN sees it; "0.0.0.0" when it names none. On Windows the registry's, as
// the Windows run seeds it (tests/windows/wizard_e2e_test.sh) and says here.
#ifdef _WIN32
std::string PcNameServer() {
    const char* server = std::getenv("IPB_TEST_PC_NAME_SERVER");
    return server && *server ? server : "0.0.0.0";
}
#else
std::string PcNameServer() {
    std::ifstream file("/etc/resolv.conf");
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string keyword, server;
        in_addr a{};
        if (words >> keyword >> server && keyword == "nameserver" &&
            inet_pton(AF_INET, server.c_str(), &a) == 1)
            return server;
    }
    return "0.0.0.0";
}
#endif

// The answers with a device address typed on the network page (mask /24),
// everything else as the pages propose.
ANSWERS ManualNetwork(const std::string& ip) {
    ANSWERS a;
    a.bAutoNetwork = false;
    a.ip = ip;
    a.mask = "255.255.255.0";
    return a;
}

// Every text a control of a page showed, in order, each change once: sampled
// by a timer, which also runs in the nested loops of the page's network waits.
class CTextTrail {
public:
    CTextTrail(const QWidget* pPage, int nId) : m_pPage(pPage), m_nId(nId) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Sample(); });
        m_timer.start(1);
    }
    void Sample() {
        const QString text = GetDlgItemText(m_pPage, m_nId);
        if (m_texts.empty() || m_texts.back() != text)
            m_texts.push_back(text);
    }
    // Whether the texts came in this order (others may come between).
    bool Shows(const std::vector<QString>& expected) const {
        auto it = m_texts.begin();
        for (const QString& text : expected) {
            it = std::find(it, m_texts.end(), text);
            if (it == m_texts.end())
                return false;
        }
        return true;
    }
    std::string Dump() const {
        std::string out;
        for (const QString& text : m_texts)
            out += "  [" + text.toStdString() + "]\n";
        return out;
    }
    std::vector<QString> m_texts;

private:
    const QWidget* m_pPage;
    int m_nId;
    QTimer m_timer;
};

class WizardLan : public CDeviceLanTest {
protected:
    WizardLan() : CDeviceLanTest(SCALE) {}

    void SetUp() override {
        CDeviceLanTest::SetUp();
        const char* home = std::getenv("HOME");
        m_strOldHome = home ? home : "";
        // No mail program of the machine's user takes part.
        std::filesystem::create_directory(PathOf("home"));
        setenv("HOME", PathOf("home").c_str(), 1);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "--- simulator log ---\n%s", m_sim.Log().c_str());
            for (const MessageBoxCall& b : m_ui.boxes)
                std::fprintf(stderr, "--- box: %s\n", qPrintable(b.strText));
            if (m_pSheet)
                std::fprintf(stderr, "--- on page %d\n", m_pSheet->GetActiveIndex());
        }
        m_pSheet.reset();
        setenv("HOME", m_strOldHome.c_str(), 1);
        CDeviceLanTest::TearDown();
    }

    // A device serving the default configuration with its own address, and
    // a line the wizard does not know; what it accepts goes to stored.txt.
    std::string Device(int n, const std::string& ip, const std::string& extra = "") {
        return DeviceOf(m_sim, n, ip, extra);
    }
    std::string DeviceOf(CSimProcess& sim, int n, const std::string& ip,
                         const std::string& extra = "") {
        const std::string file = "device" + std::to_string(n) + ".txt";
        CConfigStore defaults(sim.Folder() + "/" + file);
        EXPECT_TRUE(defaults.WriteDefault());
        EXPECT_TRUE(defaults.Load(defaults.GetPath()));
        defaults.SetNetwork(ip, "255.255.255.0", defaults.GetValue(CFG_GATEWAY),
                            defaults.GetValue(CFG_DNS1), defaults.GetValue(CFG_DNS2));
        EXPECT_TRUE(defaults.Save());
        std::string text = ReadFile(defaults.GetPath());
        text += std::string(kKeptLine) + "\r\n";
        std::ofstream(sim.Folder() + "/" + file, std::ios::binary | std::ios::trunc) << text;
        return SimDeviceSection(n, ip) + "config = " + file + "\nupload_file = stored" +
               std::to_string(n) + ".txt\n" + extra;
    }
    std::string Stored(int n) { return StoredOf(m_sim, n); }
    static std::string StoredOf(CSimProcess& sim, int n) {
        return sim.Folder() + "/stored" + std::to_string(n) + ".txt";
    }

    template <class T> T* Page(int n) const { return dynamic_cast<T*>(m_pSheet->GetPage(n)); }
    CWizardPage* Page(int n) const { return m_pSheet->GetPage(n); }
    CWizardIPBufferSalvataggioImpostazioniStep11* Step11() const {
        return Page<CWizardIPBufferSalvataggioImpostazioniStep11>(PAGE_STEP11);
    }
    void Click(int nButton) { QTest::mouseClick(Button(*m_pSheet, nButton), Qt::LeftButton); }
    bool Enabled(int nButton) const { return Button(*m_pSheet, nButton)->isEnabled(); }
    bool Visible(int nButton) const {
        return Button(*m_pSheet, nButton)->isVisibleTo(Page(PAGE_STEP11));
    }
    bool WaitForPage(int nIndex, int nMs = WAIT_MS) {
        return QTest::qWaitFor([&] { return m_pSheet->GetActiveIndex() == nIndex; }, nMs);
    }
    void Radio(int nPage, int nId) {
        auto* radio = Page(nPage)->GetDlgItemAs<QRadioButton>(nId);
        ASSERT_NE(radio, nullptr) << nId;
        QTest::mouseClick(radio, Qt::LeftButton);
    }
    // Replaces an edit's text as the user does: select all, type.
    void TypeInto(int nPage, int nId, const std::string& text) {
        auto* edit = Page(nPage)->GetDlgItemAs<QLineEdit>(nId);
        ASSERT_NE(edit, nullptr) << nId;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // An address typed field by field; the dots move to the next field.
    void TypeAddress(int nPage, int nId, const std::string& text) {
        auto* ip = Page(nPage)->GetDlgItemAs<CIPAddressCtrl>(nId);
        ASSERT_NE(ip, nullptr) << nId;
        ip->ClearAddress();
        ip->SetFieldFocus(0);
        for (char c : text)
            QTest::keyClick(ip->focusWidget() ? ip->focusWidget() : ip->GetFieldEdit(0), c);
        uint32_t value = 0;
        EXPECT_EQ(ip->GetAddress(value), 4) << text;
        EXPECT_EQ(FormatIpAddress(HostToNetworkAddress(value)), text);
    }
    QString Text(int nPage, int nId) const { return GetDlgItemText(Page(nPage), nId); }

    // Step1 to the page after the device's download.
    void OpenSheet(int nRadio) {
        m_pSheet = std::make_unique<CWizardConfigurazioneIPBuffer>();
        m_pSheet->BuildPages();
        m_pSheet->OnInitDialog();
        ShowActive(*m_pSheet);
        Radio(PAGE_STEP1, nRadio);
        Click(ID_WIZNEXT);
    }
    void PickFromList(const QString& ipText) {
        OpenSheet(IDC_WIZ1_OPT_LAN);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
        auto* step2a = Page<CWizardIPBufferStepSelezionaDispositivoStep2a>(PAGE_STEP2A);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !step2a->IsFirstScanPending() &&
                       !step2a->GetController()->IsOperationRunning() &&
                       DeviceList()->topLevelItemCount() > 0;
            },
            WAIT_MS));
        NextOnRow(ipText);
    }
    QTreeWidget* DeviceList() const {
        return Page(PAGE_STEP2A)->GetDlgItemAs<QTreeWidget>(IDC_WIZ2_LST_DISPOSITIVI);
    }
    // Next on the row of ipText in the list shown.
    void NextOnRow(const QString& ipText) {
        QTreeWidget* list = DeviceList();
        int nRow = -1;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (list->topLevelItem(r)->text(1) == ipText)
                nRow = r;
        ASSERT_GE(nRow, 0) << ipText.toStdString();
        const QRect rc = list->visualItemRect(list->topLevelItem(nRow));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rc.center());
        Click(ID_WIZNEXT);
    }
    void TypedAddress(const std::string& ip) {
        OpenSheet(IDC_WIZ1_OPT_NON_LAN);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2B);
        TypeAddress(PAGE_STEP2B, IDC_WIZ2B_IP_INDIRIZZO, ip);
        Click(ID_WIZNEXT);
    }
    void EnterAccessPassword(const std::string& password) {
        ASSERT_TRUE(WaitForPage(PAGE_STEP3));
        TypeInto(PAGE_STEP3, IDC_WIZ3_EDT_PASSWORD, password);
        Click(ID_WIZNEXT);
    }

    // Step4's change of password: yes to the warning, the new one twice.
    void ChangePassword(const std::string& password) {
        const int nOldAnswer = m_ui.nBoxAnswer;
        m_ui.nBoxAnswer = IDYES;
        m_ui.modalAnswer = [&](QDialog& d) {
            auto& dlg = static_cast<CDlgBufferLogin&>(d);
            dlg.setResult(-1);
            dlg.show();
            QTest::mouseClick(dlg.GetDlgItemAs<QRadioButton>(IDC_LOGIN_OPT_ABILITA),
                              Qt::LeftButton);
            dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_PASSWORD)
                ->setText(QString::fromStdString(password));
            dlg.GetDlgItemAs<QLineEdit>(IDC_LOGIN_EDT_CONFERMA_PASSWORD)
                ->setText(QString::fromStdString(password));
            QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
            dlg.hide();
            return dlg.result();
        };
        QTest::mouseClick(Page(PAGE_STEP4)->GetDlgItemAs<QPushButton>(IDC_WIZ4_CMD_MODIFICA),
                          Qt::LeftButton);
        m_ui.modalAnswer = nullptr;
        m_ui.nBoxAnswer = nOldAnswer;
        m_ui.boxes.clear();
        ASSERT_EQ(Page(PAGE_STEP4)->GetDlgItemAs<QLineEdit>(IDC_WIZ4_EDT_PASSWORD)->text(),
                  QString(int(password.size()), '*'));
    }

    // Step4 to the summary, as the answers say.
    void Answer(const ANSWERS& a) {
        ASSERT_TRUE(WaitForPage(PAGE_STEP4));
        TypeInto(PAGE_STEP4, IDC_WIZ4_EDT_NOME, a.name);
        TypeInto(PAGE_STEP4, IDC_WIZ4_EDT_UBICAZIONE, a.location);
        if (!a.newPassword.empty())
            ChangePassword(a.newPassword);
        Click(ID_WIZNEXT);
        if (m_pSheet->GetConnectionKind() == CONN_LAN) {
            ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP5);
            Radio(PAGE_STEP5, a.bAutoNetwork ? IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE
                                             : IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
            Click(ID_WIZNEXT);
        }
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6);
        if (a.bAutoNetwork) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return Page<CWizardIPBufferConfigurazioneReteStep6>(PAGE_STEP6)->m_bFilled; },
                WAIT_MS));
        }
        if (!a.ip.empty())
            TypeAddress(PAGE_STEP6, IDC_WIZ6_IP_INDIRIZZO, a.ip);
        if (!a.mask.empty())
            TypeAddress(PAGE_STEP6, IDC_WIZ6_IP_SUBNET_MASK, a.mask);
        if (!a.gateway.empty())
            TypeAddress(PAGE_STEP6, IDC_WIZ6_IP_GATEWAY, a.gateway);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(ID_WIZNEXT); }, WAIT_MS));
        Click(ID_WIZNEXT);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP6_7);
        if (a.bOtherSerial) {
            auto choose = [&](int nId, const QString& text) {
                auto* list = Page(PAGE_STEP6_7)->GetDlgItemAs<QComboBox>(nId);
                ASSERT_NE(list, nullptr) << nId;
                const int i = list->findText(text);
                ASSERT_GE(i, 0) << text.toStdString();
                list->setCurrentIndex(i);
            };
            choose(IDC_WIZ6_7_CMB_VELOCITA, "19200");
            choose(IDC_WIZ6_7_CMB_BIT_DATI, "7");
            choose(IDC_WIZ6_7_CMB_PARITA, LoadText(IDS_WIZ6_7_LBL_PARITA_PARI));
            choose(IDC_WIZ6_7_CMB_BIT_DI_STOP, "2");
            choose(IDC_WIZ6_7_CMB_HANDSHAKE, LoadText(IDS_WIZ6_7_LBL_HANSHAKE_NESSUNO));
        }
        Click(ID_WIZNEXT);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP7);
        if (a.nAlarmMode == 0) {
            Radio(PAGE_STEP7, IDC_WIZ7_OPT_DISABILITA_ALLARMI);
        } else {
            Radio(PAGE_STEP7, IDC_WIZ7_OPT_ABILITA_ALLARMI);
            // Off the LAN the page offers only send and do not send.
            if (m_pSheet->GetConnectionKind() == CONN_LAN)
                Radio(PAGE_STEP7, a.nAlarmMode == 1 ? IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE
                                                    : IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
        }
        Click(ID_WIZNEXT);
        if (a.nAlarmMode != 0) {
            ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP8);
            if (!a.recipient.empty())
                TypeInto(PAGE_STEP8, IDC_WIZ8_EDT_INVIA_A, a.recipient);
            if (!a.server.empty())
                TypeInto(PAGE_STEP8, IDC_WIZ8_EDT_SERVER_POSTA, a.server);
            if (!a.sender.empty())
                TypeInto(PAGE_STEP8, IDC_WIZ8_EDT_MITTENTE, a.sender);
            ASSERT_TRUE(Enabled(ID_WIZNEXT));
            Click(ID_WIZNEXT);
            if (!a.dns1.empty()) {
                ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP9);
                TypeAddress(PAGE_STEP9, IDC_WIZ9_IP_DNS_PRIMARIO, a.dns1);
                if (!a.dns2.empty())
                    TypeAddress(PAGE_STEP9, IDC_WIZ9_IP_DNS_SECONDARIO, a.dns2);
                Click(ID_WIZNEXT);
            }
        }
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP10);
        for (int nId :
             {IDC_WIZ10_VAL_NOME_SISTEMA, IDC_WIZ10_VAL_UBICAZIONE, IDC_WIZ10_VAL_INDIRIZZO_IP,
              IDC_WIZ10_VAL_SUBNET_MASK, IDC_WIZ10_VAL_GATEWAY, IDC_WIZ10_VAL_MAIL_SERVER,
              IDC_WIZ10_VAL_MAIL_DESTINATARIO})
            m_summary[nId] = Text(PAGE_STEP10, nId).toStdString();
        m_strSummaryFile = Page<CWizardIPBufferRiepilogoDeiDatiStep10>(PAGE_STEP10)->m_strSummary;
        Click(ID_WIZNEXT);
        ASSERT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP11);
    }

    // Finish enabled, the procedure shown done, the sheet still open.
    bool WaitForDone() {
        return QTest::qWaitFor([&] { return Visible(ID_WIZFINISH) && Enabled(ID_WIZFINISH); },
                               APPLY_WAIT_MS);
    }
    bool Shows(int nId) const {
        return Page(PAGE_STEP11)->GetDlgItem(nId)->isVisibleTo(Page(PAGE_STEP11));
    }
    // Both steps done; verified: the closing line "complete", else the
    // warning line given and no closing line, never the two together.
    void ExpectShownDone(const QString& warning = QString()) {
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO),
                  LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO),
                  LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
        const bool bVerified = warning.isEmpty();
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_VERIFICA),
                  bVerified ? LoadText(IDS_WIZ11_LBL_VERIFICA_OK) : warning);
        EXPECT_TRUE(Shows(IDC_WIZ11_LBL_VERIFICA));
        EXPECT_EQ(Shows(IDC_WIZ11_LBL_TERMINATA), bVerified);
        EXPECT_EQ(Shows(IDC_WIZ11_ICO_FINE_OK), bVerified);
        EXPECT_FALSE(Shows(IDC_WIZ11_ICO_INVIO_KO));
        // The bar's caption goes with the bar.
        EXPECT_FALSE(Shows(IDC_WIZ11_LBL_AVANZAMENTO));
        EXPECT_FALSE(Shows(IDC_WIZ11_CMD_CERCA));
        EXPECT_FALSE(m_pSheet->m_bBusy);
        EXPECT_FALSE(Enabled(IDCANCEL));
    }
    void ExpectNothingShownDone() {
        EXPECT_FALSE(Enabled(ID_WIZFINISH));
        EXPECT_FALSE(
            Page(PAGE_STEP11)->GetDlgItem(IDC_WIZ11_LBL_TERMINATA)->isVisibleTo(Page(PAGE_STEP11)));
        EXPECT_FALSE(
            Page(PAGE_STEP11)->GetDlgItem(IDC_WIZ11_ICO_FINE_OK)->isVisibleTo(Page(PAGE_STEP11)));
        EXPECT_FALSE(Page(PAGE_STEP11)
                         ->GetDlgItem(IDC_WIZ11_ICO_RIAVVIO_OK)
                         ->isVisibleTo(Page(PAGE_STEP11)));
        EXPECT_NE(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO),
                  LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
    }

    // The apply page's message for a failure to send, with the device's
    // answer when it gave one.
    static QString SendFailedText(const QString& answer = QString()) {
        QString text = LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART1) +
                       LoadText(IDS_WIZ11_MSG_ERRORE_INVIO_CONFIGURAZIONE);
        if (!answer.isEmpty())
            text += "\n" + LoadText(IDS_WIZ11_MSG_RISPOSTA_DISPOSITIVO).replace("%s", answer);
        return text + "\n\n" + LoadText(IDS_WIZ11_MSG_MANCATO_AGGIORNAMENTO_PART2);
    }
    // A caption as the pages show it, without mnemonic and colon.
    static std::string Caption(const char* key) {
        return LoadText(key).remove('&').remove(':').trimmed().toStdString();
    }
    static QString Warning(const char* key, const std::string& value = std::string()) {
        return QString::fromStdString(FormatTextTemplate(LoadText(key).toStdString(), {value}));
    }

    // The summary's text for a value: "-" stands for an empty one.
    static std::string Shown(const std::string& value) { return value.empty() ? "-" : value; }

    // The stored file holds every answer, as the test gave it and the summary
    // showed it, and the line the wizard does not know. Every expected value
    // is written down here, none asked of the wizard.
    void ExpectStored(int nDevice, const ANSWERS& a) { ExpectStoredOf(m_sim, nDevice, a); }
    void ExpectStoredOf(CSimProcess& sim, int nDevice, const ANSWERS& a) {
        const std::string path = StoredOf(sim, nDevice);
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty()) << "nothing was uploaded";
        EXPECT_NE(text.find(std::string(kKeptLine) + "\r\n"), std::string::npos);
        CConfigStore stored(path);
        ASSERT_TRUE(stored.Load(path));

        EXPECT_EQ(stored.GetValue(CFG_SYSNAME), a.name);
        EXPECT_EQ(stored.GetValue(CFG_LOCATION), a.location);
        EXPECT_EQ(m_summary[IDC_WIZ10_VAL_NOME_SISTEMA], a.name);
        EXPECT_EQ(m_summary[IDC_WIZ10_VAL_UBICAZIONE], a.location);
        EXPECT_EQ(stored.GetValue(CFG_PASSWORD), a.storedPassword);

        // The network as typed; automatic: the address the device had, the
        // PC's mask, no gateway, the PC's name server.
        EXPECT_EQ(Shown(stored.GetValue(CFG_IP)), m_summary[IDC_WIZ10_VAL_INDIRIZZO_IP]);
        EXPECT_EQ(Shown(stored.GetValue(CFG_NETMASK)), m_summary[IDC_WIZ10_VAL_SUBNET_MASK]);
        if (!a.ip.empty())
            EXPECT_EQ(stored.GetValue(CFG_IP), a.ip);
        EXPECT_EQ(stored.GetValue(CFG_NETMASK), a.mask.empty() ? "255.255.255.0" : a.mask);
        EXPECT_EQ(stored.GetValue(CFG_GATEWAY), a.gateway.empty() ? kNoGatewayStored : a.gateway);
        if (!a.gateway.empty())
            EXPECT_EQ(m_summary[IDC_WIZ10_VAL_GATEWAY], a.gateway);
        // Off the LAN the network is always typed.
        const bool bAuto = a.bAutoNetwork && m_pSheet->GetConnectionKind() == CONN_LAN;
        const std::string dns1 = !a.dns1.empty() ? a.dns1 : bAuto ? PcNameServer() : "0.0.0.0";
        EXPECT_EQ(stored.GetValue(CFG_DNS1), dns1);
        EXPECT_EQ(stored.GetValue(CFG_DNS2), a.dns2.empty() ? "0.0.0.0" : a.dns2);

        // Alarms off send no mail settings at all.
        std::string server, recipient, sender;
        if (a.nAlarmMode == 1) {
            server = a.detectedServer;
            recipient = a.recipient;
            sender = a.detectedSender;
        } else if (a.nAlarmMode == 2) {
            server = a.server;
            recipient = a.recipient;
            sender = a.sender;
        }
        EXPECT_EQ(stored.GetValue(CFG_MAIL_SERVER), server);
        EXPECT_EQ(stored.GetValue(CFG_MAIL_TO), recipient);
        EXPECT_EQ(stored.GetValue(CFG_MAIL_FROM), sender);
        if (a.nAlarmMode != 0) {
            EXPECT_EQ(m_summary[IDC_WIZ10_VAL_MAIL_SERVER], server);
            EXPECT_EQ(m_summary[IDC_WIZ10_VAL_MAIL_DESTINATARIO], recipient);
        }

        // The serial line as chosen, in the device's words; else as the
        // device had it (the default configuration's: 9600 8N1, hardware).
        const std::map<int, std::string> serial =
            a.bOtherSerial ? std::map<int, std::string>{{CFG_SPEED, "19200"},
                                                        {CFG_DATABIT, "7"},
                                                        {CFG_PARITY, "even"},
                                                        {CFG_STOPBIT, "2"},
                                                        {CFG_FLOW, "none"}}
                           : std::map<int, std::string>{{CFG_SPEED, "9600"},
                                                        {CFG_DATABIT, "8"},
                                                        {CFG_PARITY, "none"},
                                                        {CFG_STOPBIT, "1"},
                                                        {CFG_FLOW, "hardware"}};
        for (const auto& [key, word] : serial)
            EXPECT_EQ(stored.GetValue(key), word) << GetConfigKeyName(key);
        // The mail host follows the system name, the TCP buffer mails the
        // recipient.
        std::string host = a.name;
        host.erase(std::remove(host.begin(), host.end(), ' '), host.end());
        EXPECT_EQ(stored.GetValue(CFG_MAIL_HOST), host);
        EXPECT_NE(text.find("'|apps|tcpbuffer|Default|email' = '" + recipient + "'\r\n"),
                  std::string::npos);
    }

    // The device's address as the banner and the last page name it.
    void ExpectDeviceNowAt(const std::string& ip) {
        EXPECT_TRUE(m_pSheet->m_pHeader->GetDeviceText().startsWith(QString::fromStdString(ip)))
            << m_pSheet->m_pHeader->GetDeviceText().toStdString();
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_ATTIVITA).toStdString(),
                  FormatTextTemplate(LoadText(IDS_WIZ11_LBL_INDIRIZZO_FINALE).toStdString(), {ip}));
    }

    CUiRecorder m_ui;
    std::unique_ptr<CWizardConfigurazioneIPBuffer> m_pSheet;
    std::map<int, std::string> m_summary;
    std::string m_strSummaryFile;
    std::string m_strOldHome;
};

class WizardLanPaths : public WizardLan {};

// 1. The LAN, the factory password, automatic network, alarms off.
TEST_F(WizardLanPaths, LanAutomaticNetworkAlarmsOff) {
    StartSim(Device(1, "192.0.2.30"));
    PickFromList("192.0.2.30");
    ANSWERS a;
    a.bOtherSerial = true;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    // Neither step has begun yet: both statuses are empty.
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO), "");
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), "");
    // The saved summary names the device.
    EXPECT_NE(m_strSummaryFile.find("02:00:00:00:00:01"), std::string::npos) << m_strSummaryFile;
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
    EXPECT_TRUE(m_ui.boxes.empty());
    Click(ID_WIZFINISH);
    EXPECT_EQ(m_pSheet->result(), ID_WIZFINISH);
}

// 2. A device with a password of its own, manual network, mail by hand with
// a server by name, so the DNS page asks for a name server.
TEST_F(WizardLanPaths, PasswordManualNetworkMailByHandThroughDns) {
    StartSim(Device(1, "192.0.2.31", "password = secret\n"));
    PickFromList("192.0.2.31");
    EnterAccessPassword("secret");
    ANSWERS a;
    a.bAutoNetwork = false;
    a.ip = "192.0.2.81";
    a.mask = "255.255.255.0";
    a.gateway = "192.0.2.254";
    a.nAlarmMode = 2;
    a.recipient = "alarms@example.com";
    a.server = "smtp.example.com";
    a.sender = "pbx@example.com";
    a.dns1 = "192.0.2.53";
    a.dns2 = "192.0.2.54";
    a.bOtherSerial = true;
    // The password was not changed on Step4: the device keeps its own.
    a.storedPassword = "secret";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
    // The device moved from 192.0.2.31: the banner and the page follow it.
    ExpectDeviceNowAt("192.0.2.81");
}

// 3. A typed address; off the LAN the mail parameters are entered by hand,
// here with a numeric server, so no name server is asked for.
TEST_F(WizardLanPaths, TypedAddressMailByHand) {
    StartSim(Device(1, "198.51.100.40"));
    TypedAddress("198.51.100.40");
    ANSWERS a;
    a.nAlarmMode = 2;
    a.recipient = "desk@example.com";
    a.server = "198.51.100.25";
    a.sender = "pbx@example.com";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_pSheet->GetAlarmMode(), 2);
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
}

// 3b. On the LAN, the mail server detected from the PC's mail accounts.
TEST_F(WizardLanPaths, LanMailDetected) {
    setenv("HOME", IPB_HOST_FIXTURES "/home", 1);
    StartSim(Device(1, "192.0.2.34"));
    PickFromList("192.0.2.34");
    ANSWERS a;
    a.nAlarmMode = 1;
    a.recipient = "desk@example.com";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    // The fixture's default account, the settings file's sender.
    a.detectedServer = "mail.example.org";
    a.detectedSender = "ipbuffer@example.com";
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
}

// A device's file with identity, address and serial line, and no mail lines.
std::string FileWithoutMail(const std::string& ip, const std::string& name,
                            const std::string& location, const std::string& password,
                            const std::vector<std::string>& serial) {
    return "VERSION 1\r\n'|mngt|sysname' = '" + name + "'\r\n'|mngt|location' = '" + location +
           "'\r\n'|mngt|password' = '" + password + "'\r\n'|net|ether|eth0|ip' = '" + ip +
           "'\r\n'|net|ether|eth0|netmask' = '255.255.255.0'\r\n'|serial|com1|speed' = '" +
           serial[0] + "'\r\n'|serial|com1|databit' = '" + serial[1] +
           "'\r\n'|serial|com1|parity' = '" + serial[2] + "'\r\n'|serial|com1|stopbit' = '" +
           serial[3] + "'\r\n'|serial|com1|flow' = '" + serial[4] + "'\r\n";
}

// Mail by hand to a numeric server, the serial line changed, address typed.
ANSWERS MailByHand(const std::string& ip) {
    ANSWERS a = ManualNetwork(ip);
    a.bOtherSerial = true;
    a.nAlarmMode = 2;
    a.recipient = "ops@example.com";
    a.server = "192.0.2.25";
    a.sender = "pbx@example.com";
    return a;
}

// The mail answers a file without mail lines cannot take, as the pages name them.
std::string MailCaptions() {
    const auto name = [](const char* key) {
        return LoadText(key).remove('&').remove(':').trimmed().toStdString();
    };
    return name(IDS_WIZ10_PARAMETRO_MAIL_MITTENTE) + ", " +
           name(IDS_WIZ10_PARAMETRO_MAIL_DESTINATARIO) + ", " +
           name(IDS_WIZ10_PARAMETRO_MAIL_SERVER);
}

// A device whose file has no mail lines: the summary names those answers,
// the device gets only the lines it has, each with the answer given, and the
// apply page says what was not sent instead of "complete".
TEST_F(WizardLanPaths, AnswersWithoutALineAreToldAndOnlyExistingLinesChange) {
    std::ofstream(m_sim.Folder() + "/partial.txt", std::ios::binary)
        << FileWithoutMail("192.0.2.37", "Back office buffer", "Second floor, room 12", "",
                           {"9600", "8", "none", "1", "hardware"});
    StartSim(SimDeviceSection(1, "192.0.2.37") +
             "config = partial.txt\nupload_file = stored1.txt\n");
    PickFromList("192.0.2.37");
    const ANSWERS a = MailByHand("192.0.2.37");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    const std::string missing = FormatTextTemplate(
        LoadText(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE).toStdString(), {MailCaptions()});
    EXPECT_EQ(Text(PAGE_STEP10, IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE).toStdString(), missing);
    EXPECT_NE(m_strSummaryFile.find(missing), std::string::npos);
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone(Warning(IDS_WIZ11_LBL_VERIFICA_INCOMPLETA, MailCaptions()));
    EXPECT_EQ(ReadFile(Stored(1)), FileWithoutMail("192.0.2.37", a.name, a.location, "",
                                                   {"19200", "7", "even", "2", "none"}));
}

class WizardLanAddress : public WizardLan {};

// 4. A device without an address: assigned by its MAC, restarted there, its
// configuration fetched from the new address and uploaded to it.
TEST_F(WizardLanAddress, AssignedByMacThenConfigured) {
    // The confirmation of the address comes a moment late, as on a busy LAN.
    StartSim(Device(1, "0.0.0.0", "faults = set-address\ndelay_ms = 150\n"));
    PickFromList("0.0.0.0");
    ANSWERS a = ManualNetwork("192.0.2.82");
    a.bOtherSerial = true;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_pSheet->m_bDefaultConfig);
    CTextTrail activity(Page(PAGE_STEP11), IDC_WIZ11_LBL_ATTIVITA);
    CTextTrail sending(Page(PAGE_STEP11), IDC_WIZ11_LBL_STATO_INVIO);
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
    // Every step is told as it is taken, each wait with what it waits for.
    const auto line = [](const char* key, std::vector<std::string> values) {
        return QString::fromStdString(FormatTextTemplate(LoadText(key).toStdString(), values));
    };
    EXPECT_TRUE(activity.Shows({
        line(IDS_WIZ11_LBL_ASSEGNAZIONE_IN_CORSO, {"192.0.2.82", "02:00:00:00:00:01"}),
        line(IDS_WIZ11_LBL_ATTESA_INDIRIZZO, {"192.0.2.82", "80"}),
        line(IDS_WIZ11_LBL_ATTESA_RIAVVIO, {"192.0.2.82", "144"}),
        line(IDS_WIZ11_LBL_INDIRIZZO_FINALE, {"192.0.2.82"}),
    })) << activity.Dump();
    // Nothing is said to be sent before the device has its address.
    EXPECT_TRUE(sending.Shows(
        {"", LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO), LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO)}))
        << sending.Dump();
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_ASSEGNA),
              LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_ASSEGNA_OK));
    EXPECT_TRUE(Shows(IDC_WIZ11_LBL_ASSEGNA));
    ExpectDeviceNowAt("192.0.2.82");
    // The configuration was fetched from the new address before the upload.
    std::istringstream log(m_sim.Log());
    bool bFetched = false, bFetchedFirst = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find(" 192.0.2.82 <- ") == std::string::npos ||
            line.find("-> 200") == std::string::npos)
            continue;
        if (line.find(" GET ") != std::string::npos)
            bFetched = true;
        else if (line.find(" POST ") != std::string::npos)
            bFetchedFirst = bFetched;
    }
    EXPECT_TRUE(bFetchedFirst) << m_sim.Log();
}

// A device without an address whose file has no mail lines: the summary
// says that its settings are read once it has the address, the apply page
// names the answers not sent, as for a device with an address.
TEST_F(WizardLanAddress, WithoutMailLinesIsToldAsADeviceWithAnAddress) {
    std::ofstream(m_sim.Folder() + "/partial.txt", std::ios::binary)
        << FileWithoutMail("0.0.0.0", "Back office buffer", "Second floor, room 12", "",
                           {"9600", "8", "none", "1", "hardware"});
    StartSim(SimDeviceSection(1, "0.0.0.0") + "config = partial.txt\nupload_file = stored1.txt\n");
    PickFromList("0.0.0.0");
    const ANSWERS a = MailByHand("192.0.2.86");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Text(PAGE_STEP10, IDC_WIZ10_LBL_SENZA_IMPOSTAZIONE),
              LoadText(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE_DOPO));
    EXPECT_NE(m_strSummaryFile.find(LoadText(IDS_WIZ10_LBL_SENZA_IMPOSTAZIONE_DOPO).toStdString()),
              std::string::npos);
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone(Warning(IDS_WIZ11_LBL_VERIFICA_INCOMPLETA, MailCaptions()));
    EXPECT_EQ(ReadFile(Stored(1)), FileWithoutMail("192.0.2.86", a.name, a.location, "",
                                                   {"19200", "7", "even", "2", "none"}));
}

// The fetch from the new address outlasts the pause before the upload: the
// upload waits for it, so the device's own lines are not lost.
TEST_F(WizardLanAddress, SlowFetchIsWaitedFor) {
    StartSim(Device(1, "0.0.0.0", "http_faults = get\nhttp_delay_ms = 1000\n"));
    PickFromList("0.0.0.0");
    const ANSWERS a = ManualNetwork("192.0.2.84");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectStored(1, a);
}

// A device on the PC's subnet that does not answer (another device reports
// the same address), then one without an address: the first Next's wait
// must not move the wizard when the apply page fetches from the new address.
TEST_F(WizardLanAddress, NoAnswerThenNoAddressKeepsTheApplyPage) {
    StartSim(SimDeviceSection(1, "192.0.2.30") + SimDeviceSection(2, "192.0.2.30") +
             "model = 49\n" + Device(3, "0.0.0.0"));
    PickFromList(QString("192.0.2.30") + DEVICE_LIST_DUPLICATE_SUFFIX);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].strText, LoadText(IDS_CWINETHERCFGDLG_MSG_INDIRIZZO_DUPLICATO));
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP2A);
    NextOnRow("0.0.0.0");
    const ANSWERS a = ManualNetwork("192.0.2.87");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    EXPECT_EQ(m_pSheet->GetActiveIndex(), PAGE_STEP11);
    ExpectShownDone();
    ExpectStored(3, a);
}

// A reachable device off the PC's subnet: the wizard goes on with the
// defaults while its download still runs. That download's failure is not
// the apply page's.
TEST_F(WizardLanAddress, EarlierPagesDownloadIsNotTheApplyPages) {
    StartSim(Device(1, "198.51.100.30",
                    "http_faults = get\nhttp_status = 500\nhttp_fault_count = 1\n"
                    "http_delay_ms = 2500\n"));
    PickFromList("198.51.100.30");
    ASSERT_TRUE(WaitForPage(PAGE_STEP4));
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    const ANSWERS a = ManualNetwork("192.0.2.88");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    ExpectStored(1, a);
    EXPECT_EQ(m_ui.boxes.size(), 1u) << "no failure message";
}

// 5. The device refuses the address for the wrong access password; the
// right one typed in the password dialog goes on from one step back.
TEST_F(WizardLanAddress, WrongThenRightAccessPassword) {
    StartSim(Device(1, "0.0.0.0", "password = secret\n"));
    int nDialogs = 0;
    int nPosAtDialog = -1;
    m_ui.modalAnswer = [&](QDialog& dlg) {
        if (!dynamic_cast<CDlgInserimentoPassword*>(&dlg))
            return IDCANCEL;
        ++nDialogs;
        nPosAtDialog = Page(PAGE_STEP11)->GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO)->value();
        auto* edit = dlg.findChild<QLineEdit*>(QString::number(IDC_INS_EDT_PASSWORD));
        QTest::keyClicks(edit, "secret");
        QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        return dlg.result();
    };
    PickFromList("0.0.0.0");
    ANSWERS a = ManualNetwork("192.0.2.83");
    // The password was not changed on Step4: the device keeps its own.
    a.storedPassword = "secret";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    EXPECT_EQ(nDialogs, 1);
    EXPECT_GE(nPosAtDialog, 0);
    EXPECT_EQ(Step11()->m_strAccessPassword, "secret");
    ExpectShownDone();
    ExpectStored(1, a);
}

class WizardLanFailures : public WizardLan {};

// 6. The device refuses the upload once: the failure message, then Retry
// sends it again and the procedure completes.
TEST_F(WizardLanFailures, RefusedUploadThenRetry) {
    StartSim(
        Device(1, "192.0.2.32", "http_faults = post\nhttp_status = 500\nhttp_fault_count = 1\n"));
    std::vector<QString> statusAtFailure;
    m_ui.nBoxAnswer = IDRETRY;
    PickFromList("192.0.2.32");
    ANSWERS a;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    const MessageBoxCall& box = m_ui.boxes[0];
    EXPECT_EQ(box.strCaption, LoadText(IDS_WIZ11_MSG_TITOLO_ALLERT));
    EXPECT_EQ(box.strText, SendFailedText("Configuration upload not supported"));
    EXPECT_EQ(box.nType & MBX_BUTTONMASK, MBX_RETRYCANCEL);
    ExpectShownDone();
    ExpectStored(1, a);
    EXPECT_EQ(m_pSheet->m_nExitCode, 0);
}

// A device that refuses a value: its reason is told; the restart, never
// tried, keeps its empty status; Cancel ends the program with a failure.
TEST_F(WizardLanFailures, RefusedUploadGivesTheDevicesReason) {
    StartSim(Device(1, "192.0.2.40", "refuse = '|mngt|location' = 'Plant room'\n"));
    m_ui.nBoxAnswer = IDCANCEL;
    PickFromList("192.0.2.40");
    ANSWERS a;
    a.location = "Plant room";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.boxes.empty(); }, APPLY_WAIT_MS)) << m_sim.Log();
    EXPECT_EQ(m_ui.boxes[0].strText,
              SendFailedText("Configuration Upload error!\n\nInvalid value\r\n"))
        << m_ui.boxes[0].strText.toStdString();
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO), LoadText(IDS_WIZ11_LBL_STATO_FALLITO));
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_INVIO_KO));
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), "");
    EXPECT_FALSE(Shows(IDC_WIZ11_ICO_RIAVVIO_KO));
    EXPECT_EQ(m_pSheet->result(), 0);
    EXPECT_EQ(m_pSheet->m_nExitCode, 1);
}

// 7. The device stops answering in the middle of the upload: a failure, and
// nothing is shown as done; Cancel in the message ends the wizard.
TEST_F(WizardLanFailures, DeviceGoneDuringTheUpload) {
    StartSim(Device(1, "192.0.2.33", "http_faults = post\nhttp_drop_after = 0\n"));
    m_ui.nBoxAnswer = IDCANCEL;
    PickFromList("192.0.2.33");
    ANSWERS a;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.boxes.empty(); }, APPLY_WAIT_MS)) << m_sim.Log();
    EXPECT_EQ(m_ui.boxes[0].strCaption, LoadText(IDS_WIZ11_MSG_TITOLO_ALLERT));
    ExpectNothingShownDone();
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO), LoadText(IDS_WIZ11_LBL_STATO_FALLITO));
    // No restart was tried.
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), "");
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_INVIO_KO));
    EXPECT_FALSE(Shows(IDC_WIZ11_ICO_RIAVVIO_KO));
    EXPECT_FALSE(m_pSheet->m_bBusy);
    // The wizard ended as cancelled, the program with a failure; the device
    // kept its file.
    EXPECT_EQ(m_pSheet->result(), 0);
    EXPECT_EQ(m_pSheet->m_nExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(Stored(1)));
    // The clock stays stopped.
    QTest::qWait(TimingMs(5000));
    ExpectNothingShownDone();
}

// The edited configuration cannot be written (a full disk): nothing is sent,
// neither the edited file nor the unedited one, and the failure is told.
TEST_F(WizardLanFailures, UnsavedConfigurationIsNotSent) {
    StartSim(Device(1, "192.0.2.36"));
    m_ui.nBoxAnswer = IDCANCEL;
    PickFromList("192.0.2.36");
    ANSWERS a;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    WithFullDisk(
        [&] { ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.boxes.empty(); }, APPLY_WAIT_MS)); });
    EXPECT_EQ(m_ui.boxes[0].strText, SendFailedText());
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO), LoadText(IDS_WIZ11_LBL_STATO_FALLITO));
    ExpectNothingShownDone();
    QTest::qWait(TimingMs(3000));
    EXPECT_FALSE(std::filesystem::exists(Stored(1)));
    EXPECT_EQ(m_sim.Log().find("POST"), std::string::npos);
}

// Holds the controller's reports back from the apply page until released, as
// an upload that ends after the clock would.
class CHeldReports : public CTransferNotifyTarget {
public:
    explicit CHeldReports(CTransferNotifyTarget* pPage) : m_pPage(pPage) {}
    void TransferEnded(const TRANSFER_RESULT& result) override { m_held.push_back(result); }
    bool Empty() const { return m_held.empty(); }
    // The request number of the report held last (0 none).
    unsigned LastRequest() const { return m_held.empty() ? 0 : m_held.back().nRequest; }
    void Release() {
        for (const TRANSFER_RESULT& result : std::exchange(m_held, {}))
            m_pPage->TransferEnded(result);
    }

private:
    CTransferNotifyTarget* m_pPage;
    std::vector<TRANSFER_RESULT> m_held;
};

class WizardLanClock : public WizardLan {
protected:
    // Into the apply page with the controller's reports held back.
    void ApplyWithHeldReports(CHeldReports*& pHeld, const std::string& extra) {
        StartSim(Device(1, "192.0.2.35", extra));
        PickFromList("192.0.2.35");
        Answer(ANSWERS());
        ASSERT_FALSE(HasFatalFailure());
        m_pHeld = std::make_unique<CHeldReports>(Step11());
        pHeld = m_pHeld.get();
        m_pSheet->GetDeviceController()->SetNotifyTarget(pHeld);
        // The clock reaches its end while the upload's report is still away:
        // the sending has not ended, whatever the clock says.
        auto* bar = Page(PAGE_STEP11)->GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, APPLY_WAIT_MS));
        QTest::qWait(TimingMs(3000));
        ASSERT_FALSE(pHeld->Empty()) << m_sim.Log();
        EXPECT_EQ(bar->value(), 144);
        EXPECT_TRUE(bar->isVisibleTo(Page(PAGE_STEP11)));
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO),
                  LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO));
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), QString());
        EXPECT_FALSE(
            Page(PAGE_STEP11)->GetDlgItem(IDC_WIZ11_ICO_INVIO_OK)->isVisibleTo(Page(PAGE_STEP11)));
        ExpectNothingShownDone();
        EXPECT_TRUE(m_pSheet->m_bBusy);
    }
    std::unique_ptr<CHeldReports> m_pHeld;
};

// The clock alone does not say done: the upload's own success ends the
// sending, the device answering again ends the restart.
TEST_F(WizardLanClock, DoneOnlyOnceTheUploadReportedSuccess) {
    CHeldReports* held = nullptr;
    ApplyWithHeldReports(held, "");
    ASSERT_FALSE(HasFatalFailure());
    held->Release();
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO),
              LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO),
              LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO));
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    EXPECT_TRUE(m_ui.boxes.empty());
}

// A download's completion from before the upload (a request already
// answered, as a late report of an earlier page's download arrives) while
// the upload is under way: it ends neither the sending nor the apply page,
// succeeded or failed; the upload's own report does.
TEST_F(WizardLanClock, StaleDownloadCompletionDuringTheUploadEndsNothing) {
    CHeldReports* held = nullptr;
    ApplyWithHeldReports(held, "");
    ASSERT_FALSE(HasFatalFailure());
    const unsigned upload = held->LastRequest();
    ASSERT_GT(upload, 1u);
    for (const int32_t code : {0, 500, 12029}) {
        SCOPED_TRACE(code);
        TRANSFER_RESULT stale;
        stale.nRequest = upload - 1;
        stale.nKind = JOB_DOWNLOAD;
        stale.nCode = code;
        Step11()->TransferEnded(stale);
        QTest::qWait(TimingMs(300));
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO),
                  LoadText(IDS_WIZ11_LBL_STATO_IN_CORSO));
        EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), QString());
        EXPECT_FALSE(
            Page(PAGE_STEP11)->GetDlgItem(IDC_WIZ11_ICO_INVIO_OK)->isVisibleTo(Page(PAGE_STEP11)));
        EXPECT_TRUE(m_pSheet->m_bBusy);
        EXPECT_TRUE(m_ui.boxes.empty());
        ExpectNothingShownDone();
    }
    held->Release();
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone();
    EXPECT_TRUE(m_ui.boxes.empty());
}

// A failure that arrives after the clock's end is the sending's failure: the
// sending never ended, the restart was not carried out.
TEST_F(WizardLanClock, FailureAfterTheClockIsTheSendingsFailure) {
    CHeldReports* held = nullptr;
    m_ui.nBoxAnswer = IDCANCEL;
    ApplyWithHeldReports(held, "http_faults = post\nhttp_status = 500\n");
    ASSERT_FALSE(HasFatalFailure());
    held->Release();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO), LoadText(IDS_WIZ11_LBL_STATO_FALLITO));
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO), "");
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_INVIO_KO));
    EXPECT_FALSE(Shows(IDC_WIZ11_ICO_RIAVVIO_KO));
    ExpectNothingShownDone();
}

// After the procedure: the configuration read back from the device and the
// keys the answers set compared, on one more line of the page.
class WizardLanVerify : public WizardLan {
protected:
    QString VerificationLine() const { return Text(PAGE_STEP11, IDC_WIZ11_LBL_VERIFICA); }
    bool WaitForVerification() {
        return QTest::qWaitFor([&] { return !VerificationLine().isEmpty(); }, APPLY_WAIT_MS);
    }
    bool VerificationShown() const {
        return Page(PAGE_STEP11)
            ->GetDlgItem(IDC_WIZ11_LBL_VERIFICA)
            ->isVisibleTo(Page(PAGE_STEP11));
    }
};

// Each step ends when it really does: the sending with the upload's success,
// long before the clock's 56th tick; the restart once the device answers
// again; then the configuration read back verifies, and the page finishes
// there instead of running out the clock.
TEST_F(WizardLanVerify, DeviceThatTookTheConfigurationIsVerified) {
    StartSim(Device(1, "192.0.2.37"));
    PickFromList("192.0.2.37");
    ANSWERS a;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    QElapsedTimer sinceSave;
    sinceSave.start();
    auto* bar = Page(PAGE_STEP11)->GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO) ==
                   LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO);
        },
        APPLY_WAIT_MS));
    EXPECT_LT(bar->value(), 30);
    EXPECT_NE(m_sim.Log().find("POST"), std::string::npos);
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_INVIO_OK));
    // The restart ends once the device answers again, before the clock does.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO) ==
                   LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO);
        },
        APPLY_WAIT_MS));
    EXPECT_LT(bar->value(), 100);
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    EXPECT_LT(sinceSave.elapsed(), TimingMs(144000) * 3 / 4);
    EXPECT_EQ(bar->value(), bar->maximum());
    ExpectShownDone();
    EXPECT_TRUE(Enabled(ID_WIZFINISH));
    ExpectStored(1, a);
    ExpectDeviceNowAt("192.0.2.37");
}

// A device that stores something else than it was sent: the line names the
// answers by the captions the user saw, nothing is called complete, and
// nothing of what succeeded is taken back.
TEST_F(WizardLanVerify, DeviceThatStoredSomethingElseIsNamed) {
    StartSim(Device(1, "192.0.2.38", "keep_key = |mngt|location\nkeep_key = |serial|com1|speed\n"));
    PickFromList("192.0.2.38");
    ANSWERS a;
    a.bOtherSerial = true;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone(
        Warning(IDS_WIZ11_LBL_VERIFICA_DIVERSA,
                Caption(IDS_WIZ10_PARAMETRO_UBICAZIONE) + ", " + Caption(IDS_WIZ6_7_LBL_VELOCITA)));
    EXPECT_FALSE(VerificationLine().contains('|')) << VerificationLine().toStdString();
    EXPECT_TRUE(Enabled(ID_WIZFINISH));
    EXPECT_TRUE(m_ui.boxes.empty());
}

// A new password the device did not take: it answers, refuses the read-back
// with the new one, and the page says it kept its old password.
TEST_F(WizardLanVerify, DeviceThatKeptItsOldPasswordIsNamed) {
    StartSim(Device(1, "192.0.2.41", "keep_key = |mngt|password\n"));
    PickFromList("192.0.2.41");
    ANSWERS a;
    a.newPassword = "n3w";
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ExpectShownDone(LoadText(IDS_WIZ11_LBL_VERIFICA_PASSWORD_VECCHIA));
    // What was sent carried the new password; the device kept its own.
    EXPECT_NE(m_sim.Log().find("POST"), std::string::npos);
    // Its file kept none: it still takes the factory password.
    CConfigStore stored(Stored(1));
    ASSERT_TRUE(stored.Load(Stored(1)));
    EXPECT_EQ(stored.GetValue(CFG_PASSWORD), "");
}

// A device silent after its restart is not reported ready: the restart shows
// that it did not come back, a warning line follows, Finish is enabled, and
// the page offers to look for the device again.
TEST_F(WizardLanVerify, DeviceThatDoesNotComeBackIsAWarning) {
    StartSim(Device(1, "192.0.2.39", "restart_ms = 600000\n"));
    PickFromList("192.0.2.39");
    Answer(ANSWERS());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_INVIO),
              LoadText(IDS_WIZ11_LBL_STATO_COMPLETATO));
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_STATO_RIAVVIO),
              LoadText(IDS_WIZ11_LBL_STATO_NON_RIPRESO));
    EXPECT_TRUE(Shows(IDC_WIZ11_ICO_RIAVVIO_KO));
    EXPECT_FALSE(Shows(IDC_WIZ11_LBL_TERMINATA));
    EXPECT_EQ(VerificationLine(), LoadText(IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE));
    EXPECT_TRUE(VerificationShown());
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_ATTIVITA),
              Warning(IDS_WIZ11_LBL_INDIRIZZO_SENZA_RISPOSTA, "192.0.2.39"));
    EXPECT_TRUE(Shows(IDC_WIZ11_CMD_CERCA));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_FALSE(m_pSheet->m_bBusy);
    // A screen reader is told the warning, where the device is, then the
    // offer to look again, by the button's name.
    QWidget* again = Page(PAGE_STEP11)->GetDlgItem(IDC_WIZ11_CMD_CERCA);
    const QString name = QAccessible::queryAccessibleInterface(again)->text(QAccessible::Name);
    EXPECT_EQ(name, "Cerca di nuovo il dispositivo");
    const QStringList expected{LoadText(IDS_WIZ11_LBL_VERIFICA_NON_RAGGIUNGIBILE),
                               Warning(IDS_WIZ11_LBL_INDIRIZZO_SENZA_RISPOSTA, "192.0.2.39"), name};
    ASSERT_GE(m_ui.told.size(), 3u);
    EXPECT_EQ(QStringList(m_ui.told.end() - 3, m_ui.told.end()), expected);
}

// A device that comes back only after the page stopped waiting: "Look for
// the device again" finds it and reads its configuration back.
TEST_F(WizardLanVerify, LookingAgainFindsTheDeviceThatCameBackLate) {
    // The page waits 7.2 s on the test's clock.
    StartSim(Device(1, "192.0.2.42", "restart_ms = 9000\n"));
    PickFromList("192.0.2.42");
    const ANSWERS a;
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_sim.Log();
    ASSERT_TRUE(Shows(IDC_WIZ11_CMD_CERCA));
    auto* again = Page(PAGE_STEP11)->GetDlgItemAs<QPushButton>(IDC_WIZ11_CMD_CERCA);
    int nLooks = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (Shows(IDC_WIZ11_CMD_CERCA) && again->isEnabled()) {
                ++nLooks;
                QTest::mouseClick(again, Qt::LeftButton);
            }
            return Shows(IDC_WIZ11_LBL_TERMINATA);
        },
        20000))
        << m_sim.Log();
    EXPECT_GE(nLooks, 1);
    // The restart's own status stays what the page saw.
    EXPECT_EQ(Text(PAGE_STEP11, IDC_WIZ11_LBL_VERIFICA), LoadText(IDS_WIZ11_LBL_VERIFICA_OK));
    EXPECT_FALSE(Shows(IDC_WIZ11_CMD_CERCA));
    EXPECT_TRUE(Enabled(ID_WIZFINISH));
    ExpectDeviceNowAt("192.0.2.42");
    ExpectStored(1, a);
}

// A PC with two ports, the default route on v0: a device cabled to w0 is
// listed, checked, proposed an address and configured on w0's subnet.
class WizardLanTwoInterfaces : public WizardLan {
protected:
    void SetUp() override {
        if (TestLanDevicesBehind("w0").empty())
            GTEST_SKIP() << "needs tools/testlan/run --two-interfaces";
        WizardLan::SetUp();
        m_sim.SetNetworkNamespace(TestLanDevicesBehind("v0"));
        m_behindW0.SetNetworkNamespace(TestLanDevicesBehind("w0"));
    }
    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "--- behind w0 ---\n%s", m_behindW0.Log().c_str());
        WizardLan::TearDown();
    }
    void StartBoth(const std::string& v0, const std::string& w0) {
        ASSERT_NO_FATAL_FAILURE(StartSim(v0));
        ASSERT_TRUE(m_behindW0.Start(w0, {"--restart-ms", "300"})) << m_behindW0.Log();
    }
    CSimProcess m_behindW0;
};

TEST_F(WizardLanTwoInterfaces, DeviceBehindTheSecondPort) {
    StartBoth(Device(1, "192.0.2.50"), DeviceOf(m_behindW0, 2, "198.51.100.60"));
    PickFromList("198.51.100.60");
    ANSWERS a;
    ASSERT_TRUE(WaitForPage(PAGE_STEP4)) << m_behindW0.Log();
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    // The automatic fill came from w0: its subnet, no gateway there.
    std::string ip, mask, gateway, dns1, dns2;
    m_pSheet->GetNetworkSettings(ip, mask, gateway, dns1, dns2);
    EXPECT_EQ(ip, "198.51.100.60");
    EXPECT_EQ(mask, "255.255.255.0");
    EXPECT_EQ(gateway, "0.0.0.0");
    ASSERT_TRUE(WaitForDone()) << m_behindW0.Log();
    ExpectShownDone();
    ExpectStoredOf(m_behindW0, 2, a);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(WizardLanTwoInterfaces, DeviceWithoutAddressBehindTheSecondPortIsAddressedThere) {
    StartBoth(Device(1, "192.0.2.50"), DeviceOf(m_behindW0, 3, "0.0.0.0"));
    PickFromList("0.0.0.0");
    const ANSWERS a = ManualNetwork("198.51.100.85");
    Answer(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForDone()) << m_behindW0.Log();
    ExpectShownDone();
    ExpectStoredOf(m_behindW0, 3, a);
}

TEST_F(WizardLanTwoInterfaces, NoDeviceNamesThePortsSearched) {
    StartBoth("", "");
    OpenSheet(IDC_WIZ1_OPT_LAN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.boxes.empty(); }, WAIT_MS));
    const QString text = m_ui.boxes[0].strText;
    EXPECT_TRUE(text.startsWith(LoadText(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER) + "\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("v0")) << text.toStdString();
    EXPECT_TRUE(text.contains("w0")) << text.toStdString();
}

} // namespace
