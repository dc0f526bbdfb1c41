#include "wizard/pages/Step9Dns.h"

#include "controls/IPAddressCtrl.h"
#include "resources/LanguageKeys.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/AddressFields.h"

CWizardIPBufferImpostazioneDNSStep9::CWizardIPBufferImpostazioneDNSStep9()
    : CWizardPage(IDD_WIZ9_IMPOSTAZIONE_DNS) {
    m_bReinit = true;
}

void CWizardIPBufferImpostazioneDNSStep9::EnterPage() {
    if (ReinitIfMarked())
        return;
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (m_bRefill) {
        m_bRefill = false;
        auto* primary = GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_PRIMARIO);
        if (m_pSheet->GetAlarmMode() == 1) {
            std::string dns;
            HostNetworkForDevice(m_pSheet->GetSelectedDevice(), m_hostNetwork).GetNameServer(dns);
            SetAddressText(primary, dns);
        } else {
            primary->ClearAddress();
        }
    }
    LoadTexts();
}

void CWizardIPBufferImpostazioneDNSStep9::LoadTexts() {
    SetHeaderTexts(IDS_WIZ9_INTESTAZIONE_TITOLO, IDS_WIZ9_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ9_LBL_DNS_PRIMARIO, IDS_WIZ9_LBL_DNS_PRIMARIO);
    SetItemText(IDC_WIZ9_LBL_DNS_SECONDARIO, IDS_WIZ9_LBL_DNS_SECONDARIO);
}

void CWizardIPBufferImpostazioneDNSStep9::OnWizardNext() {
    auto* primary = GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_PRIMARIO);
    std::uint32_t value = 0;
    if (primary->GetAddress(value) < CIPAddressCtrl::FIELD_COUNT) {
        ShowWarning(IDS_WIZ9_LBL_INSERIRE_VALORE_DNS_PRIMARIO, IDS_WIZ9_LBL_ATTENZIONE);
        primary->SetFieldFocus(-1);
        return;
    }
    m_strPrimaryDNS = GetAddressText(primary);
    m_strSecondaryDNS = GetAddressText(GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_SECONDARIO));
    m_bDnsConfirmed = true;
    GoToPage(PAGE_STEP10);
}

void CWizardIPBufferImpostazioneDNSStep9::OnWizardBack() {
    m_bDnsConfirmed = false;
    GoToPage(PAGE_STEP8);
}
