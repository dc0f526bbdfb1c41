#include "wizard/pages/Step2aDeviceList.h"

#include "app/Timing.h"
#include "devops/DeviceListItem.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceFormats.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Headers in the order of DeviceListColumn.
const char* const COLUMN_KEYS[DEVICE_COLUMN_COUNT] = {
    IDS_WIZ2_INTESTAZIONE_DISPOSITIVO, IDS_WIZ2_INTESTAZIONE_INDIRIZZO_IP,
    IDS_WIZ2_INTESTAZIONE_MAC_ADDRESS, IDS_WIZ2_INTESTAZIONE_MODELLO,
    IDS_WIZ2_INTESTAZIONE_MASCHERA,    IDS_WIZ2_INTESTAZIONE_INTERFACCIA};

// Room a column wants beyond its widest text, so that the text does not
// touch the next column.
constexpr int COLUMN_SLACK_PX = 6;
// Which columns give way first when the list is short of room (the lowest
// rank): the network details, then the name every row shares, then what
// tells the devices apart; the address, with its duplicate mark, last.
constexpr int COLUMN_RANKS[DEVICE_COLUMN_COUNT] = {1, 4, 3, 2, 0, 0};
// A column cut for room still shows a few characters.
constexpr int MIN_COLUMN_CHARS = 4;

// The heading on two lines, broken at the blank nearest its middle; as it is
// when it has none.
QString TwoLineHeading(const QString& text) {
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(2 * i - int(text.size())) <
                                                            std::abs(2 * best - int(text.size()))))
            best = i;
    if (best < 0)
        return text;
    QString broken = text;
    broken[best] = QLatin1Char('\n');
    return broken;
}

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
    // The list goes with the base class, and its model signals as it goes:
    // nothing may reach this page then.
    if (m_pList) {
        m_pList->disconnect(this);
        m_pList->model()->disconnect(this);
    }
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnInitDialog() {
    m_pList = GetDlgItemAs<QTreeWidget>(IDC_WIZ2_LST_DISPOSITIVI);
    EnterPage();
    if (!m_pController)
        m_pController = std::make_unique<CWinEtherCfgDlg>();
    m_images = LoadImageList(IDB_DEVICE_STATE, IDB_DEVICE_STATE_IMAGE_WIDTH, qRgb(255, 255, 255));
    // The state icons grow with a larger desktop font, as the rows do.
    if (const qreal scale = DesktopFontScale(); scale > 1.0)
        for (QPixmap& image : m_images)
            image = image.scaled((QSizeF(image.size()) * scale).toSize(), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    if (!m_images.isEmpty())
        m_pList->setIconSize(m_images.front().size());
    m_pList->setColumnCount(DEVICE_COLUMN_COUNT);
    m_pList->header()->setStretchLastSection(false);
    m_pList->clear();
    // Every column sorts; the list starts in ascending address order.
    m_pList->setSortingEnabled(true);
    m_pList->sortByColumn(DEVICE_COLUMN_IP, Qt::AscendingOrder);
    // The sorted column's heading makes room for the arrow.
    connect(m_pList->header(), &QHeaderView::sortIndicatorChanged, this,
            [this] { SpreadColumns(); });
    // The kept row is the chosen device, wherever a sort moves it.
    connect(m_pList->model(), &QAbstractItemModel::layoutChanged, this, [this] {
        if (QTreeWidgetItem* current = m_pList->currentItem())
            m_nSelIndex = m_pList->indexOfTopLevelItem(current);
    });
    const auto stale = [this] { m_bColumnsStale = true; };
    connect(m_pList->model(), &QAbstractItemModel::rowsInserted, this, stale);
    connect(m_pList->model(), &QAbstractItemModel::modelReset, this, stale);
    // Ctrl+C and the context menu copy the chosen row's addresses.
    m_pCopyAction = new QAction(m_pList);
    m_pCopyAction->setShortcut(QKeySequence::Copy);
    m_pCopyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_pCopyAction, &QAction::triggered, this,
            &CWizardIPBufferStepSelezionaDispositivoStep2a::CopySelectedRow);
    m_pList->addAction(m_pCopyAction);
    m_pList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Runs without an end while Next tries the device.
    if (auto* busy = GetDlgItemAs<QProgressBar>(IDC_WIZ2_PRG_OCCUPATO)) {
        busy->setRange(0, 0);
        busy->hide();
    }
    m_pList->viewport()->installEventFilter(this);
    m_pList->installEventFilter(this);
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
    for (int c = 0; c < DEVICE_COLUMN_COUNT; ++c)
        m_headings[c] = LoadText(COLUMN_KEYS[c]);
    m_pList->setHeaderLabels(QStringList(m_headings.begin(), m_headings.end()));
    // A header cut for room shows whole where the pointer rests on it.
    for (int c = 0; c < DEVICE_COLUMN_COUNT; ++c)
        m_pList->headerItem()->setToolTip(c, m_headings[c]);
    if (m_pCopyAction)
        m_pCopyAction->setText(LoadText(IDS_WIZ2_CMD_COPIA));
    if (QWidget* busy = GetDlgItem(IDC_WIZ2_PRG_OCCUPATO))
        busy->setAccessibleName(LoadText(IDS_DLG_ATTESA_TITOLO));
    FitColumns();
    // The list has no label of its own: the page's title names it.
    m_pList->setAccessibleName(LoadText(IDS_WIZ2_INTESTAZIONE_TITOLO));
    // What a screen reader says of a row besides its cells (by image index).
    m_pList->setProperty(
        DEVICE_STATE_TEXTS_PROPERTY,
        QStringList{LoadText(IDS_WIZ2_LBL_STATO_NON_PRONTO), LoadText(IDS_WIZ2_LBL_STATO_PRONTO)});
    m_pList->setProperty(DEVICE_ROW_TEXT_PROPERTY, LoadText(IDS_WIZ2_LBL_RIGA));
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

void CWizardIPBufferStepSelezionaDispositivoStep2a::FitColumns() {
    m_bColumnsStale = false;
    // Over every row (the view's own fit looks at about a thousand), so that
    // a duplicate mark far down is not cut either. Shaping thousands of texts
    // would stall the interface: the widest is found by its characters'
    // widths and only that one is measured whole.
    const QFontMetrics metrics(m_pList->font());
    int asciiAdvance[128];
    for (int ch = 0; ch < 128; ++ch)
        asciiAdvance[ch] = metrics.horizontalAdvance(QChar(ch));
    const auto estimate = [&](const QString& text) {
        int width = 0;
        for (const QChar ch : text) {
            if (ch.unicode() >= 128)
                return metrics.horizontalAdvance(text);
            width += asciiAdvance[ch.unicode()];
        }
        return width;
    };
    const int margin =
        2 * (m_pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pList) + 1);
    for (int c = 0; c < DEVICE_COLUMN_COUNT; ++c) {
        int widest = 0, widestRow = -1;
        QString widestText;
        for (int r = 0; r < m_pList->topLevelItemCount(); ++r) {
            const QString text = m_pList->topLevelItem(r)->text(c);
            if (const int width = estimate(text); width > widest) {
                widest = width;
                widestRow = r;
                widestText = text;
            }
        }
        int width = std::max(widest, metrics.horizontalAdvance(widestText)) + margin;
        if (c == DEVICE_COLUMN_NAME)
            width += m_pList->iconSize().width() + margin;
        // The view's own measure of that cell, margins and picture with it: a
        // narrower column ends the text in "...".
        if (widestRow >= 0)
            width = std::max(
                width, m_pList->sizeHintForIndex(m_pList->model()->index(widestRow, c)).width());
        m_columnNeeds[c] = {width + COLUMN_SLACK_PX, width, COLUMN_RANKS[c]};
    }
    SpreadColumns();
}

