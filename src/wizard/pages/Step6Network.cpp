#include "wizard/pages/Step6Network.h"

#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "controls/IPAddressCtrl.h"
#include "host/AddressProposal.h"
#include "resources/LanguageKeys.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/AddressFields.h"

#include <QEvent>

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
    EnterPage();
}

void CWizardIPBufferConfigurazioneReteStep6::EnterPage() {
    if (m_bReinit)
        m_bFilled = false;
    if (ReinitIfMarked())
        return;
    // Another mode on the mode page: the fields are prepared anew.
    if (m_bAuto != m_pSheet->IsAutoNetwork())
        m_bFilled = false;
    m_bAuto = m_pSheet->IsAutoNetwork();
    LoadTexts();
    if (!m_bFilled) {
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
            m_fillTimer.stop();
            if (m_pSheet->m_bDefaultConfig) {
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
    m_pSheet->SetWizardButtons(PSWIZB_BACK);
    std::uint32_t value = 0;
    address->GetAddress(value);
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
    SetAddressText(Address(IDC_WIZ6_IP_SUBNET_MASK), mask);
    SetAddressText(Address(IDC_WIZ6_IP_GATEWAY), gateway);
    SetAddressText(Address(IDC_WIZ6_IP_DNS), dns);

    CConfigStore store;
    store.Load(GetTempConfigPath());
    const DottedAddress proposal = ProposeDeviceAddress(ip, store.GetValue(CFG_IP));
    CIPAddressCtrl* address = Address(IDC_WIZ6_IP_INDIRIZZO);
    address->SetAddress(PackDottedAddress(proposal));
    // A user who left within the delay finds the page filled on return; the
    // buttons and the focus belong to the page on screen.
    if (m_pSheet->GetActiveIndex() != PAGE_STEP6)
        return;
    FocusHostField(address);
    if (IsCompleteProposal(proposal))
        m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

bool CWizardIPBufferConfigurazioneReteStep6::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && Address(IDC_WIZ6_IP_INDIRIZZO))
        m_pSheet->SetWizardButtons(IsAddressComplete(Address(IDC_WIZ6_IP_INDIRIZZO))
                                       ? PSWIZB_BACK | PSWIZB_NEXT
                                       : PSWIZB_BACK);
    return CWizardPage::eventFilter(watched, event);
}

void CWizardIPBufferConfigurazioneReteStep6::OnWizardNext() {
    CIPAddressCtrl* address = Address(IDC_WIZ6_IP_INDIRIZZO);
    CIPAddressCtrl* mask = Address(IDC_WIZ6_IP_SUBNET_MASK);
    std::uint32_t value = 0;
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
    WIZARD_NETWORK& network = m_pSheet->m_answers.m_network;
    network.m_strIPAddress = GetAddressText(address);
    network.m_strSubnetMask = GetAddressText(mask);
    network.m_strGateway = GetAddressText(Address(IDC_WIZ6_IP_GATEWAY));
    network.m_strDNS = GetAddressText(Address(IDC_WIZ6_IP_DNS));
    GoToPage(PAGE_STEP6_7);
}

void CWizardIPBufferConfigurazioneReteStep6::OnWizardBack() {
    GoToPage(m_pSheet->GetConnectionKind() != CONN_LAN ? PAGE_STEP4 : PAGE_STEP5);
}
