#include "wizard/pages/Step2aDeviceList.h"

#include "app/Timing.h"
#include "devops/DeviceListItem.h"
#include "devops/WinEtherCfgDlg.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Column widths in hundredths of the list's client width.
constexpr int COLUMN_PERCENT[3] = {32, 29, 39};
const char* const COLUMN_KEYS[3] = {IDS_WIZ2_INTESTAZIONE_DISPOSITIVO,
                                    IDS_WIZ2_INTESTAZIONE_INDIRIZZO_IP,
                                    IDS_WIZ2_INTESTAZIONE_MAC_ADDRESS};

} // namespace

CWizardIPBufferStepSelezionaDispositivoStep2a::CWizardIPBufferStepSelezionaDispositivoStep2a()
    : CDeviceSelectionPage(IDD_WIZ2A_SELEZIONA_DISPOSITIVO, PAGE_STEP2A) {
    m_scanTimer.setSingleShot(true);
    connect(&m_scanTimer, &QTimer::timeout, this,
            &CWizardIPBufferStepSelezionaDispositivoStep2a::OnScanTimer);
}

// The rows (with their transfer objects) go with the list; the controller
// cancels its transfers first.
CWizardIPBufferStepSelezionaDispositivoStep2a::~CWizardIPBufferStepSelezionaDispositivoStep2a() {
    m_scanTimer.stop();
    m_pollTimer.stop();
    m_pController.reset();
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnInitDialog() {
    m_pList = GetDlgItemAs<QTreeWidget>(IDC_WIZ2_LST_DISPOSITIVI);
    EnterPage();
    if (!m_pController)
        m_pController = std::make_unique<CWinEtherCfgDlg>();
    m_images = LoadImageList(IDB_DEVICE_STATE, IDB_DEVICE_STATE_IMAGE_WIDTH, qRgb(255, 255, 255));
    if (!m_images.isEmpty())
        m_pList->setIconSize(m_images.front().size());
    m_pList->setColumnCount(3);
    // The client width: the list inside its border.
    const int w = m_pList->contentsRect().width();
    for (int c = 0; c < 3; ++c)
        m_pList->setColumnWidth(c, w * COLUMN_PERCENT[c] / 100);
    m_pList->header()->setStretchLastSection(false);
    m_pList->clear();
    m_pList->viewport()->installEventFilter(this);
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            m_nSelIndex = m_pList->indexOfTopLevelItem(current);
    });
    connect(GetDlgItemAs<QPushButton>(IDC_WIZ2_CMD_CERCA), &QPushButton::clicked, this,
            &CWizardIPBufferStepSelezionaDispositivoStep2a::OnSearch, Qt::UniqueConnection);
    StartFirstScanTimer();
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::StartFirstScanTimer() {
    if (!m_bFirstScanDone && !m_bNoFirstScan)
        m_scanTimer.start(TimingMs(TIMING_FIRST_SCAN_DELAY_MS));
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::EnterPage() {
    ReinitIfMarked();
    SetBusyLayout(false);
    m_lastResult = TRANSFER_RESULT();
    m_pSheet->m_bDefaultConfig = false;
    LoadTexts();
    // A user who left before the first scan finds it to come.
    StartFirstScanTimer();
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::LoadTexts() {
    SetHeaderTexts(IDS_WIZ2_INTESTAZIONE_TITOLO, IDS_WIZ2_INTESTAZIONE_DESCRIZIONE);
    SetItemText(IDC_WIZ2_CMD_CERCA, IDS_WIZ2_CMD_IP_BUFFER);
    QStringList headers;
    for (const char* key : COLUMN_KEYS)
        headers << LoadText(key);
    m_pList->setHeaderLabels(headers);
    // The list has no label of its own: the page's title names it.
    m_pList->setAccessibleName(LoadText(IDS_WIZ2_INTESTAZIONE_TITOLO));
}

QIcon CWizardIPBufferStepSelezionaDispositivoStep2a::GetRowImage(int nImage) const {
    return nImage >= 0 && nImage < m_images.size() ? QIcon(m_images[nImage]) : QIcon();
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::SelectRow(int nRow) {
    if (QTreeWidgetItem* row = m_pList->topLevelItem(nRow)) {
        m_pList->setCurrentItem(row);
        row->setSelected(true);
    }
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::SetBusyLayout(bool bBusy) {
    EnableDlgItem(this, IDC_WIZ2_CMD_CERCA, !bBusy);
    EnableDlgItem(m_pSheet, IDCANCEL, !bBusy);
    if (bBusy)
        m_pSheet->SetWizardButtons(0);
    else
        m_pSheet->SetWizardButtons(m_pList->topLevelItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT
                                                                    : PSWIZB_BACK);
    SelectRow(m_nSelIndex);
}

bool CWizardIPBufferStepSelezionaDispositivoStep2a::IsOperationRunning() const {
    return m_pController && (m_pController->IsOperationRunning() || m_pController->IsBusy());
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnScanTimer() {
    // The scan belongs to this page on screen.
    if (m_pSheet->GetActiveIndex() != PAGE_STEP2A)
        return;
    m_bFirstScanDone = true;
    m_pController->AttachOwner(this, false);
    m_pController->ScanDevices();
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnSearch() {
    if (IsOperationRunning())
        return;
    m_pSheet->SetWizardButtons(0);
    EnableDlgItem(m_pSheet, IDCANCEL, false);
    m_pController->AttachOwner(this, false);
    m_pController->SetWaitVisible(true);
    m_pList->clear();
    // The scan's end selects this row, the first.
    m_nSelIndex = 0;
    m_pController->ScanDevices();
}

bool CWizardIPBufferStepSelezionaDispositivoStep2a::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pList->viewport())
        return CWizardPage::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* row = m_pList->itemAt(mouse->position().toPoint());
    if (!row) {
        // A click into empty space keeps the row selected.
        SelectRow(m_nSelIndex);
        return true;
    }
    m_nSelIndex = m_pList->indexOfTopLevelItem(row);
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        SelectRow(m_nSelIndex);
        // Acts as Next, but never in the middle of another operation.
        if (!IsOperationRunning())
            OnWizardNext();
        return true;
    }
    return false;
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnWizardNext() {
    if (IsOperationRunning())
        return;
    // The device of the last Next is still held, so the same row is the same object.
    m_pSelectedDevice = CDeviceListItem::SelectedItemOf(m_pList);
    m_pSheet->PrepareLaterPagesFor(PAGE_STEP2A, m_pSelectedDevice, 0);
    m_pController->AttachOwner(this, false);
    m_pController->SetWaitVisible(false);
    m_pController->Cancel();
    m_pSheet->BeginBusy();
    StopPoll();
    const unsigned nBefore = m_pController->GetLastRequest();
    if (m_pController->ConnectSelected()) {
        m_pSheet->m_bDefaultConfig = true;
        m_pController->SetWaitVisible(true);
        EnableDlgItem(m_pSheet, IDCANCEL, true);
        GoToPage(PAGE_STEP4);
    } else {
        // Only a download that this Next started moves the wizard on.
        StartPoll(nBefore);
    }
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnWizardBack() {
    m_scanTimer.stop();
    StopPoll();
    GoToPage(PAGE_STEP1);
}
