#pragma once
#include "devops/DeviceListItem.h"
#include "wizard/pages/ColumnWidths.h"
#include "wizard/pages/DeviceSelectionPage.h"

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QVector>
#include <array>
#include <memory>

class CNodrix;
class QAction;
class QHelpEvent;
class QTreeWidget;
class QTreeWidgetItem;

// Step2a: the devices found on the LAN, in a list. The first scan starts by
// itself shortly after the first display; Next checks the chosen device and
// downloads its configuration, then the poll moves on to Step3 or Step4.
class CWizardIPBufferStepSelezionaDispositivoStep2a : public CDeviceSelectionPage {
    Q_OBJECT
public:
    CWizardIPBufferStepSelezionaDispositivoStep2a();
    ~CWizardIPBufferStepSelezionaDispositivoStep2a() override;

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;

    // CDeviceOpsOwner
    QTreeWidget* GetDeviceList() const override { return m_pList; }
    QIcon GetRowImage(int nImage) const override;
    void SetBusyLayout(bool bBusy) override;

    // The chosen row's transfer object, as read on the last Next.
    CNodrix* GetSelectedDevice() const { return m_pSelectedDevice.get(); }
    // The first scan is still to come.
    bool IsFirstScanPending() const { return m_scanTimer.isActive(); }
    // For tools that show the page without a network: no first scan.
    void SkipFirstScan() {
        m_bNoFirstScan = true;
        m_scanTimer.stop();
    }

    int m_nSelIndex = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnScanTimer();
    void StartFirstScanTimer();
    void OnSearch();
    void SelectRow(int nRow);
    // Measures each column's widest text (and its header), then spreads them.
    void FitColumns();
    // The columns fill the list's width (ColumnWidths.h), as measured last;
    // a heading short of room goes on two lines.
    void SpreadColumns();
    // The width a column needs to show the heading text whole.
    int HeadingWidth(int nColumn, const QString& text) const;
    // The whole text of a cell cut for room, as a tooltip; false elsewhere.
    bool ShowCutText(const QHelpEvent* event);
    // The selected row's address and MAC, as text, to the clipboard.
    void CopySelectedRow();
    // The page's own busy indicator, for Next's attempts and download (the
    // wait window stays hidden then).
    void ShowDeviceBusy(bool bBusy);
    // A scan, check or download runs: input that would start another waits.
    bool IsOperationRunning() const;

    QVector<QPixmap> m_images;
    std::shared_ptr<CNodrix> m_pSelectedDevice;
    QTreeWidget* m_pList = nullptr;
    QAction* m_pCopyAction = nullptr;
    bool m_bColumnsStale = true;
    std::array<COLUMN_NEED, DEVICE_COLUMN_COUNT> m_columnNeeds{};
    // The headings as the language gives them, on one line.
    std::array<QString, DEVICE_COLUMN_COUNT> m_headings;
    QTimer m_scanTimer;
    bool m_bFirstScanDone = false;
    bool m_bNoFirstScan = false;
};
