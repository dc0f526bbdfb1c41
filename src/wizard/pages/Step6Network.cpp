/*
 * Collects the device's address, mask, gateway and DNS server and lets them into the sheet's
 * answers only when they pass the checks. EnterPage prepares the fields once per mode: in manual
 * mode at once, in automatic mode through a timer that ends in AutoFill. While the user types, the
 * event filter turns Next on and off by whether the address is complete. OnWizardNext then checks
 * completeness, numbers above 255, the network rules and finally whether the address is taken.
 * m_bFilled, m_bAuto and m_manualTyped carry the state between visits and decide whether fields
 * are kept, refilled or restored.
 */
#include "wizard/pages/Step6Network.h"

#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "config/SendRules.h"
#include "controls/IPAddressCtrl.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "host/AddressProposal.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/AddressFields.h"
#include "wizard/pages/DeviceSelectionPage.h"

#include <QEvent>
#include <QLineEdit>
#include <algorithm>
#include <array>

namespace {

constexpr int kAddressIds[] = {IDC_WIZ6_IP_INDIRIZZO, IDC_WIZ6_IP_SUBNET_MASK, IDC_WIZ6_IP_GATEWAY,
                               IDC_WIZ6_IP_DNS};

} // namespace

CWizardIPBufferConfigurazioneReteStep6::CWizardIPBufferConfigurazioneReteStep6()
    : CWizardPage(IDD_WIZ6_CONFIGURAZIONE_RETE) {
    m_fillTimer.setSingleShot(true);
    connect(&m_fillTimer, &QTimer::timeout, this, &CWizardIPBufferConfigurazioneReteStep6::OnTimer);
}

CIPAddressCtrl* CWizardIPBufferConfigurazioneReteStep6::Address(int nId) const {
    return GetDlgItemAs<CIPAddressCtrl>(nId);
}

void CWizardIPBufferConfigurazioneReteStep6::OnInitDialog() {
    // Keys released anywhere on the page re-run the address rule.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The control turns a number above 255 into 255 as it is typed; Next
    // says so instead of sending another address than the one typed.
    for (int nId : kAddressIds)
        for (int f = 0; f < CIPAddressCtrl::FIELD_COUNT && !m_bFieldsWatched; ++f)
            connect(Address(nId)->GetFieldEdit(f), &QLineEdit::textEdited, this,
                    [this, nId, f](const QString& text) {
                        // textEdited reports what the user types but not values set by the
                        // program. Typing 300 records the field, and editing it to 30 removes it
                        // again; an emptied field reads as 0 and is removed too.
                        if (text.toInt() > 255)
                            m_clamped.insert({nId, f});
                        else
                            m_clamped.erase({nId, f});
                    });
    // OnInitDialog runs again when the page is rebuilt, and Qt cannot recognise a repeated
    // connection to a lambda, so this flag keeps each field from being connected twice.
    m_bFieldsWatched = true;
    m_clamped.clear();
    m_manualTyped.reset();
    EnterPage();
}

