#include "devops/WinEtherCfgDlg.h"

#include "app/ErrorText.h"
#include "app/Language.h"
#include "app/Timing.h"
#include "config/ConfigFile.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "config/HttpRequest.h"
#include "config/SendRules.h"
#include "config/TransferPosterQt.h"
#include "devops/DeviceListItem.h"
#include "devops/DeviceOpsOwner.h"
#include "devops/TransferNotifyTarget.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "discovery/QtEventPump.h"
#include "host/HostNetworkInfo.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/UiHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr int CONNECT_ATTEMPTS = 3;
constexpr int SCAN_SWEEPS = 3;
constexpr const char* NOT_A_CONFIGURATION_TEXT = "The device's answer is not a configuration file";
// During a list fill the interface runs at least this often (a stall a user
// notices starts at about 50 ms, and a loaded PC is slower than ours); the
// clock is looked at every so many rows.
constexpr qint64 FILL_PUMP_MS = 10;
constexpr std::size_t FILL_PUMP_CHECK_ROWS = 64;

uint64_t PhysicalAddressKey(const DEVICE_RECORD& record) {
    uint64_t key = 0;
    for (const uint8_t b : record.physicalAddress)
        key = (key << 8) | b;
    return key;
}

// The address of a row's device (network order); 0 without one.
uint32_t RowAddress(const QTreeWidgetItem* row) {
    const std::shared_ptr<CNodrix> item = CDeviceListItem::ItemOf(row);
    return item && item->m_pDevice ? item->m_pDevice->ipAddress : 0;
}

// Counts an operation that waits through the event loop, however it ends.
class COperationScope {
public:
    explicit COperationScope(int& nCount) : m_nCount(nCount) { ++m_nCount; }
    ~COperationScope() { --m_nCount; }
    COperationScope(const COperationScope&) = delete;
    COperationScope& operator=(const COperationScope&) = delete;

private:
    int& m_nCount;
};

// Whether the working copy that a download wrote is a configuration; the
// store sets anything else aside when it loads it.
bool WorkingCopyIsConfiguration(const std::string& path) {
    CConfigReadFile file;
    if (path.empty() || !file.Open(path))
        return false;
    std::string bytes;
    file.ReadAll(bytes);
    return HasVersionHeader(ConfigTextFromBytes(bytes.data(), bytes.size()));
}

} // namespace

CWinEtherCfgDlg::CWinEtherCfgDlg()
    : m_pRecords(std::make_unique<DeviceRecordTable>()),
      m_protocol(std::make_unique<CQtEventPump>()), m_hIcon(LoadIconResource(IDI_APP)) {
    setWindowIcon(m_hIcon);
    m_busyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_busyTimer, &QTimer::timeout, this, &CWinEtherCfgDlg::OnTimer);
    connect(&m_wait, &CDlgAttesa::CancelPressed, this, &CWinEtherCfgDlg::Cancel);
}

CWinEtherCfgDlg::~CWinEtherCfgDlg() {
    m_busyTimer.stop();
    CancelTransfers();
    m_wait.Close();
}

void CWinEtherCfgDlg::CancelTransfers() {
    // The running transfer last, so that none of ours starts when it ends.
    for (auto it = m_jobItems.rbegin(); it != m_jobItems.rend(); ++it)
        if (const std::shared_ptr<CNodrix> item = it->lock())
            item->CancelJob();
}

void CWinEtherCfgDlg::AttachOwner(CDeviceOpsOwner* pOwner, bool bShow) {
    m_pOwner = pOwner;
    QWidget* parent = pOwner ? pOwner->GetOwnerWidget() : nullptr;
    if (parent && parentWidget() != parent)
        setParent(parent);
    setVisible(bShow);
}

// Busy periods

void CWinEtherCfgDlg::StartWait(int nDurationMs) {
    m_nBusy = 1;
    m_nElapsed = 0;
    m_busyTimer.start(TimingMs(TIMING_BUSY_TICK_MS));
    m_wait.Show(window());
    m_wait.SetRange(nDurationMs);
    if (!m_pNotify && !m_bDirect && m_pOwner)
        m_pOwner->SetBusyLayout(true);
}

