/*
 * Collects the DNS servers and stores them in the network answers together with a flag that they
 * were confirmed. The primary address must be complete before the wizard moves on, while the
 * secondary is stored as it stands. The primary field is prepared once per alarm mode, so an
 * address typed earlier is still there when the page is entered again in the same mode.
 */
#include "wizard/pages/Step9Dns.h"

#include "controls/IPAddressCtrl.h"
#include "resources/LanguageKeys.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/pages/AddressFields.h"

CWizardIPBufferImpostazioneDNSStep9::CWizardIPBufferImpostazioneDNSStep9()
    : CWizardPage(IDD_WIZ9_IMPOSTAZIONE_DNS) {
    m_bReinit = true;
}

void CWizardIPBufferImpostazioneDNSStep9::OnInitDialog() {
    // Makes the following EnterPage see a new mode and prepare the primary field.
    m_nPreparedMode = -1;
    EnterPage();
}

void CWizardIPBufferImpostazioneDNSStep9::EnterPage() {
    if (ReinitIfMarked())
        return;
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Prepared again only for another alarm mode.
    if (m_nPreparedMode != m_pSheet->GetAlarmMode()) {
        m_nPreparedMode = m_pSheet->GetAlarmMode();
        auto* primary = GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_PRIMARIO);
        // The automatic mode proposes the name server of the PC's network that belongs to the
        // selected device. Other modes clear the field, so the user has to enter an address. The
        // secondary field is not touched in either case.
        if (m_nPreparedMode == ALARM_MAIL_AUTO) {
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
    // The result is the number of filled fields; fewer than FIELD_COUNT means an incomplete
    // address, and nothing is stored.
    if (primary->GetAddress(value) < CIPAddressCtrl::FIELD_COUNT) {
        ShowWarning(IDS_WIZ9_LBL_INSERIRE_VALORE_DNS_PRIMARIO, IDS_WIZ9_LBL_ATTENZIONE);
        primary->SetFieldFocus(-1);
        return;
    }
    WIZARD_NETWORK& network = m_pSheet->m_answers.m_network;
    network.m_strPrimaryDNS = GetAddressText(primary);
    network.m_strSecondaryDNS =
        GetAddressText(GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ9_IP_DNS_SECONDARIO));
    network.m_bDnsConfirmed = true;
    GoToPage(PAGE_STEP10);
}

void CWizardIPBufferImpostazioneDNSStep9::OnWizardBack() {
    // Going back withdraws the confirmation but leaves the stored addresses in place.
    m_pSheet->m_answers.m_network.m_bDnsConfirmed = false;
    GoToPage(PAGE_STEP8);
}
