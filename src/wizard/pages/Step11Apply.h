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
// the device's restart. A device without a usable address first gets the
// chosen one by its MAC address, and once it answers there its configuration
// is fetched again before the upload. Each step is shown done when it really
// ends, and a line says what the page is doing or waiting for, with its
// longest wait. Once the device answers at its final address the
// configuration is read back and the keys the answers set are compared: the
// procedure ends with that outcome, whatever the 144-tick clock shows.
class CWizardIPBufferSalvataggioImpostazioniStep11 : public CWizardPage,
                                                     public CTransferNotifyTarget {
    Q_OBJECT
public:
    // Ticks of the clock, one a second.
    static constexpr int CLOCK_TICKS = 144;

    // How the procedure ended once the upload was accepted.
    enum class OUTCOME {
        Verified,    // read back, every answer as sent
        Incomplete,  // read back as sent, but answers without a line were not sent
        Differs,     // read back with other values
        OldPassword, // the read-back with the new password was refused
        Refused,     // the read-back was refused
        NoAnswer,    // silent at its final address
    };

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
    // reason: the device's own words, when it gave any.
    void ApplyFailed(int nReason, const std::string& reason = std::string());
    // Stops the page's timers: nothing more happens until StartApply (for a
    // preview of the page that must not reach a device).
    void StopClock() { StopTimers(); }
    // Acts on the end of the fetch and the upload this page started only.
    void TransferEnded(const TRANSFER_RESULT& result) override;
    // The end of the procedure as the page shows it; detail: the names the
    // line gives (differing or unsent answers).
    void ShowOutcome(OUTCOME nOutcome, const std::string& detail = std::string());
    // The button offered after no answer: one more discovery and read-back.
    void LookAgain();
    // The line of what the page does now, from a template and its values;
    // none: no line.
    void ShowActivity(const char* key, const std::vector<std::string>& values);

    std::string m_strAccessPassword;

private:
    enum class STAGE {
        Idle,
        Assigning,
        Addressed, // waiting for the device at its new address
        Fetching,
        Sending,
        Rebooting,
        Verifying,
        Searching,
        Done,
        Failed
    };

    void OnTimer(int nId);
    void OnClockTick();
    void PollAddress();
    void StartFetch();
    // Builds the final configuration and starts its upload; failures of
    // either are reported as failures to send.
    void SendFinalConfig();
    // The upload succeeded: the device restarts with its new file.
    void OnUploadDone();
    void PollRestart();
    void StartVerification(const DEVICE_RECORD& record);
    void OnVerificationDone(int32_t nCode);
    void ShowVerification(const QString& text);
    void DropVerification();
    // The device's record at the address and mask the answers give it.
    DEVICE_RECORD FinalRecord() const;
    // The device's record at the address given to it by its MAC address.
    DEVICE_RECORD AssignedRecord() const;
    void StopTimers();

    QProgressBar* m_pProgress = nullptr;
    QTimer m_tClock, m_tStart, m_tPoll;
    QElapsedTimer m_waitTime; // since the current wait for the device began
    STAGE m_nStage = STAGE::Idle;
    unsigned m_nFetchRequest = 0; // download from the new address under way
    unsigned m_nUploadRequest = 0;
    // The keys the answers set with their values in the final configuration
    // (none: the file has no such line).
    std::vector<std::pair<std::string, std::optional<std::string>>> m_expected;
    // The answers that found no line in the file sent, as file keys.
    std::vector<std::string> m_missing;
    // The device is to take a password other than the one it was reached with.
    bool m_bNewPassword = false;
    // Where the read-back asks.
    DEVICE_RECORD m_verifyRecord;
    std::shared_ptr<CNodrix> m_pVerify;
    std::shared_ptr<CQtTransferPoster> m_pVerifyPoster;
};
