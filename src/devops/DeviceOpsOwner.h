#pragma once
// What a page offers the device operations controller that reports to it: the
// device list it fills (Step2a only), the busy layout, the sheet's busy end
// and the end of the controller's transfers.
#include "devops/TransferResult.h"

#include <QIcon>

class QTreeWidget;
class QWidget;

class CDeviceOpsOwner {
public:
    virtual ~CDeviceOpsOwner() = default;

    // The page itself: parent of the controller's window.
    virtual QWidget* GetOwnerWidget() = 0;
    // The report list of the devices found; none on a page without one.
    virtual QTreeWidget* GetDeviceList() const { return nullptr; }
    // The image of a row (DEVICE_IMAGE_CROSS or DEVICE_IMAGE_TICK).
    virtual QIcon GetRowImage(int nImage) const {
        (void)nImage;
        return QIcon();
    }
    // Disables (true) or restores (false) the buttons around a scan or check.
    virtual void SetBusyLayout(bool bBusy) { (void)bBusy; }
    // The sheet's EndBusy.
    virtual void EndSheetBusy() {}

    // Told by the controller when one of its transfers ended.
    virtual void TransferEnded(const TRANSFER_RESULT& result) { m_lastResult = result; }
    // Whether request (a number the controller gave) has ended.
    bool HasEnded(unsigned nRequest) const {
        return nRequest != 0 && m_lastResult.nRequest == nRequest;
    }
    // The last download has ended / was refused for the password.
    bool IsRetrievalDone() const { return m_lastResult.IsDownload(); }
    bool IsPasswordRequired() const {
        return m_lastResult.IsDownload() && m_lastResult.IsAccessRefused();
    }

    // The end of the controller's last transfer; none at first.
    TRANSFER_RESULT m_lastResult;
};
