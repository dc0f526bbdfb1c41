/*
 * Follows a download from its start to the next wizard page. StartPoll remembers the controller's
 * request number and runs a timer; OnPollTimer waits for that request to end, frees the sheet and
 * picks the page by the result. A derived page must set m_pController before it starts a poll, as
 * this class only uses and releases it.
 */
#include "wizard/pages/DeviceSelectionPage.h"

#include "app/Timing.h"
#include "devops/WinEtherCfgDlg.h"
#include "resources/Resource.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

CDeviceSelectionPage::CDeviceSelectionPage(int nTemplateId, int nPageIndex)
    : CWizardPage(nTemplateId), m_nPageIndex(nPageIndex) {
    connect(&m_pollTimer, &QTimer::timeout, this, &CDeviceSelectionPage::OnPollTimer);
}

CDeviceSelectionPage::~CDeviceSelectionPage() {
    m_pollTimer.stop();
    m_pController.reset();
}

void CDeviceSelectionPage::EndSheetBusy() {
    m_pSheet->EndBusy();
}

// nRequestBefore is the controller's last request number, read before the download was asked for;
// an unchanged number means that no request was made.
void CDeviceSelectionPage::StartPoll(unsigned nRequestBefore) {
    const unsigned nRequest = m_pController->GetLastRequest();
    if (nRequest == nRequestBefore) {
        StopPoll(); // nothing started: nothing to wait for
        return;
    }
    m_nAwaitedRequest = nRequest;
    m_pollTimer.start(TimingMs(TIMING_DEVICE_POLL_MS));
}

void CDeviceSelectionPage::StopPoll() {
    m_pollTimer.stop();
    m_nAwaitedRequest = 0;
    EndTry();
}

void CDeviceSelectionPage::BeginTry(const char* key, const std::vector<std::string>& values) {
    m_bTrying = true;
    ShowTryLine(key, values);
    EnableDlgItem(m_pSheet, IDCANCEL, true);
}

void CDeviceSelectionPage::EndTry() {
    m_bTrying = false;
    ShowTryLine(nullptr, {});
}

bool CDeviceSelectionPage::OnQueryCancel() {
    // A refusal by the base page ends here, so a try under way goes on untouched.
    if (!CWizardPage::OnQueryCancel())
        return false;
    if (m_bTrying) {
        // The sheet closes now: the check's waits and the download end with it.
        StopPoll();
        m_pController->Cancel();
        m_pController->CancelTransfers();
    }
    return true;
}

void CDeviceSelectionPage::OnPollTimer() {
    if (!HasEnded(m_nAwaitedRequest) || m_pSheet->GetActiveIndex() != m_nPageIndex)
        return;
    // The result is copied and the poll stopped before anything else, so that no further timeout
    // can take this route a second time.
    const TRANSFER_RESULT result = m_lastResult;
    StopPoll();
    m_pController->SetWaitVisible(true);
    m_pSheet->EndBusy();
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    if (result.IsAccessRefused()) {
        GoToPage(PAGE_STEP3);
    } else {
        m_pController->ReportRetrievalFault(result);
        GoToPage(PAGE_STEP4);
    }
}
