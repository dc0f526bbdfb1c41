#pragma once
#include "wizard/DialogBase.h"

#include <QIcon>

class QProgressBar;

// The progress window of the device operations controller. Its window
// exists from Show until Close; it is shown only while m_bVisible is set.
class CDlgAttesa : public CDialogBase {
    Q_OBJECT
public:
    CDlgAttesa();

    // Opens the window when it is not open (owner as parent), centres it on
    // the screen's work area, top-most, shown or hidden by m_bVisible.
    void Show(QWidget* pOwner);
    // Progress range 0..nUpper (a 16-bit value), step 1.
    void SetRange(int nUpper);
    int GetRangeUpper() const;
    void SetPos(int nPos);
    // The remaining-time text of the controller.
    void SetLabel(const QString& text);
    // The operation has ended: the window goes; the next Show opens it anew.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    void OnInitDialog() override;

    QWidget* m_pOwner = nullptr;
    bool m_bVisible = true;

signals:
    // The Cancel button: the owner cancels its operation.
    void CancelPressed();

private:
    QProgressBar* m_pProgress;
    QIcon m_hIcon;
    bool m_bOpen = false;
};