int CWizardIPBufferStepSelezionaDispositivoStep2a::HeadingWidth(int nColumn,
                                                                const QString& text) const {
    // As the style lays out a header's label: its margins, and on the sorted
    // section the arrow's room, half the height of a two-line header.
    const QHeaderView* header = m_pList->header();
    const QFontMetrics metrics(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int width = metrics.size(0, text).width() + 2 * margin;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == nColumn)
        width += (2 * metrics.lineSpacing() + 2 * margin) / 2 + 2 * margin;
    return width;
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::SpreadColumns() {
    if (m_columnNeeds[DEVICE_COLUMN_NAME].nNeeded == 0)
        return; // not measured yet
    const int minimum = std::max(m_pList->fontMetrics().averageCharWidth() * MIN_COLUMN_CHARS,
                                 m_pList->header()->minimumSectionSize());
    // Each heading wants its one line; short of room it may take two, and
    // rows give way before it is cut.
    std::vector<COLUMN_NEED> needs(m_columnNeeds.begin(), m_columnNeeds.end());
    std::array<QString, DEVICE_COLUMN_COUNT> twoLines;
    for (int c = 0; c < DEVICE_COLUMN_COUNT; ++c) {
        twoLines[c] = TwoLineHeading(m_headings[c]);
        needs[c].nWanted =
            std::max(needs[c].nWanted, HeadingWidth(c, m_headings[c]) + COLUMN_SLACK_PX);
        needs[c].nHeading = HeadingWidth(c, twoLines[c]);
    }
    const std::vector<int> widths = FitColumnWidths(needs, m_pList->viewport()->width(), minimum);
    QTreeWidgetItem* heading = m_pList->headerItem();
    for (int c = 0; c < DEVICE_COLUMN_COUNT; ++c) {
        m_pList->setColumnWidth(c, widths[c]);
        const QString& text =
            widths[c] >= HeadingWidth(c, m_headings[c]) ? m_headings[c] : twoLines[c];
        if (heading->text(c) != text)
            heading->setText(c, text);
    }
}

bool CWizardIPBufferStepSelezionaDispositivoStep2a::ShowCutText(const QHelpEvent* event) {
    const QModelIndex index = m_pList->indexAt(event->pos());
    const QTreeWidgetItem* row = m_pList->itemFromIndex(index);
    if (!row)
        return false;
    if (m_pList->columnWidth(index.column()) >= m_pList->sizeHintForIndex(index).width())
        return false;
    QToolTip::showText(event->globalPos(), row->text(index.column()), m_pList->viewport(),
                       m_pList->visualRect(index));
    return true;
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::CopySelectedRow() {
    const std::shared_ptr<CNodrix> item = CDeviceListItem::SelectedItemOf(m_pList);
    if (!item || !item->m_pDevice)
        return;
    // The address without the duplicate mark, and the MAC: what a technician
    // pastes into a note or a ticket.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(FormatIpAddress(item->m_pDevice->ipAddress)) + QLatin1Char('\t') +
        QString::fromStdString(FormatPhysicalAddress(*item->m_pDevice)));
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::ShowDeviceBusy(bool bBusy) {
    if (QWidget* busy = GetDlgItem(IDC_WIZ2_PRG_OCCUPATO))
        busy->setVisible(bBusy);
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::SetBusyLayout(bool bBusy) {
    if (!bBusy) {
        ShowDeviceBusy(false);
        if (m_bColumnsStale)
            FitColumns();
    }
    EnableDlgItem(this, IDC_WIZ2_CMD_CERCA, !bBusy);
    // The sheet's buttons are this page's only while it is on screen (the
    // password page's download has this page's controller too).
    if (m_pSheet->GetActiveIndex() != PAGE_STEP2A) {
        SelectRow(m_nSelIndex);
        return;
    }
    // While a device is tried the user may still leave.
    EnableDlgItem(m_pSheet, IDCANCEL, !bBusy || IsTrying());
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
    // The device chosen before stays chosen when it answers again, wherever
    // the new rows put it: Next must not take another one.
    const std::shared_ptr<CNodrix> chosen = CDeviceListItem::SelectedItemOf(m_pList);
    std::optional<std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE>> mac;
    if (chosen && chosen->m_pDevice)
        mac = chosen->m_pDevice->physicalAddress;
    m_pList->clear();
    // Else the scan's end selects this row, the first.
    m_nSelIndex = 0;
    m_pController->ScanDevices();
    for (int r = 0; mac && r < m_pList->topLevelItemCount(); ++r) {
        const std::shared_ptr<CNodrix> item = CDeviceListItem::ItemOf(m_pList->topLevelItem(r));
        if (item && item->m_pDevice && item->m_pDevice->physicalAddress == *mac) {
            m_nSelIndex = r;
            SelectRow(r);
            break;
        }
    }
}

bool CWizardIPBufferStepSelezionaDispositivoStep2a::eventFilter(QObject* watched, QEvent* event) {
    // The view would copy the current cell alone.
    if (watched == m_pList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopySelectedRow();
        return true;
    }
    if (watched != m_pList->viewport())
        return CWizardPage::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // The columns follow the list's width; a text cut for room shows whole
    // where the pointer rests on it.
    if (type == QEvent::Resize)
        SpreadColumns();
    if (type == QEvent::ToolTip)
        return ShowCutText(static_cast<QHelpEvent*>(event));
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
    ShowDeviceBusy(true);
    StopPoll();
    const uint32_t ip = m_pSelectedDevice && m_pSelectedDevice->m_pDevice
                            ? m_pSelectedDevice->m_pDevice->ipAddress
                            : 0;
    const std::string address = FormatIpAddress(ip);
    // A device without an address is not tried: nothing to tell.
    if (ip != 0)
        BeginTry(IDS_WIZ2_LBL_VERIFICA_DISPOSITIVO,
                 {address, WholeSeconds(CWinEtherCfgDlg::LongestCheckMs())});
    const unsigned nBefore = m_pController->GetLastRequest();
    if (m_pController->ConnectSelected()) {
        EndTry();
        ShowDeviceBusy(false);
        m_pSheet->m_bDefaultConfig = true;
        m_pController->SetWaitVisible(true);
        EnableDlgItem(m_pSheet, IDCANCEL, true);
        GoToPage(PAGE_STEP4);
    } else {
        // Only a download that this Next started moves the wizard on.
        StartPoll(nBefore);
        if (IsPolling())
            ShowTryLine(IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE,
                        {address, WholeSeconds(CWinEtherCfgDlg::LongestSilenceMs())});
    }
}

void CWizardIPBufferStepSelezionaDispositivoStep2a::OnWizardBack() {
    m_scanTimer.stop();
    StopPoll();
    GoToPage(PAGE_STEP1);
}
