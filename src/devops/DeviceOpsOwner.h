#pragma once
// What a page offers the device operations controller that reports to it: the
// device list it fills (Step2a only), the busy layout, the sheet's busy end
// and the two flags that the end of a download sets.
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

    // Written by the controller when a download ends.
    bool m_bRetrievalDone = false;
    bool m_bPasswordRequired = false;
};
