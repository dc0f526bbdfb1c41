#include "wizard/pages/Step3Authentication.h"

#include "app/Timing.h"
#include "config/Nodrix.h"
#include "devops/DeviceOpsOwner.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QLineEdit>

CWizardIPBufferAutentificazioneStep3::CWizardIPBufferAutentificazioneStep3()
    : CWizardPage(IDD_WIZ3_AUTENTIFICAZIONE) {
    // The timer is not single-shot: it keeps firing until StopPoll, so each tick may simply return
    // when there is nothing to act on yet.
    connect(&m_pollTimer, &QTimer::timeout, this,
            &CWizardIPBufferAutentificazioneStep3::OnPollTimer);
}

void CWizardIPBufferAutentificazioneStep3::OnInitDialog() {
    connect(GetDlgItemAs<QLineEdit>(IDC_WIZ3_EDT_PASSWORD), &QLineEdit::textChanged, this,
            &CWizardIPBufferAutentificazioneStep3::UpdateButtons, Qt::UniqueConnection);
    EnterPage();
}

void CWizardIPBufferAutentificazioneStep3::EnterPage() {
    ReinitIfMarked();
    LoadTexts();
    // The password is typed anew on every visit.
    GetDlgItemAs<QLineEdit>(IDC_WIZ3_EDT_PASSWORD)->clear();
    // Set outright, because clearing a field that is already empty emits no textChanged and
    // UpdateButtons would not run.
    m_pSheet->SetWizardButtons(PSWIZB_BACK);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
}

void CWizardIPBufferAutentificazioneStep3::LoadTexts() {
    SetHeaderTexts(IDS_WIZ3_INTESTAZIONE_TITOLO, IDS_WIZ3_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ3_LBL_PASSWORD, IDS_WIZ3_LBL_PASSWORD);
}

void CWizardIPBufferAutentificazioneStep3::UpdateButtons() {
    auto* password = GetDlgItemAs<QLineEdit>(IDC_WIZ3_EDT_PASSWORD);
    m_pSheet->SetWizardButtons(
        !password->text().isEmpty() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK, password);
}

void CWizardIPBufferAutentificazioneStep3::OnWizardNext() {
    CWinEtherCfgDlg* controller = m_pSheet->GetDeviceController();
    CNodrix* device = m_pSheet->GetSelectedDevice();
    if (IsPolling() || !controller || !device || controller->IsOperationRunning() ||
        controller->IsBusy())
        return;
    m_strPassword = GetDlgItemAs<QLineEdit>(IDC_WIZ3_EDT_PASSWORD)->text().toStdString();
    if (m_strPassword.find('\'') != std::string::npos)
        return;
    controller->SetWaitVisible(false);
    device->m_strPassword = m_strPassword;
    // Nothing to press while the device is asked, on either path, but Cancel:
    // the line says what is tried and for how long at most.
    m_pSheet->SetWizardButtons(0);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    m_bTrying = true;
    ShowTryLine(IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE,
                {device->m_pDevice ? FormatIpAddress(device->m_pDevice->ipAddress) : "-",
                 WholeSeconds(TIMING_CONNECT_TEST_MS + CWinEtherCfgDlg::LongestSilenceMs())});
    const unsigned nBefore = controller->GetLastRequest();
    const int started = m_pSheet->GetConnectionKind() == CONN_KNOWN_ADDRESS
                            ? controller->RetrieveConfigurationDirect(device)
                            : controller->RetrieveConfiguration(device);
    if (!m_bTrying)
        return; // the user left meanwhile
    if (started && controller->GetLastRequest() != nBefore) {
        // Only the end of this download moves the page on.
        m_nAwaitedRequest = controller->GetLastRequest();
        m_pSheet->BeginBusy();
        m_pollTimer.start(TimingMs(TIMING_LOGIN_POLL_MS));
        return;
    }
    StopPoll();
    ShowMessageBox(this, LoadText(IDS_WIZ3_LBL_DISPOSITIVO_NON_RISPONDE),
                   LoadText(IDS_WIZ3_LBL_PASSWORD_ERRATA_TITOLO), MBX_OK | MBX_ICONWARNING);
    m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
}

void CWizardIPBufferAutentificazioneStep3::OnPollTimer() {
    CWinEtherCfgDlg* controller = m_pSheet->GetDeviceController();
    const CDeviceOpsOwner* owner = controller ? controller->GetOwner() : nullptr;
    // An end that comes while another page is active is left alone, and the timer goes on ticking.
    if (!owner || !owner->HasEnded(m_nAwaitedRequest) || m_pSheet->GetActiveIndex() != PAGE_STEP3)
        return;
    // Copied before anything else happens, so the decisions below rest on this one result even if
    // the owner's is reset.
    const TRANSFER_RESULT result = owner->m_lastResult;
    // Stopped before any message box opens; otherwise a tick during the box could handle the same
    // end twice.
    StopPoll();
    m_pSheet->EndBusy();
    if (result.IsAccessRefused()) {
        ShowMessageBox(this, LoadText(IDS_WIZ3_LBL_PASSWORD_ERRATA),
                       LoadText(IDS_WIZ3_LBL_PASSWORD_ERRATA_TITOLO), MBX_OK | MBX_ICONWARNING);
        UpdateButtons();
        EnableDlgItem(m_pSheet, IDCANCEL, true);
        auto* edit = GetDlgItemAs<QLineEdit>(IDC_WIZ3_EDT_PASSWORD);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // Only a refused password holds the user here. Any other fault is handed to the controller to
    // report, and Step4 opens all the same.
    controller->ReportRetrievalFault(result);
    GoToPage(PAGE_STEP4);
    controller->SetWaitVisible(true);
}

void CWizardIPBufferAutentificazioneStep3::StopPoll() {
    m_pollTimer.stop();
    m_nAwaitedRequest = 0;
    m_bTrying = false;
    ShowTryLine(nullptr, {});
}

bool CWizardIPBufferAutentificazioneStep3::OnQueryCancel() {
    if (!CWizardPage::OnQueryCancel())
        return false;
    if (m_bTrying) {
        // The sheet closes now: the check's wait and the download end with it.
        StopPoll();
        if (CWinEtherCfgDlg* controller = m_pSheet->GetDeviceController()) {
            controller->Cancel();
            controller->CancelTransfers();
        }
    }
    return true;
}

void CWizardIPBufferAutentificazioneStep3::OnWizardBack() {
    // Back is disabled while the password is tried; should it come anyway,
    // the attempt is dropped and nothing of it reaches the other pages.
    if (IsPolling()) {
        // Polling ends before the job is cancelled, so the cancelled job's end is not taken for an
        // answer to the password.
        StopPoll();
        if (CNodrix* device = m_pSheet->GetSelectedDevice())
            device->CancelJob();
        m_pSheet->EndBusy();
    }
    GoToPage(m_pSheet->GetConnectionKind() == CONN_KNOWN_ADDRESS ? PAGE_STEP2B : PAGE_STEP2A);
}