void CWinEtherCfgDlg::OnTimer() {
    const int nDuration = m_wait.GetRangeUpper();
    if (m_nElapsed % 1000 == 0) {
        const int nRemaining = std::max(0, (nDuration - m_nElapsed) / 1000);
        m_wait.SetLabel(QString::number(nRemaining) + QStringLiteral(" seconds remaining"));
    }
    if (m_nElapsed < nDuration) {
        m_nElapsed += 100;
        m_wait.SetPos(m_nElapsed);
    }
}

void CWinEtherCfgDlg::StopWait() {
    m_nBusy = 0;
    m_nElapsed = 0;
    m_nWaitKind = WAIT_NONE;
    m_busyTimer.stop();
    m_wait.Close();
}

void CWinEtherCfgDlg::Cancel() {
    StopWait();
    m_protocol.Cancel();
    m_bCancelled = true;
    if (m_pPause)
        m_pPause->quit();
}

int CWinEtherCfgDlg::LongestCheckMs() {
    return CONNECT_ATTEMPTS * (TIMING_CONNECT_TEST_MS + TIMING_CONNECT_PAUSE_MS);
}

int CWinEtherCfgDlg::LongestSilenceMs() {
    return TIMING_HTTP_CONNECT_MS + TIMING_HTTP_STALL_MS;
}

// Scan and device list

void CWinEtherCfgDlg::ScanDevices() {
    // Only one scan or check at a time: a handler running during the wait
    // must not start another on the same socket and table.
    if (IsOperationRunning())
        return;
    const COperationScope operation(m_nOperations);
    StartWait(TIMING_SCAN_WAIT_MS);
    m_nWaitKind = WAIT_SCAN;
    m_protocol.Cancel();

    int nSweeps = 0;
    int nFirst = 0;
    int rc = 0;
    bool bNoSocket = false;
    while (m_nBusy == 1 && nSweeps < SCAN_SWEEPS) {
        rc = m_protocol.Discover(*m_pRecords, m_nRecordCount);
        if (rc == -1) {
            StopWait();
            ShowWarning(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_INIT_RETE,
                        IDS_CWINETHERCFGDLG_TITOLO_MSG_ERRORE, MBX_ICONWARNING);
            bNoSocket = true;
            break;
        }
        if (nFirst == 0)
            nFirst = rc;
        ++nSweeps;
    }
    if (!bNoSocket) {
        if (m_nBusy == 1 && rc == 0)
            FillDeviceList();
        if (nFirst != 0) {
            // Where the request went, so that a device behind another port
            // or a cable without DHCP can be told apart from none at all.
            CLanguage language;
            const std::string reason = m_protocol.GetNoDeviceReason(language);
            QString text = LoadText(IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_BUFFER);
            if (!reason.empty())
                text += QLatin1Char('\n') + QString::fromStdString(reason);
            ShowMessageBox(this, text, LoadText(IDS_CWINETHERCFGDLG_TITOLO_MSG_ERRORE),
                           MBX_OK | MBX_ICONWARNING);
        }
        StopWait();
    }
    if (m_pOwner)
        m_pOwner->SetBusyLayout(false);
}

