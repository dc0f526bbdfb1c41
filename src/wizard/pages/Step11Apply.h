#pragma once
#include "devops/TransferNotifyTarget.h"
#include "wizard/WizardPage.h"

#include "discovery/DeviceRecord.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CNodrix;
class CQtTransferPoster;
class QProgressBar;

// Step11: writes the answers into the working copy, uploads it and follows
// the device's restart on a 144-tick clock. A device without a usable
// address first gets the chosen one by its MAC address, and its
// configuration is fetched again from there before the upload. Each step is
// shown done when it really ends: sending with the upload's own success,
// restarting once the device answers at its final address (or a warning that
// it did not come back). Once the procedure is shown completed, the
// configuration is read back from the device and the keys the answers set
// are compared, on one more line of the page.
class CWizardIPBufferSalvataggioImpostazioniStep11 : public CWizardPage,
                                                     public CTransferNotifyTarget {
    Q_OBJECT
public:
    // Ticks of the clock, one a second.
    static constexpr int CLOCK_TICKS = 144;

    CWizardIPBufferSalvataggioImpostazioniStep11();
    ~CWizardIPBufferSalvataggioImpostazioniStep11() override;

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
    // Restarting: after the address assignment; Rebooting: after the upload.
    enum class STAGE { Idle, Assigning, Restarting, Fetching, Sending, Rebooting, Done, Failed };

    void OnTimer(int nId);
    void OnClockTick();
    // Builds the final configuration and starts its upload; failures of
    // either are reported as failures to send.
    void SendFinalConfig();
    // The upload succeeded: the device restarts with its new file.
    void OnUploadDone();
    void PollRestart();
    void EndRestart(bool bBack);
    // The procedure ends once the clock has run out and the restart has ended.
    void ShowDoneWhenDue();
    void StartVerification();
    void OnVerificationDone(int32_t nCode);
    void ShowVerification(const QString& text);
    void DropVerification();
    // The device's record at the address and mask the answers give it.
    DEVICE_RECORD FinalRecord() const;
    void StopTimers();

    QProgressBar* m_pProgress = nullptr;
    QTimer m_tClock, m_tStart, m_tRestart, m_tSend, m_tPoll;
    QElapsedTimer m_restartTime; // since the upload was accepted
    STAGE m_nStage = STAGE::Idle;
    unsigned m_nFetchRequest = 0; // download from the new address under way
    bool m_bSendDue = false;      // timer 5 fired while that download ran
    unsigned m_nUploadRequest = 0;
    bool m_bClockEnded = false; // the clock reached its end before the upload did
    int m_nRestarted = -1;      // -1 not yet known, 1 back at its address, 0 silent
    // The keys the answers set with their values in the final configuration
    // (none: the file has no such line).
    std::vector<std::pair<std::string, std::optional<std::string>>> m_expected;
    std::shared_ptr<CNodrix> m_pVerify;
    std::shared_ptr<CQtTransferPoster> m_pVerifyPoster;
};
