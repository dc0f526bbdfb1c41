#include "wizard/pages/DeviceSelectionPage.h"

#include "devops/WinEtherCfgDlg.h"
#include "resources/Resource.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

CDeviceSelectionPage::CDeviceSelectionPage(int nTemplateId) : CWizardPage(nTemplateId) {
    connect(&m_pollTimer, &QTimer::timeout, this, &CDeviceSelectionPage::OnPollTimer);
}

CDeviceSelectionPage::~CDeviceSelectionPage() {
    m_pollTimer.stop();
    m_pController.reset();
}

void CDeviceSelectionPage::EndSheetBusy() {
    m_pSheet->EndBusy();
}

void CDeviceSelectionPage::OnPollTimer() {
    if (!m_bRetrievalDone)
        return;
    m_bRetrievalDone = false;
    m_pollTimer.stop();
    m_pController->SetWaitVisible(true);
    m_pSheet->EndBusy();
    EnableDlgItem(m_pSheet, IDCANCEL, true);
    if (m_bPasswordRequired) {
        GoToPage(PAGE_STEP3);
    } else {
        m_pController->ReportRetrievalFault();
        GoToPage(PAGE_STEP4);
    }
}