void CWinEtherCfgDlg::FillDeviceList() {
    QTreeWidget* list = m_pOwner ? m_pOwner->GetDeviceList() : nullptr;
    if (!list)
        return;
    // The interface runs during the fill: nothing may start a scan meanwhile.
    const COperationScope operation(m_nOperations);
    // A fill that a scan makes ends with it when the scan is cancelled meanwhile.
    const bool bInScan = m_nBusy == 1;
    QElapsedTimer sincePump;
    sincePump.start();

    const std::span<const DeviceRecordPtr> records(m_pRecords->data(), std::size_t(m_nRecordCount));
    // A record of a device that has a row takes over the row's object, and
    // the row goes (also when the device gets no row now).
    std::unordered_map<uint64_t, std::shared_ptr<CNodrix>> rowItems;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (std::shared_ptr<CNodrix> item = CDeviceListItem::ItemOf(list->topLevelItem(r));
            item && item->m_pDevice)
            rowItems.emplace(PhysicalAddressKey(*item->m_pDevice), std::move(item));
    std::unordered_map<const DEVICE_RECORD*, std::shared_ptr<CNodrix>> takenOver;
    std::unordered_set<const CNodrix*> replaced;
    for (const DeviceRecordPtr& record : records)
        if (record)
            if (const auto it = rowItems.find(PhysicalAddressKey(*record)); it != rowItems.end()) {
                replaced.insert(it->second.get());
                takenOver.emplace(record.get(), std::move(it->second));
                rowItems.erase(it);
            }
    const std::vector<DEVICE_LIST_ROW> rows = BuildDeviceList(records);
    const std::string password = CLanguage::LoadResString(IDS_RES_FACTORY_PASSWORD);
    const QIcon images[2] = {m_pOwner->GetRowImage(0), m_pOwner->GetRowImage(1)};

    // The row items are made first, with the interface running in between;
    // the list changes at the end, in one batch.
    std::vector<std::unique_ptr<QTreeWidgetItem>> made;
    made.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % FILL_PUMP_CHECK_ROWS == 0 && sincePump.elapsed() >= FILL_PUMP_MS) {
            QCoreApplication::processEvents();
            sincePump.restart();
            if (bInScan && m_nBusy != 1)
                return;
        }
        const auto it = takenOver.find(rows[i].record.get());
        try {
            const std::shared_ptr<CNodrix> item =
                it != takenOver.end() ? it->second : std::make_shared<CNodrix>(password);
            made.emplace_back(MakeRowItem(rows[i], item, password, images));
        } catch (const std::bad_alloc&) {
        }
    }

    const bool bSorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    QList<QTreeWidgetItem*> all = list->invisibleRootItem()->takeChildren();
    all.removeIf([&](QTreeWidgetItem* row) {
        if (!replaced.count(CDeviceListItem::ItemOf(row).get()))
            return false;
        delete row;
        return true;
    });
    // Rows that stay (the list was not emptied) keep their place; a new row
    // goes behind those of equal address, as adding it alone would.
    const bool bMerge = !all.isEmpty();
    all.reserve(all.size() + qsizetype(made.size()));
    for (auto& row : made)
        all.append(row.release());
    if (bMerge)
        std::stable_sort(all.begin(), all.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return IsRowAddressBefore(RowAddress(a), RowAddress(b));
        });
    list->addTopLevelItems(all);
    // The header's sort column then orders the list, as the user chose it.
    list->setSortingEnabled(bSorted);
    // Shown before whatever the caller does next.
    QCoreApplication::processEvents();
}

CDeviceListItem* CWinEtherCfgDlg::MakeRowItem(const DEVICE_LIST_ROW& row,
                                              const std::shared_ptr<CNodrix>& item,
                                              const std::string& password,
                                              const QIcon (&images)[2]) {
    // A transfer object taken over talks as root with the factory password
    // again, as a new one.
    item->m_strUser = GetTransferUser();
    item->m_strPassword = password;
    item->m_pDevice = row.record;
    auto* rowItem = new CDeviceListItem(item);
    const DEVICE_RECORD& record = *row.record;
    rowItem->setText(DEVICE_COLUMN_NAME, QString::fromStdString(row.name));
    rowItem->setText(DEVICE_COLUMN_IP, QString::fromStdString(row.ipText));
    rowItem->setText(DEVICE_COLUMN_MAC, QString::fromStdString(row.macText));
    rowItem->setText(DEVICE_COLUMN_MODEL, QString::fromStdString(GetModelName(record)));
    rowItem->setText(DEVICE_COLUMN_MASK, QString::fromStdString(FormatIpAddress(record.netMask)));
    rowItem->setText(DEVICE_COLUMN_INTERFACE, QString::fromStdString(record.receivedOn.strName));
    rowItem->setIcon(DEVICE_COLUMN_NAME, images[row.image]);
    rowItem->setData(DEVICE_COLUMN_NAME, DEVICE_IMAGE_ROLE, row.image);
    return rowItem;
}