void CWizardIPBufferConfigurazioneReteStep6::EnterPage() {
    // A page marked for a rebuild must not keep its old values, so the flag falls before
    // ReinitIfMarked gets to act; when that call returns true, this entry has nothing left to do.
    if (m_bReinit)
        m_bFilled = false;
    if (ReinitIfMarked())
        return;
    // Another mode on the mode page: the fields are prepared anew. What was
    // typed by hand comes back when the user returns to the manual mode.
    if (m_bAuto != m_pSheet->IsAutoNetwork()) {
        // m_bAuto still holds the mode of the last visit here. Only fields that were prepared for
        // manual mode are saved, so an automatic proposal is never restored as something typed.
        // The DNS server is left out because manual mode hides it.
        if (m_bFilled && !m_bAuto)
            m_manualTyped = {GetAddressText(Address(IDC_WIZ6_IP_INDIRIZZO)),
                             GetAddressText(Address(IDC_WIZ6_IP_SUBNET_MASK)),
                             GetAddressText(Address(IDC_WIZ6_IP_GATEWAY))};
        m_bFilled = false;
    }
    // Set after the comparison above, which needs the old mode, and before LoadTexts, which picks
    // the description by it.
    m_bAuto = m_pSheet->IsAutoNetwork();
    LoadTexts();
    if (!m_bFilled) {
        m_clamped.clear();
        CIPAddressCtrl* controls[] = {Address(IDC_WIZ6_IP_INDIRIZZO),
                                      Address(IDC_WIZ6_IP_SUBNET_MASK),
                                      Address(IDC_WIZ6_IP_GATEWAY), Address(IDC_WIZ6_IP_DNS)};
        if (m_bAuto) {
            GetDlgItem(IDC_WIZ6_LBL_DNS)->show();
            GetDlgItem(IDC_WIZ6_IP_DNS)->show();
            for (CIPAddressCtrl* c : controls)
                c->ClearAddress();
            // The values come once the page is on screen.
            m_fillTimer.start(TimingMs(TIMING_NETWORK_FILL_MS));
        } else {
            // A fill still pending from automatic mode would overwrite the manual values.
            m_fillTimer.stop();
            // Values typed earlier win over the default configuration, and that over the settings
            // in the temporary configuration file.
            if (m_manualTyped) {
                for (int i = 0; i < 3; ++i)
                    SetAddressText(controls[i], (*m_manualTyped)[i]);
            } else if (m_pSheet->m_bDefaultConfig) {
                controls[0]->ClearAddress();
                SetAddressText(controls[1], "255.255.255.0");
                controls[2]->ClearAddress();
                controls[3]->ClearAddress();
            } else {
                CConfigStore store;
                store.Load(GetTempConfigPath());
                SetAddressText(controls[0], store.GetValue(CFG_IP));
                SetAddressText(controls[1], store.GetValue(CFG_NETMASK));
                SetAddressText(controls[2], store.GetValue(CFG_GATEWAY));
            }
            // In manual mode the DNS servers are asked on their own page.
            GetDlgItem(IDC_WIZ6_LBL_DNS)->hide();
            GetDlgItem(IDC_WIZ6_IP_DNS)->hide();
        }
    }
    // Runs also when the fields are kept, because the sheet's buttons are shared with the other
    // pages. After the clearing for automatic mode it leaves Next off until the fill.
    ApplyAddressRule();
    m_bFilled = true;
}

void CWizardIPBufferConfigurazioneReteStep6::LoadTexts() {
    SetHeaderTexts(IDS_WIZ6_INTESTAZIONE_TITOLO, m_bAuto ? IDS_WIZ6_INTESTAZIONE_DESCRIZIONE
                                                         : IDS_WIZ6_INTESTAZIONE_DESCRIZIONE_BIS);
    SetItemText(IDC_WIZ6_LBL_INDIRIZZO_IP, IDS_WIZ6_LBL_INDIRIZZO_IP);
    SetItemText(IDC_WIZ6_LBL_SUBNET_MASK, IDS_WIZ6_LBL_SUBNET_MASK);
    SetItemText(IDC_WIZ6_LBL_GATEWAY, IDS_WIZ6_LBL_GATEWAY);
    SetItemText(IDC_WIZ6_LBL_DNS, IDS_WIZ6_LBL_DNS);
}

void CWizardIPBufferConfigurazioneReteStep6::ApplyAddressRule() {
    CIPAddressCtrl* address = Address(IDC_WIZ6_IP_INDIRIZZO);
    if (IsAddressComplete(address)) {
        m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return;
    }
    m_pSheet->SetWizardButtons(PSWIZB_BACK, address);
    std::uint32_t value = 0;
    address->GetAddress(value);
    // The low byte is the last field of the address. With 192, 168, 1 and 0 the value is
    // 0xC0A80100, and the cursor goes to the host field, the part still to be entered.
    if ((value & 0xFFu) == 0)
        FocusHostField(address);
}

