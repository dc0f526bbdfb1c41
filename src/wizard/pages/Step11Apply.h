#pragma once
#include "devops/TransferNotifyTarget.h"
#include "wizard/WizardPage.h"

#include <QTimer>
#include <string>

class QProgressBar;

// Step11: writes the answers into the working copy, uploads it and follows
// the device's restart on a 144-tick clock. A device without a usable
// address first gets the chosen one by its MAC address, and its
// configuration is fetched again from there before the upload.
class CWizardIPBufferSalvataggioImpostazioniStep11 : public CWizardPage,
                                                     public CTransferNotifyTarget {
    Q_OBJECT
public:
    // Ticks of the clock; the first step shows done after tick 55.
    static constexpr int CLOCK_TICKS = 144;
    static constexpr int FIRST_STEP_TICK = 55;

    CWizardIPBufferSalvataggioImpostazioniStep11();

    void OnInitDialog() override;
    void EnterPage() override { StartApply(); }
    void LoadTexts() override;
    void OnWizardBack() override;

    void StartApply();
    void RunApply();
    // Writes the answers into the working copy; false when it could not be
    // saved (the copy on disk is then the unedited one).
    bool BuildFinalConfig();
    void ApplyFailed(int nReason);
    // Stops the page's timers: nothing more happens until StartApply (for a
    // preview of the page that must not reach a device).
    void StopClock() { StopTimers(); }
    // Acts on the end of the fetch and the upload this page started only.
    void TransferEnded(const TRANSFER_RESULT& result) override;

    std::string m_strAccessPassword;

private:
    enum class STAGE { Idle, Assigning, Restarting, Fetching, Sending, Done, Failed };

    void OnTimer(int nId);
    void OnClockTick();
    // Builds the final configuration and starts its upload; failures of
    // either are reported as failures to send.
    void SendFinalConfig();
    void ShowDone();
    void StopTimers();

    QProgressBar* m_pProgress = nullptr;
    QTimer m_tClock, m_tStart, m_tRestart, m_tSend;
    STAGE m_nStage = STAGE::Idle;
    unsigned m_nFetchRequest = 0; // download from the new address under way
    bool m_bSendDue = false;      // timer 5 fired while that download ran
    unsigned m_nUploadRequest = 0;
    bool m_bClockEnded = false; // the clock reached its end before the upload did
};