void CWinEtherCfgDlg::AddDeviceRow(const DeviceRecordPtr& record, int nPosition) {
    QTreeWidget* list = m_pOwner ? m_pOwner->GetDeviceList() : nullptr;
    if (!list || !record)
        return;
    const bool bSorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    // A row of the same device is replaced; its transfer object goes on.
    std::shared_ptr<CNodrix> item;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const std::shared_ptr<CNodrix> rowItem = CDeviceListItem::ItemOf(list->topLevelItem(r));
        if (rowItem && rowItem->m_pDevice &&
            rowItem->m_pDevice->physicalAddress == record->physicalAddress) {
            item = rowItem;
            delete list->takeTopLevelItem(r);
            break;
        }
    }
    const std::optional<DEVICE_LIST_ROW> row =
        MakeDeviceRow(CountAddresses(std::span<const DeviceRecordPtr>(m_pRecords->data(),
                                                                      std::size_t(m_nRecordCount))),
                      record);
    if (row) {
        std::vector<uint32_t> addresses;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            addresses.push_back(RowAddress(list->topLevelItem(r)));
        std::size_t at = FindRowInsertPosition(addresses, record->ipAddress);
        if (at == addresses.size())
            at = std::min(addresses.size(), std::size_t(std::max(0, nPosition)));
        const std::string password = CLanguage::LoadResString(IDS_RES_FACTORY_PASSWORD);
        try {
            if (!item)
                item = std::make_shared<CNodrix>(password);
            const QIcon images[2] = {m_pOwner->GetRowImage(0), m_pOwner->GetRowImage(1)};
            list->insertTopLevelItem(int(at), MakeRowItem(*row, item, password, images));
        } catch (const std::bad_alloc&) {
        }
    }
    list->setSortingEnabled(bSorted);
}

bool CWinEtherCfgDlg::IsDuplicateAddress(uint32_t address) const {
    return ::IsDuplicateAddress(
        std::span<const DeviceRecordPtr>(m_pRecords->data(), std::size_t(m_nRecordCount)), address);
}

CNodrix* CWinEtherCfgDlg::GetSelectedItem() const {
    return CDeviceListItem::SelectedItemOf(m_pOwner ? m_pOwner->GetDeviceList() : nullptr).get();
}

// Connection and transfers

bool CWinEtherCfgDlg::IsReachable(const DEVICE_RECORD& record) {
    if (record.ipAddress == 0 || IsDuplicateAddress(record.ipAddress))
        return false;
    return m_protocol.TestConnect(record.ipAddress, GetReachabilityPort(record.modelCode));
}

bool CWinEtherCfgDlg::CheckConnection(const DEVICE_RECORD& record) {
    const COperationScope operation(m_nOperations);
    StartWait(TIMING_CHECK_WAIT_MS);
    m_nWaitKind = WAIT_CHECK;
    const bool bOk = IsReachable(record);
    StopWait();
    return bOk;
}

int CWinEtherCfgDlg::AssignAddress(uint32_t newAddress, uint32_t newMask, CNodrix* pItem,
                                   const std::string& password) {
    if (!pItem || !pItem->m_pDevice)
        return -1;
    ADDRESS_REQUEST payload{};
    payload.record.physicalAddress = pItem->m_pDevice->physicalAddress;
    payload.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
    payload.record.ipAddress = HostToNetworkAddress(newAddress);
    payload.record.netMask = HostToNetworkAddress(newMask);
    payload.password =
        password.empty() ? CLanguage::LoadResString(IDS_RES_FACTORY_PASSWORD) : password;
    // Out of the port where the device answered (every port when unknown);
    // believed only from the device.
    const DEVICE_RECORD device = *pItem->m_pDevice;
    return m_protocol.SetAddress(payload, device.receivedOn, [&](uint32_t sender) {
        return IsAddressConfirmation(device, payload.record.ipAddress, sender);
    });
}

unsigned CWinEtherCfgDlg::StartTransferJob(CNodrix* pItem, TransferJobKind kind) {
    const std::shared_ptr<CNodrix> item = pItem->shared_from_this();
    std::erase_if(m_jobItems, [](const std::weak_ptr<CNodrix>& w) { return w.expired(); });
    const bool bKnown =
        std::any_of(m_jobItems.begin(), m_jobItems.end(),
                    [&](const std::weak_ptr<CNodrix>& w) { return w.lock() == item; });
    if (!bKnown)
        m_jobItems.push_back(item);
    // The completion carries which request it ends.
    const unsigned nRequest = ++m_nLastRequest;
    auto poster = std::make_shared<CQtTransferPoster>(
        this, [this, nRequest, kind](unsigned, int32_t code, std::shared_ptr<CNodrix> done) {
            TRANSFER_RESULT result;
            result.nRequest = nRequest;
            result.nKind = kind;
            result.nCode = code;
            OnTransferDone(std::move(result), done.get());
        });
    item->StartJob(std::make_unique<CTransferJob>(kind, std::move(poster)));
    return nRequest;
}

