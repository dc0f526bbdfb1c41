#include "wizard/pages/Step2bDeviceAddress.h"

#include "app/Timing.h"
#include "controls/IPAddressCtrl.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

CWizardIPBufferStepSelezionaIndirizzoIPStep2b::CWizardIPBufferStepSelezionaIndirizzoIPStep2b()
    : CDeviceSelectionPage(IDD_WIZ2B_SELEZIONA_INDIRIZZO_IP, PAGE_STEP2B) {}

void CWizardIPBufferStepSelezionaIndirizzoIPStep2b::OnInitDialog() {
    EnterPage();
    // A later initialisation keeps the existing controller and only attaches this page to it
    // again.
    if (!m_pController)
        m_pController = std::make_unique<CWinEtherCfgDlg>();
    m_pController->AttachOwner(this, false);
}

void CWizardIPBufferStepSelezionaIndirizzoIPStep2b::EnterPage() {
    ReinitIfMarked();
    LoadTexts();
    m_pSheet->m_bDefaultConfig = false;
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

void CWizardIPBufferStepSelezionaIndirizzoIPStep2b::LoadTexts() {
    SetHeaderTexts(IDS_WIZ2_INTESTAZIONE_TITOLO, IDS_WIZ2B_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ2B_LBL_INDIRIZZO, IDS_WIZ2B_LBL_INDIRIZZOIP);
}

void CWizardIPBufferStepSelezionaIndirizzoIPStep2b::OnWizardNext() {
    // Nothing new while a check or download of this page runs.
    if (m_pController->IsOperationRunning() || m_pController->IsBusy() || IsPolling())
        return;
    auto* address = GetDlgItemAs<CIPAddressCtrl>(IDC_WIZ2B_IP_INDIRIZZO);
    uint32_t dwAddress = 0;
    if (address->GetAddress(dwAddress) != CIPAddressCtrl::FIELD_COUNT) {
        ShowMessageBox(this, LoadText(IDS_WIZ2B_LBL_MESSAGGIO_INSERISCI_INDIRIZZO_IP),
                       LoadText(IDS_WIZ2B_LBL_MESSAGGIO_TITOLO), MBX_OK | MBX_ICONWARNING);
        address->SetFieldFocus(-1);
        return;
    }
    m_pSheet->SetWizardButtons(0);
    m_pSheet->PrepareLaterPagesFor(PAGE_STEP2B, nullptr, dwAddress);
    m_pController->SetWaitVisible(false);
    m_pSheet->BeginBusy();
    // The check and the download: the user may leave meanwhile.
    const std::string text = FormatIpAddress(HostToNetworkAddress(dwAddress));
    BeginTry(IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE,
             {text, WholeSeconds(TIMING_CONNECT_TEST_MS + CWinEtherCfgDlg::LongestSilenceMs())});
    const unsigned nBefore = m_pController->GetLastRequest();
    if (m_pController->RetrieveByAddress(dwAddress)) {
        StartPoll(nBefore);
        return;
    }
    EndTry();
    m_pSheet->EndBusy();
    ShowMessageBox(this, LoadText(IDS_WIZ2B_LBL_MESSAGGIO_DISPOSITIVO_ASSENTE),
                   LoadText(IDS_WIZ2B_LBL_MESSAGGIO_TITOLO), MBX_OK | MBX_ICONWARNING);
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    m_pController->SetWaitVisible(true);
}

void CWizardIPBufferStepSelezionaIndirizzoIPStep2b::OnWizardBack() {
    // The poll stops before the page changes, so a late result cannot move the wizard on from
    // Step1.
    StopPoll();
    GoToPage(PAGE_STEP1);
}
