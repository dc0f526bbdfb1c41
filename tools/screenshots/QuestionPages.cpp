/*
 * Drives the wizard through its question pages with made-up device and PC data and hands each
 * layout to a callback. The data goes in first: the device configuration as the working copy on
 * disk, the PC settings as a registry in memory. Then the pages are walked as a user would, by
 * choosing a radio button and pressing Next, once by hand and once with detection. Each step
 * builds on the page and answers the previous one left, so the order of the calls matters.
 */
#include "QuestionPages.h"

#include "app/Settings.h"
#include "config/ConfigStore.h"
#include "controls/IPAddressCtrl.h"
#include "host/MemoryRegistry.h"
#include "host/RegistryNetworkSource.h"
#include "resources/Resource.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/Step1Connection.h"
#include "wizard/pages/Step5NetworkMode.h"
#include "wizard/pages/Step6Network.h"
#include "wizard/pages/Step9Dns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <fstream>

namespace {

// Has no '|net|dns|dns1' line on purpose: the summary shots add it, or drop nearly everything, to
// get their other layouts.
const char kDeviceConfig[] = "VERSION 1\r\n"
                             "'|mngt|sysname' = 'Centralino'\r\n"
                             "'|mngt|location' = 'Sede, piano terra'\r\n"
                             "'|net|ether|eth0|ip' = '192.168.1.77'\r\n"
                             "'|net|ether|eth0|netmask' = '255.255.255.0'\r\n"
                             "CREATE '|net|route' 'Default Route'\r\n"
                             "'|net|route|Default Route|network' = '0.0.0.0'\r\n"
                             "'|net|route|Default Route|mask' = '0.0.0.0'\r\n"
                             "'|net|route|Default Route|gateway' = '192.168.1.1'\r\n"
                             "'|net|mail|server' = 'mail.azienda.it'\r\n"
                             "'|net|mail|from' = 'centralino@azienda.it'\r\n"
                             "'|net|mail|to' = 'allarmi@azienda.it'\r\n"
                             "'|serial|com1|databit' = '8'\r\n"
                             "'|serial|com1|stopbit' = '1'\r\n"
                             "'|serial|com1|speed' = '9600'\r\n"
                             "'|serial|com1|parity' = 'none'\r\n"
                             "'|serial|com1|flow' = 'software'\r\n";

// A PC at 192.168.1.10/24 whose gateway and DNS server are 192.168.1.1.
CHostNetworkInfo SamplePc() {
    // The ServiceName under NetworkCards is the name of the key under Interfaces, so both must say
    // {NIC} for the card to lead to its addresses.
    auto registry = std::make_shared<CMemoryRegistry>();
    const std::string itf =
        "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{NIC}";
    registry->SetString(REGROOT_LOCAL_MACHINE,
                        "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\1",
                        "ServiceName", "{NIC}");
    registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "IPAddress", {"192.168.1.10"});
    registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "SubnetMask", {"255.255.255.0"});
    registry->SetMultiString(REGROOT_LOCAL_MACHINE, itf, "DefaultGateway", {"192.168.1.1"});
    registry->SetString(REGROOT_LOCAL_MACHINE, itf, "NameServer", "192.168.1.1");
    return CHostNetworkInfo(std::make_shared<CRegistryNetworkSource>(registry));
}

// The working copy, as a download from the device leaves it.
void WriteDeviceConfig(const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a page reads it. Binary mode keeps each "\r\n" as written.
    std::ofstream(GetTempConfigPath(), std::ios::binary | std::ios::trunc) << text;
}

// Gives null when the page at nIndex is not a T.
template <class T> T* Page(CWizardConfigurazioneIPBuffer& sheet, int nIndex) {
    return dynamic_cast<T*>(sheet.GetPage(nIndex));
}

void Goto(CWizardConfigurazioneIPBuffer& sheet, int nIndex) {
    sheet.SetActivePage(nIndex);
    sheet.GetPage(nIndex)->EnterPage();
}

void Check(CWizardConfigurazioneIPBuffer& sheet, int nPage, int nRadio) {
    sheet.GetPage(nPage)->GetDlgItemAs<QRadioButton>(nRadio)->setChecked(true);
}

// Acts on whichever page is active and relies on OnWizardNext to move the sheet on; a second call
// therefore starts from the following page.
void Next(CWizardConfigurazioneIPBuffer& sheet) {
    sheet.GetPage(sheet.GetActiveIndex())->OnWizardNext();
}