void CWinEtherCfgDlg::StartDownload(CNodrix* pItem) {
    StartWait(TIMING_DOWNLOAD_WAIT_MS);
    m_nWaitKind = WAIT_DOWNLOAD;
    m_nDownloadRequest = StartTransferJob(pItem, JOB_DOWNLOAD);
}

int CWinEtherCfgDlg::RetrieveSelected() {
    CNodrix* pItem = GetSelectedItem();
    if (!pItem)
        return 0;
    return RetrieveConfiguration(pItem);
}

int CWinEtherCfgDlg::RetrieveConfiguration(CNodrix* pItem) {
    if (!pItem || !pItem->m_pDevice)
        return 0;
    const bool bOk = CheckConnection(*pItem->m_pDevice);
    if (bOk)
        StartDownload(pItem);
    return bOk ? 1 : 0;
}

int CWinEtherCfgDlg::RetrieveConfigurationDirect(CNodrix* pItem) {
    if (!pItem)
        return 0;
    m_bDirect = true;
    return RetrieveConfiguration(pItem);
}

bool CWinEtherCfgDlg::RetrieveByAddress(uint32_t address, const std::string& password) {
    CConfigStore().WriteDefault();
    // The previous manual object may still run a transfer: the queue keeps
    // it alive until that transfer has reported.
    m_pManualRecord = std::make_shared<DEVICE_RECORD>();
    m_pManualRecord->ipAddress = HostToNetworkAddress(address);
    m_pManualRecord->netMask = MakeNetworkAddress(255, 255, 255, 0);
    m_pManualRecord->modelCode = MODEL_PELLION;
    m_pManualItem = std::make_shared<CNodrix>();
    m_pManualItem->m_strUser = GetTransferUser();
    if (!password.empty())
        m_pManualItem->m_strPassword = password;
    m_pManualItem->m_pDevice = m_pManualRecord;

    bool bReachable;
    {
        const COperationScope operation(m_nOperations);
        bReachable = IsReachable(*m_pManualRecord);
    }
    if (!bReachable)
        return false;
    m_bDirect = true;
    StartDownload(m_pManualItem.get());
    return true;
}

int CWinEtherCfgDlg::UploadConfiguration(CNodrix* pItem, const std::string& path) {
    if (!pItem || !pItem->m_pDevice)
        return 0;
    if (!CheckConnection(*pItem->m_pDevice))
        return 0;
    pItem->m_strLocalFile = path;
    m_bDirect = true;
    StartTransferJob(pItem, JOB_UPLOAD);
    return 1;
}

std::optional<DEVICE_RECORD> CWinEtherCfgDlg::LocateDevice(const DEVICE_RECORD& device) {
    const COperationScope operation(m_nOperations);
    auto table = std::make_unique<DeviceRecordTable>();
    int nCount = 0;
    const auto find = [&device](const DeviceRecordTable& t, int n) -> const DEVICE_RECORD* {
        for (int i = 0; i < n; ++i)
            if (t[i] && t[i]->physicalAddress == device.physicalAddress)
                return t[i].get();
        return nullptr;
    };
    m_protocol.Discover(*table, nCount, [&find](const DeviceRecordTable& t, int n) {
        return find(t, n) != nullptr;
    });
    if (const DEVICE_RECORD* found = find(*table, nCount))
        return *found;
    return std::nullopt;
}

bool CWinEtherCfgDlg::IsOnHostSubnet(const std::string& ipText) const {
    return ::IsOnHostSubnet(ipText);
}

void CWinEtherCfgDlg::Pause(int nNominalMs) {
    QEventLoop loop;
    QTimer::singleShot(TimingMs(nNominalMs), &loop, &QEventLoop::quit);
    m_pPause = &loop;
    loop.exec();
    m_pPause = nullptr;
}

void CWinEtherCfgDlg::EndSheetBusy() {
    if (m_pOwner)
        m_pOwner->EndSheetBusy();
}

