#pragma once
#include "devops/DeviceOpsOwner.h"
#include "wizard/WizardPage.h"

#include <QTimer>
#include <cstdint>
#include <memory>

class CWinEtherCfgDlg;

// Step2b: the address of a device that is not on the LAN. Next checks the
// address and downloads the configuration, then the poll moves on to Step3
// or Step4.
class CWizardIPBufferStepSelezionaIndirizzoIPStep2b : public CWizardPage, public CDeviceOpsOwner {
    Q_OBJECT
public:
    CWizardIPBufferStepSelezionaIndirizzoIPStep2b();
    ~CWizardIPBufferStepSelezionaIndirizzoIPStep2b() override;

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // CDeviceOpsOwner
    QWidget* GetOwnerWidget() override { return this; }
    void EndSheetBusy() override;

    CWinEtherCfgDlg* GetController() const { return m_pController.get(); }
    bool IsPolling() const { return m_pollTimer.isActive(); }

    // The address the later pages were last prepared for (0 at first).
    uint32_t m_dwLastAddress = 0;

private:
    void OnPollTimer();

    std::unique_ptr<CWinEtherCfgDlg> m_pController;
    QTimer m_pollTimer;
};