// The network page fills itself from a timer once shown.
void WaitForAutoFill(CWizardConfigurazioneIPBuffer& sheet) {
    auto* mask = sheet.GetPage(PAGE_STEP6)->GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ6_IP_SUBNET_MASK);
    QElapsedTimer clock;
    clock.start();
    // The page's timer fires only while events are processed. The loop ends when the mask is
    // filled or after 5 seconds, and the walk then goes on either way.
    while (mask->IsBlank() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

// Both ends are included. ShootAll skips the pages for which this is true, so a page in the range
// that the walk below leaves out gets no picture.
bool IsQuestionPage(int nPage) {
    return nPage >= PAGE_STEP5 && nPage <= PAGE_STEP6_7;
}

void ShootQuestionPages(CWizardConfigurazioneIPBuffer& sheet,
                        const std::function<void(int nPage, const QString& layout)>& shoot) {
    WriteDeviceConfig(kDeviceConfig);
    // The two pages hold separate network sources, so each gets the sample PC; otherwise the
    // pictures would depend on the machine running the tool.
    Page<CWizardIPBufferConfigurazioneReteStep6>(sheet, PAGE_STEP6)->m_hostNetwork = SamplePc();
    Page<CWizardIPBufferImpostazioneDNSStep9>(sheet, PAGE_STEP9)->m_hostNetwork = SamplePc();
    auto* step1 = Page<CWizardIPBufferSelezioneCollegamentoStep1>(sheet, PAGE_STEP1);
    step1->m_nConnectionKind = CONN_LAN;
    // As the identity page leaves them for this device.
    sheet.m_answers.m_identity = {"Centralino", "Sede, piano terra", GetFactoryPassword(), false};

    // By hand: network, serial line, alarms on the LAN, mail from the
    // device's configuration, DNS, summary.
    Goto(sheet, PAGE_STEP5);
    // The layout text becomes a suffix of the picture's file name. A page shot more than once
    // needs a different one each time, or the later picture overwrites the earlier.
    shoot(PAGE_STEP5, QString());
    Check(sheet, PAGE_STEP5, IDC_WIZ5_OPT_RILEVA_MANUALMENTE);
    Next(sheet);
    shoot(PAGE_STEP6, QStringLiteral("manual"));
    Next(sheet);
    shoot(PAGE_STEP6_7, QString());
    Next(sheet);
    shoot(PAGE_STEP7, QStringLiteral("lan"));
    Check(sheet, PAGE_STEP7, IDC_WIZ7_OPT_INSERISCI_MANUALMENTE);
    Next(sheet);
    shoot(PAGE_STEP8, QStringLiteral("configuration"));
    Next(sheet);
    sheet.GetPage(PAGE_STEP9)
        ->GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_PRIMARIO)
        ->SetAddress(0xC0A80101u);
    shoot(PAGE_STEP9, QString());
    Next(sheet);
    shoot(PAGE_STEP10, QString());
    // The device has a line for every answer: no note; it has none: a long one.
    auto* summary = Page<CWizardPage>(sheet, PAGE_STEP10);
    WriteDeviceConfig(std::string(kDeviceConfig) + "'|net|dns|dns1' = '192.168.1.1'\r\n");
    // The summary is already the active page, so it is entered again by hand to take in the
    // configuration just written.
    summary->EnterPage();
    shoot(PAGE_STEP10, QStringLiteral("all_settings"));
    WriteDeviceConfig("VERSION 1\r\n");
    summary->EnterPage();
    shoot(PAGE_STEP10, QStringLiteral("no_settings"));
    // The detected walk below needs the full device configuration again.
    WriteDeviceConfig(kDeviceConfig);
    summary->OnWizardBack(); // gives Next its caption back

    // Detected: the PC's network settings, its mail accounts (none here).
    Goto(sheet, PAGE_STEP5);
    Check(sheet, PAGE_STEP5, IDC_WIZ5_OPT_RILEVA_AUTOMATICAMENTE);
    Next(sheet);
    WaitForAutoFill(sheet);
    shoot(PAGE_STEP6, QStringLiteral("automatic"));
    // Two steps, past the network page and PAGE_STEP6_7, to reach the alarm page; the walk by hand
    // has already shot the second of them.
    Next(sheet);
    Next(sheet);
    Check(sheet, PAGE_STEP7, IDC_WIZ7_OPT_RILEVA_AUTOMATICAMENTE);
    Next(sheet);
    shoot(PAGE_STEP8, QStringLiteral("no_mail_account"));

    // Off the company LAN the alarm page offers two choices only.
    step1->m_nConnectionKind = CONN_DIRECT;
    // The connection kind is changed before the page is entered, since entering it is what picks
    // the layout.
    Goto(sheet, PAGE_STEP7);
    shoot(PAGE_STEP7, QStringLiteral("compact"));
    // Leaves the sheet on its first page with the LAN choice, as it was for the walks above.
    step1->m_nConnectionKind = CONN_LAN;
    Goto(sheet, PAGE_STEP1);
}