void CWizardIPBufferConfigurazioneReteStep6::OnTimer() {
    AutoFill();
}

void CWizardIPBufferConfigurazioneReteStep6::AutoFill() {
    std::string ip, gateway, mask, dns;
    const CHostNetworkInfo host =
        HostNetworkForDevice(m_pSheet->GetSelectedDevice(), m_hostNetwork);
    host.GetIPAddress(ip);
    host.GetDefaultGateway(gateway);
    host.GetSubnetMask(mask);
    host.GetNameServer(dns);
    CConfigStore store;
    store.Load(GetTempConfigPath());
    SetAddressText(Address(IDC_WIZ6_IP_SUBNET_MASK), mask);
    SetAddressText(Address(IDC_WIZ6_IP_GATEWAY),
                   ProposeGateway(gateway, store.GetValue(CFG_GATEWAY)));
    SetAddressText(Address(IDC_WIZ6_IP_DNS), dns);

    const DottedAddress proposal = ProposeDeviceAddress(ip, store.GetValue(CFG_IP));
    CIPAddressCtrl* address = Address(IDC_WIZ6_IP_INDIRIZZO);
    address->SetAddress(PackDottedAddress(proposal));
    // SetAddress takes one packed number, which cannot express an empty field. All four numbers
    // are therefore written first, and those marked negative here are emptied afterwards for the
    // user to enter.
    const std::array<int, 4> offered = OfferedProposalFields(proposal);
    for (int i = 0; i < CIPAddressCtrl::FIELD_COUNT; ++i)
        if (offered[i] < 0)
            address->GetFieldEdit(i)->clear();
    // A user who left within the delay finds the page filled on return; the
    // buttons and the focus belong to the page on screen.
    if (m_pSheet->GetActiveIndex() != PAGE_STEP6)
        return;
    FocusHostField(address);
    if (IsCompleteProposal(proposal))
        m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// Sets the buttons only and, unlike ApplyAddressRule, leaves the focus alone, which would
// otherwise jump to the host field while another one is being typed.
bool CWizardIPBufferConfigurazioneReteStep6::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && Address(IDC_WIZ6_IP_INDIRIZZO))
        m_pSheet->SetWizardButtons(IsAddressComplete(Address(IDC_WIZ6_IP_INDIRIZZO))
                                       ? PSWIZB_BACK | PSWIZB_NEXT
                                       : PSWIZB_BACK,
                                   Address(IDC_WIZ6_IP_INDIRIZZO));
    return CWizardPage::eventFilter(watched, event);
}

void CWizardIPBufferConfigurazioneReteStep6::OnWizardNext() {
    CIPAddressCtrl* address = Address(IDC_WIZ6_IP_INDIRIZZO);
    CIPAddressCtrl* mask = Address(IDC_WIZ6_IP_SUBNET_MASK);
    std::uint32_t value = 0;
    // GetAddress returns how many fields are filled, so 192.168.1 with an empty last field gives 3
    // and is refused. The gateway and DNS server are not required to be complete here.
    if (address->GetAddress(value) < CIPAddressCtrl::FIELD_COUNT) {
        ShowWarning(IDS_WIZ6_LBL_INSERISCI_INDIRIZZO_IP, IDS_WIZ6_LBL_ATTENZIONE);
        address->SetFieldFocus(-1);
        return;
    }
    if (mask->GetAddress(value) < CIPAddressCtrl::FIELD_COUNT) {
        ShowWarning(IDS_WIZ6_LBL_INSERISCI_INDIRIZZO_SUBNET, IDS_WIZ6_LBL_ATTENZIONE);
        mask->SetFieldFocus(-1);
        return;
    }
    int nFocus = IDC_WIZ6_IP_INDIRIZZO;
    if (const QString why = WhyUnusable(&nFocus); !why.isEmpty()) {
        ShowMessageBox(window(), why, LoadText(IDS_WIZ6_LBL_ATTENZIONE), MBX_OK | MBX_ICONWARNING);
        Address(nFocus)->SetFieldFocus(-1);
        return;
    }
    WIZARD_NETWORK& network = m_pSheet->m_answers.m_network;
    network.m_strIPAddress = GetAddressText(address);
    network.m_strSubnetMask = GetAddressText(mask);
    network.m_strGateway = GetAddressText(Address(IDC_WIZ6_IP_GATEWAY));
    network.m_strDNS = GetAddressText(Address(IDC_WIZ6_IP_DNS));
    GoToPage(PAGE_STEP6_7);
}

