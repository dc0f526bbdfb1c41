#pragma once
#include "wizard/WizardPage.h"

#include <QTimer>
#include <string>

// Step3: the device refused its factory password. The user types the access
// password; Next downloads the configuration with it, and the poll moves on
// to Step4 once the device has accepted it.
class CWizardIPBufferAutentificazioneStep3 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferAutentificazioneStep3();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;
    // Leaving while the password is tried ends the try at once.
    bool OnQueryCancel() override;

    bool IsPolling() const { return m_pollTimer.isActive(); }

    // The password as last read from the edit.
    std::string m_strPassword;

private:
    void UpdateButtons();
    void OnPollTimer();
    void StopPoll();

    QTimer m_pollTimer;
    unsigned m_nAwaitedRequest = 0;
    bool m_bTrying = false; // from Next until the try has ended
};
