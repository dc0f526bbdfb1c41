#pragma once
#include "wizard/pages/DeviceSelectionPage.h"

#include <cstdint>

// Step2b: the address of a device that is not on the LAN. Next checks the
// address and downloads the configuration, then the poll moves on to Step3
// or Step4.
class CWizardIPBufferStepSelezionaIndirizzoIPStep2b : public CDeviceSelectionPage {
    Q_OBJECT
public:
    CWizardIPBufferStepSelezionaIndirizzoIPStep2b();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;
};
