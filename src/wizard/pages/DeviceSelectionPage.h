#pragma once
#include "devops/DeviceOpsOwner.h"
#include "wizard/WizardPage.h"

#include <QTimer>
#include <memory>

class CWinEtherCfgDlg;

// What the two device pages share: the controller that talks to the chosen
// device, and the poll that moves on once the download the page started has
// ended.
class CDeviceSelectionPage : public CWizardPage, public CDeviceOpsOwner {
    Q_OBJECT
public:
    CDeviceSelectionPage(int nTemplateId, int nPageIndex);
    // The controller cancels its transfers before the rows that hold their
    // objects go.
    ~CDeviceSelectionPage() override;

    // CDeviceOpsOwner
    QWidget* GetOwnerWidget() override { return this; }
    void EndSheetBusy() override;

    CWinEtherCfgDlg* GetController() const { return m_pController.get(); }
    bool IsPolling() const { return m_pollTimer.isActive(); }
    bool IsTrying() const { return m_bTrying; }
    // Leaving while a device is tried ends the try at once.
    bool OnQueryCancel() override;

protected:
    // Waits for the download the controller just started, if it started one.
    void StartPoll(unsigned nRequestBefore);
    void StopPoll();
    // A device is tried on Next: Cancel stays usable, and a line says what
    // is tried and for how long at most, until the poll or the try ends.
    void BeginTry(const char* key, const std::vector<std::string>& values);
    void EndTry();
    // Once the awaited download has ended, and only while this page is on
    // screen: the sheet is free again, and the route is Step3 when the device
    // wants its own password, else Step4 (after telling of a download that
    // brought no configuration).
    void OnPollTimer();

    std::unique_ptr<CWinEtherCfgDlg> m_pController;
    QTimer m_pollTimer;

private:
    int m_nPageIndex;
    unsigned m_nAwaitedRequest = 0;
    bool m_bTrying = false;
};
