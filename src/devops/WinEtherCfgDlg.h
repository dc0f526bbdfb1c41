#pragma once
// The device operations controller of a device page: scans the LAN and fills
// the page's device list, checks a device, gives it an address, starts the
// download or upload of its configuration and turns the end of a transfer
// into the page's flags. Each longer operation runs in a busy period with
// the wait window. A hidden window: it receives the busy ticks and the
// transfers' completions and parents the message boxes.
//
// Scans, checks and the pauses between checks wait through the Qt event
// loop, so the interface paints and the wait window's Cancel works. Handlers
// that run during such a wait must not delete the controller (a page that
// goes does so with deleteLater, which waits for the outer loop).
#include "config/Nodrix.h"
#include "devops/TransferResult.h"
#include "discovery/DeviceList.h"
#include "discovery/DeviceProtocol.h"
#include "discovery/DeviceRecord.h"
#include "wizard/dialogs/DlgAttesa.h"

#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDeviceListItem;
class CDeviceOpsOwner;
class CQtTransferPoster;
class CTransferNotifyTarget;
class QEventLoop;

class CWinEtherCfgDlg : public QWidget {
    Q_OBJECT
public:
    CWinEtherCfgDlg();
    // Cancels this controller's transfers first: their completions would
    // find no receiver.
    ~CWinEtherCfgDlg() override;

    // Creates the window (hidden unless bShow) as a child of the owner page
    // and reports to owner from now on.
    void AttachOwner(CDeviceOpsOwner* pOwner, bool bShow);
    // The apply page, told of failed transfers; none by default.
    void SetNotifyTarget(CTransferNotifyTarget* pNotify) { m_pNotify = pNotify; }
    // Whether the wait window appears in the busy periods that follow.
    void SetWaitVisible(bool bVisible) { m_wait.m_bVisible = bVisible; }

    // Three sweeps; the list shows the devices of the last one when it
    // succeeded. Tells the user when any sweep failed.
    void ScanDevices();
    // The rows of the record table, in one batch; the interface keeps running
    // while they are made. O(N log N) in the records and the rows there.
    void FillDeviceList();
    void AddDeviceRow(const DeviceRecordPtr& record, int nPosition);
    bool IsDuplicateAddress(uint32_t address) const;
    // The transfer object of the first selected row, or none.
    CNodrix* GetSelectedItem() const;

    void StartWait(int nDurationMs);
    void StopWait();
    // Ends the busy period and any network wait at once; a device check of
    // ConnectSelected makes no further attempt.
    void Cancel();
    // Cancels every transfer this controller started, queued or running.
    void CancelTransfers();

    bool IsReachable(const DEVICE_RECORD& record);
    bool CheckConnection(const DEVICE_RECORD& record);
    // Addresses in host order (first octet most significant). 0 when the
    // device confirmed, else its result code.
    int AssignAddress(uint32_t newAddress, uint32_t newMask, CNodrix* pItem,
                      const std::string& password);
    int RetrieveSelected();
    int RetrieveConfiguration(CNodrix* pItem);
    int RetrieveConfigurationDirect(CNodrix* pItem);
    // password: the device's own, when known; else the factory password.
    bool RetrieveByAddress(uint32_t address, const std::string& password = std::string());
    int UploadConfiguration(CNodrix* pItem, const std::string& path);
    bool IsOnHostSubnet(const std::string& ipText) const;
    // One discovery sweep, ended as soon as the device with this physical
    // address answers: its record, or none. The scan's table stays as it is.
    std::optional<DEVICE_RECORD> LocateDevice(const DEVICE_RECORD& device);
    // The device-list page's Next: true when the wizard goes on at once with
    // the default configuration; false while the download runs or after the
    // device did not answer.
    bool ConnectSelected();
    // The longest a device check of ConnectSelected takes (its attempts and
    // pauses), and the longest a transfer waits without an answer.
    static int LongestCheckMs();
    static int LongestSilenceMs();
    // The end of a transfer, told to the owner page and the notify target.
    void OnTransferDone(TRANSFER_RESULT result, CNodrix* pItem);
    // The number of the last transfer started (0 before any): the request a
    // page that just started one waits for.
    unsigned GetLastRequest() const { return m_nLastRequest; }

    // Before the pages go on after a download: a download that failed for a
    // reason other than the password, or brought no configuration, is told
    // with its error text (a cancelled one is not). True when it was told.
    bool ReportRetrievalFault(const TRANSFER_RESULT& result);

    // A scan or a device check (with its pauses) is running: the page
    // ignores input that would start another operation.
    bool IsOperationRunning() const { return m_nOperations > 0; }
    bool IsBusy() const { return m_nBusy != 0; }
    int GetElapsed() const { return m_nElapsed; }
    int GetRecordCount() const { return m_nRecordCount; }
    const DeviceRecordTable& GetRecordTable() const { return *m_pRecords; }
    CNodrix* GetManualItem() const { return m_pManualItem.get(); }
    CDlgAttesa& GetWaitDialog() { return m_wait; }
    CDeviceOpsOwner* GetOwner() const { return m_pOwner; }

    bool m_bDirect = false;

private:
    enum WaitKind { WAIT_NONE, WAIT_SCAN, WAIT_CHECK, WAIT_DOWNLOAD };

    void OnTimer();
    // The list row of a device's row texts, with its transfer object set up
    // for the device (images: cross and tick).
    static CDeviceListItem* MakeRowItem(const DEVICE_LIST_ROW& row,
                                        const std::shared_ptr<CNodrix>& item,
                                        const std::string& password, const QIcon (&images)[2]);
    void StartDownload(CNodrix* pItem);
    unsigned StartTransferJob(CNodrix* pItem, TransferJobKind kind);
    // A pause that keeps the interface running.
    void Pause(int nNominalMs);
    void EndSheetBusy();
    void ShowWarning(const char* textKey, const char* captionKey, unsigned nIcon);

    std::shared_ptr<CNodrix> m_pManualItem;
    DeviceRecordPtr m_pManualRecord;
    CDlgAttesa m_wait;
    std::unique_ptr<DeviceRecordTable> m_pRecords;
    int m_nRecordCount = 0;
    int m_nElapsed = 0;
    int m_nBusy = 0;
    CDeviceProtocol m_protocol;
    CDeviceOpsOwner* m_pOwner = nullptr;
    CTransferNotifyTarget* m_pNotify = nullptr;
    QIcon m_hIcon;

    QTimer m_busyTimer;
    WaitKind m_nWaitKind = WAIT_NONE;
    int m_nOperations = 0;
    // Every object this controller gave a job, so that it can cancel them.
    std::vector<std::weak_ptr<CNodrix>> m_jobItems;
    unsigned m_nLastRequest = 0;
    bool m_bCancelled = false;      // since the check of ConnectSelected began
    QEventLoop* m_pPause = nullptr; // the pause running, ended by Cancel
    // The download whose end closes the busy period; 0: none runs.
    unsigned m_nDownloadRequest = 0;
};