bool CWinEtherCfgDlg::ConnectSelected() {
    if (IsOperationRunning())
        return false;
    const COperationScope operation(m_nOperations);
    CNodrix* pItem = GetSelectedItem();
    DeleteTempConfig();
    if (!pItem || !pItem->m_pDevice) {
        EndSheetBusy();
        return false;
    }
    // The row may go while the pauses run the interface: keep its object.
    const std::shared_ptr<CNodrix> item = pItem->shared_from_this();
    const std::string ipText = FormatIpAddress(item->m_pDevice->ipAddress);
    if (ipText == "0.0.0.0") {
        EndSheetBusy();
        return true;
    }
    int rc = 0;
    m_bCancelled = false;
    for (int nAttempt = 0; nAttempt < CONNECT_ATTEMPTS && !m_bCancelled; ++nAttempt) {
        rc = RetrieveConfiguration(item.get());
        if (rc == 1 || m_bCancelled)
            break;
        Pause(TIMING_CONNECT_PAUSE_MS);
    }
    // Cancelled (the user leaves): nothing more is tried or told.
    if (m_bCancelled && rc != 1) {
        EndSheetBusy();
        return false;
    }
    const bool bPresent = RenameTempConfig();
    // Against the PC's address on the port where the device answered.
    const bool bSubnet = ::IsOnHostSubnet(*item->m_pDevice);
    if (rc == 1 && (bPresent || bSubnet))
        return false;
    if (bSubnet) {
        EndSheetBusy();
        if (m_pOwner)
            m_pOwner->SetBusyLayout(false);
        // Never tried, since more than one device answers there: say so,
        // rather than that the device may be switched off.
        ShowWarning(IsDuplicateAddress(item->m_pDevice->ipAddress)
                        ? IDS_CWINETHERCFGDLG_MSG_INDIRIZZO_DUPLICATO
                        : IDS_CWINETHERCFGDLG_MSG_ERRORE_NO_COLLEGAMENTO,
                    IDS_CWINETHERCFGDLG_MSG_TITOLO_ATTENZIONE, MBX_ICONERROR);
        return false;
    }
    CConfigStore().WriteDefault();
    EndSheetBusy();
    if (m_pOwner)
        m_pOwner->SetBusyLayout(false);
    ShowWarning(IDS_CWINETHERCFGDLG_MSG_IP_NON_VALIDO, IDS_CWINETHERCFGDLG_MSG_TITOLO_ATTENZIONE,
                MBX_ICONWARNING);
    return true;
}

void CWinEtherCfgDlg::OnTransferDone(TRANSFER_RESULT result, CNodrix* pItem) {
    // A completion that arrives while a scan or check of this controller
    // runs must not end that one's busy period; nor does an earlier download
    // end the wait for a later one.
    const bool bAwaited = result.nRequest == m_nDownloadRequest;
    if (bAwaited)
        m_nDownloadRequest = 0;
    if (bAwaited && m_nWaitKind != WAIT_SCAN && m_nWaitKind != WAIT_CHECK)
        StopWait();
    if (pItem)
        result.strError = pItem->GetError();
    if (result.nCode >= 100 && result.nCode < 600)
        result.nHttpStatus = result.nCode;
    if (result.IsAccessRefused()) {
        m_bDirect = false;
        CancelAllJobs();
    } else {
        if (result.IsDownload() && result.nCode == 0 && pItem &&
            !WorkingCopyIsConfiguration(pItem->m_strLocalFile))
            result.bNotAConfiguration = true;
        if (pItem)
            pItem->OnJobDone();
    }
    // Last, so that the queue is free for what they start next.
    if (m_pOwner)
        m_pOwner->TransferEnded(result);
    if (m_pNotify)
        m_pNotify->TransferEnded(result);
}

bool CWinEtherCfgDlg::ReportRetrievalFault(const TRANSFER_RESULT& result) {
    if (!result.IsDownload() || result.IsCancelled() || result.IsAccessRefused() ||
        (result.nCode == 0 && !result.bNotAConfiguration))
        return false;
    std::string reason;
    if (result.nCode == 0) {
        reason = NOT_A_CONFIGURATION_TEXT;
    } else {
        reason = GetErrorText(result.nCode);
        if (!result.strError.empty() && result.strError != reason)
            reason += "\n" + result.strError;
    }
    ShowMessageBox(this,
                   LoadText(IDS_CWINETHERCFGDLG_MSG_CONFIGURAZIONE_NON_LETTA) +
                       QStringLiteral("\n\n") + QString::fromStdString(reason),
                   LoadText(IDS_CWINETHERCFGDLG_MSG_TITOLO_ATTENZIONE), MBX_OK | MBX_ICONWARNING);
    return true;
}

void CWinEtherCfgDlg::ShowWarning(const char* textKey, const char* captionKey, unsigned nIcon) {
    ShowMessageBox(this, LoadText(textKey), LoadText(captionKey), MBX_OK | nIcon);
}