QString CWizardIPBufferConfigurazioneReteStep6::WhyUnusable(int* pnFocus) const {
    auto text = [](const char* key, std::vector<std::string> values) {
        return QString::fromStdString(
            FormatTextTemplate(LoadText(key).toStdString(), std::move(values)));
    };
    for (int nId : kAddressIds) {
        const bool bClamped = std::any_of(m_clamped.begin(), m_clamped.end(),
                                          [nId](const auto& c) { return c.first == nId; });
        // A hidden DNS field is skipped: the user could neither see nor correct it.
        if (bClamped && !Address(nId)->isHidden()) {
            *pnFocus = nId;
            return LoadText(IDS_WIZ6_MSG_NUMERO_OLTRE_255);
        }
    }
    uint32_t address = 0, mask = 0, gateway = 0;
    Address(IDC_WIZ6_IP_INDIRIZZO)->GetAddress(address);
    Address(IDC_WIZ6_IP_SUBNET_MASK)->GetAddress(mask);
    Address(IDC_WIZ6_IP_GATEWAY)->GetAddress(gateway);
    address = HostToNetworkAddress(address);
    mask = HostToNetworkAddress(mask);
    gateway = HostToNetworkAddress(gateway);
    // The rules every path that writes to a device follows, in their words.
    SEND_REFUSAL refusal = CheckDeviceNetwork(address, mask, gateway);
    if (!refusal.IsRefused()) {
        const CNodrix* chosen = m_pSheet->GetSelectedDevice();
        DEVICE_RECORD self;
        if (chosen && chosen->m_pDevice)
            self = *chosen->m_pDevice;
        ADDRESS_HOLDERS holders;
        holders.pcAddresses = GetPcAddresses();
        std::string pc;
        HostNetworkForDevice(chosen, m_hostNetwork).GetIPAddress(pc);
        if (uint32_t own = 0; ParseIpAddress(pc, own) && own != 0)
            holders.pcAddresses.push_back(own);
        // The cast gives null for a missing page or one of another type; the check then goes on
        // with the PC's addresses alone.
        const auto* list =
            dynamic_cast<const CDeviceSelectionPage*>(m_pSheet->GetPage(PAGE_STEP2A));
        if (const CWinEtherCfgDlg* scan = list ? list->GetController() : nullptr)
            for (int i = 0; i < scan->GetRecordCount(); ++i)
                if (const DeviceRecordPtr& r = scan->GetRecordTable()[i])
                    holders.devices.push_back(*r);
        refusal = CheckAddressFree(address, self, holders);
    }
    if (!refusal.IsRefused())
        return {};
    *pnFocus = refusal.nField == SEND_FIELD_MASK      ? IDC_WIZ6_IP_SUBNET_MASK
               : refusal.nField == SEND_FIELD_GATEWAY ? IDC_WIZ6_IP_GATEWAY
                                                      : IDC_WIZ6_IP_INDIRIZZO;
    return text(refusal.pszKey, refusal.values);
}

// Step 5 is shown on the company LAN only, so other connections go back past it to step 4.
void CWizardIPBufferConfigurazioneReteStep6::OnWizardBack() {
    GoToPage(m_pSheet->GetConnectionKind() != CONN_LAN ? PAGE_STEP4 : PAGE_STEP5);
}
