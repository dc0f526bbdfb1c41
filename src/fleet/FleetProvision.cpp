#include "fleet/FleetProvision.h"

#include "app/ErrorText.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/Timing.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "config/HttpRequest.h"
#include "config/Nodrix.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"
#include "discovery/TimeoutSocket.h"
#include "fleet/FleetFiles.h"
#include "fleet/FleetScan.h"
#include "fleet/PlanAnswers.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <thread>

namespace {

// Indexed by the value of FleetStep, so the order here must follow the enum, and a new step needs
// its name at the same position.
constexpr const char* STEP_NAMES[] = {"scan",  "assign", "reach",   "download",
                                      "apply", "upload", "restart", "verify"};

// Pipelines alive at once: far more than the transfers, so that devices that
// wait for their restart hold none of them, yet a bounded number of threads.
constexpr std::size_t FLEET_MAX_PIPELINES = 1024;

// Open files: a transfer holds at most this many (the client's own, its
// connection, the device's file), a connection test three; a pipeline holds
// none otherwise. The rest of the program keeps what it needs beside them.
constexpr int FLEET_TRANSFER_DESCRIPTORS = 6;
constexpr int FLEET_TEST_DESCRIPTORS = 3; // the socket and its wait's wake-up pipe
constexpr int FLEET_RESERVED_DESCRIPTORS_MAX = 64;

// On a little-endian machine this lies in memory as FF FF FF 00, the order in which the mask goes
// over the network.
constexpr uint32_t DEFAULT_MASK = 0x00FFFFFFu; // 255.255.255.0, network order

std::string StoppedBeforeItBegan() {
    return GetLanguageText(IDS_FLT_FERMATO_PRIMA, "stopped before it began");
}

std::string CannotWrite(const std::string& path) {
    return GetLanguageText(IDS_FLT_NON_SCRIVIBILE_FILE, "cannot write %s", {path});
}

// Colons are not allowed in Windows file names, so "00:0A:1B:2C:3D:4E" becomes
// "00-0A-1B-2C-3D-4E".
std::string MacFileName(const std::string& mac) {
    std::string name = mac;
    std::replace(name.begin(), name.end(), ':', '-');
    return name;
}

} // namespace

const char* GetFleetStepName(int step) {
    return step >= 0 && step < FLEET_STEP_NONE ? STEP_NAMES[step] : "";
}

// The steady clock does not jump when the system time is set, so deadlines hold. Its values mean
// something only when compared with each other.
int64_t FleetNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// At most n units at once: transfers, or open files.
class CFleetProvision::CTransferSlots {
public:
    explicit CTransferSlots(int n) : m_nFree(std::max(1, n)) {}
    void Acquire(int units = 1) {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this, units] { return m_nFree >= units; });
        m_nFree -= units;
    }
    void Release(int units = 1) {
        {
            std::lock_guard lock(m_mutex);
            m_nFree += units;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nFree;
};

struct CFleetProvision::SCANNED {
    std::map<std::string, DeviceRecordPtr> devices;
    // The PC's addresses, and every device seen that keeps the address it
    // answered at: one outside the plan or a row that keeps its address (a
    // row that moves leaves its address free; two rows never plan one).
    ADDRESS_HOLDERS holders;
};

CFleetProvision::CFleetProvision(std::vector<PLAN_ROW> rows, const CFleetPasswords& passwords,
                                 FLEET_OPTIONS options)
    : m_rows(std::move(rows)), m_passwords(passwords), m_options(std::move(options)),
      m_pSlots(std::make_unique<CTransferSlots>(m_options.nParallel)),
      m_pDescriptors(std::make_unique<CTransferSlots>(std::numeric_limits<int>::max() / 2)) {
    m_reports.resize(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_reports[i].nRow = m_rows[i].nRow;
        m_reports[i].strMac = m_rows[i].MacText();
    }
    m_counts.nTotal = int(m_rows.size());
}

// Defined here because the unique_ptr needs the complete CTransferSlots to delete it, and the
// header only declares that class.
CFleetProvision::~CFleetProvision() = default;

// Stored without the lock that Notify takes, so set it before Run.
void CFleetProvision::SetProgressCallback(std::function<void(const FLEET_PROGRESS&)> callback) {
    m_progress = std::move(callback);
}

// True for an empty plan. A dry run returns before bVerified is set, so the rows it inspects count
// as not verified.
bool CFleetProvision::AllVerified() const {
    return std::all_of(m_reports.begin(), m_reports.end(),
                       [](const FLEET_DEVICE_REPORT& r) { return r.bVerified; });
}

bool CFleetProvision::Stopped() const {
    return (m_options.pCancel && m_options.pCancel->load()) || FleetNowMs() >= m_nDeadlineMs;
}

// With both pointers null it only publishes the counts. The callback runs under the lock, so a
// slow one holds up other pipelines that start or end.
void CFleetProvision::Notify(FLEET_DEVICE_REPORT* started, FLEET_DEVICE_REPORT* ended) {
    std::lock_guard lock(m_progressMutex);
    FLEET_PROGRESS& c = m_counts;
    if (started)
        ++c.nRunning;
    if (ended) {
        // Set under the lock: a finished report is read by others, never written.
        ended->bFinished = true;
        --c.nRunning;
        ++(ended->nFailedStep == FLEET_STEP_NONE ? c.nDone : c.nFailed);
    }
    if (m_progress)
        m_progress(c);
}

void CFleetProvision::Fail(FLEET_DEVICE_REPORT& report, FleetStep step, int32_t code,
                           const std::string& text) {
    report.nFailedStep = step;
    report.nCode = code;
    report.strError = text.empty() ? GetErrorText(code) : text;
}

int32_t CFleetProvision::WaitUntilReachable(uint32_t address, uint16_t port, int waitMs,
                                            bool stoppable) {
    const int64_t end = std::min(FleetNowMs() + TimingMs(waitMs), m_nDeadlineMs);
    for (;;) {
        int socketError = 0;
        if (TestConnect(address, port, socketError))
            return 0;
        if (socketError == SOCKET_ERROR_TOO_MANY_OPEN)
            return HTTP_ERR_OUT_OF_HANDLES;
        if ((stoppable && Stopped()) || FleetNowMs() >= end)
            return HTTP_ERR_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(TimingMs(TIMING_FLEET_POLL_MS)));
    }
}

uint64_t CFleetProvision::RowFingerprint(const PLAN_ROW& row) const {
    const FLEET_SECRET* secret = m_passwords.Find(row.MacText());
    return CFleetState::Fingerprint(row, secret ? secret->newPassword : std::nullopt);
}

bool CFleetProvision::TestConnect(uint32_t address, uint16_t port, int& socketError) {
    // Made for each test: a protocol object holds its wait's pipe while it lives.
    m_pDescriptors->Acquire(FLEET_TEST_DESCRIPTORS);
    const bool reached = CDeviceProtocol().TestConnect(address, port, &socketError);
    m_pDescriptors->Release(FLEET_TEST_DESCRIPTORS);
    return reached;
}

void CFleetProvision::ShareDescriptors() {
    // What the open-file limit leaves beside the rest of the program is
    // shared by the transfers and the connection tests; fewer transfers at
    // once where it cannot take them all.
    const uint64_t limit = GetOpenFileLimit();
    if (limit == 0)
        return;
    const int capped = int(std::min<uint64_t>(limit, 1u << 20));
    const int reserved = std::clamp(capped / 8, 16, FLEET_RESERVED_DESCRIPTORS_MAX);
    const int budget = std::max(capped - reserved, FLEET_TRANSFER_DESCRIPTORS + 1);
    const int transfers =
        std::clamp(budget / (FLEET_TRANSFER_DESCRIPTORS + 1), 1, std::max(1, m_options.nParallel));
    m_pSlots = std::make_unique<CTransferSlots>(transfers);
    m_pDescriptors = std::make_unique<CTransferSlots>(budget);
}

void CFleetProvision::Run() {
    ShareDescriptors();
    m_nDeadlineMs = FleetNowMs() + TimingMs(m_options.nTimeoutMs > 0 ? m_options.nTimeoutMs
                                                                     : TIMING_FLEET_PLAN_MS);
    // Rows verified by an earlier run are left alone.
    std::set<std::string> wanted;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_options.pState &&
            m_options.pState->IsVerified(m_rows[i].MacText(), RowFingerprint(m_rows[i]))) {
            m_reports[i].bResumed = m_reports[i].bVerified = m_reports[i].bFinished = true;
            m_reports[i].bFound = true;
            m_reports[i].strIp = m_options.pState->VerifiedAddress(m_rows[i].MacText());
        } else {
            wanted.insert(m_rows[i].MacText());
        }
    }
    if (wanted.empty())
        return;

    SCANNED scanned;
    // A planned address is given only when no device is seen there: the
    // whole first window listens for the devices outside the plan.
    const bool claims =
        std::any_of(m_rows.begin(), m_rows.end(), [](const PLAN_ROW& r) { return r.Has(PLAN_IP); });
    const int rc = ScanFleet(wanted, std::max(1, m_options.nSweeps), scanned.devices,
                             m_options.pCancel, claims);
    scanned.holders.pcAddresses = GetPcAddresses();
    std::map<std::string, const PLAN_ROW*> planned;
    for (const PLAN_ROW& row : m_rows)
        planned.emplace(row.MacText(), &row);
    for (const auto& [mac, record] : scanned.devices) {
        uint32_t target = record->ipAddress;
        if (const auto p = planned.find(mac); p != planned.end() && p->second->Has(PLAN_IP))
            ParseIpAddress(p->second->Get(PLAN_IP), target);
        if (target == record->ipAddress)
            scanned.holders.devices.push_back(*record);
    }
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        FLEET_DEVICE_REPORT& report = m_reports[i];
        if (report.bResumed)
            continue;
        const auto it = scanned.devices.find(report.strMac);
        if (it == scanned.devices.end()) {
            Fail(report, FLEET_STEP_SCAN, rc == 0 ? 5 : rc,
                 rc == 0 || rc == 5 ? GetLanguageText(IDS_FLT_NON_TROVATO, "not found on the LAN")
                                    : "");
            report.bFinished = true;
            continue;
        }
        todo.push_back(i);
    }
    for (const auto& r : m_reports)
        if (r.bFinished)
            ++(r.nFailedStep == FLEET_STEP_NONE ? m_counts.nDone : m_counts.nFailed);
    Notify(nullptr, nullptr);

    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t k = next++; k < todo.size(); k = next++)
            RunDevice(todo[k], scanned);
    };
    std::vector<std::thread> threads;
    const std::size_t n = std::min(todo.size(), FLEET_MAX_PIPELINES);
    threads.reserve(n);
    for (std::size_t t = 0; t < n; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // the system's limit: the pipelines started take the rest
        }
    }
    if (threads.empty())
        worker();
    for (auto& t : threads)
        t.join();
}

void CFleetProvision::RunDevice(std::size_t index, const SCANNED& scanned) {
    const PLAN_ROW& row = m_rows[index];
    FLEET_DEVICE_REPORT& report = m_reports[index];
    Notify(&report, nullptr);
    struct END {
        CFleetProvision* self;
        FLEET_DEVICE_REPORT& report;
        ~END() { self->Notify(nullptr, &report); }
    } end{this, report};

    const DEVICE_RECORD found = *scanned.devices.at(row.MacText());
    report.bFound = true;
    report.strFoundIp = FormatIpAddress(found.ipAddress);
    report.nModel = found.modelCode;
    if (Stopped()) {
        Fail(report, FLEET_STEP_ASSIGN, HTTP_ERR_CANCELLED, StoppedBeforeItBegan());
        return;
    }
    if (row.Has(PLAN_MODEL) && std::stoul(row.Get(PLAN_MODEL)) != found.modelCode) {
        Fail(report, FLEET_STEP_SCAN, 0,
             GetLanguageText(IDS_FLT_MODELLO_DIVERSO, "the device is model %s, the plan says %s",
                             {std::to_string(found.modelCode), row.Get(PLAN_MODEL)}));
        return;
    }
    // Two devices that answer with one MAC: neither is touched.
    if (const SEND_REFUSAL twin = CheckOneDevicePerMac(found); twin.IsRefused()) {
        Fail(report, FLEET_STEP_SCAN, 0, GetRefusalText(twin));
        return;
    }
    const FLEET_SECRET* secret = m_passwords.Find(row.MacText());
    const std::string access = m_passwords.AccessPassword(row.MacText());
    const std::optional<std::string> newPassword =
        secret ? secret->newPassword : std::optional<std::string>();

    uint32_t target = found.ipAddress;
    if (row.Has(PLAN_IP))
        ParseIpAddress(row.Get(PLAN_IP), target);
    uint32_t mask = found.netMask ? found.netMask : DEFAULT_MASK;
    if (row.Has(PLAN_MASK))
        ParseIpAddress(row.Get(PLAN_MASK), mask);
    report.strIp = FormatIpAddress(target);
    if (target == 0) {
        Fail(report, FLEET_STEP_ASSIGN, 0,
             GetLanguageText(IDS_FLT_SENZA_INDIRIZZO,
                             "the device has no address and the plan gives none"));
        return;
    }
    // What the device is to have, by the rules of the wizard's network page,
    // before anything is sent: usable, neither the PC's nor another device's.
    if (row.Has(PLAN_IP) || row.Has(PLAN_MASK) || row.Has(PLAN_GATEWAY)) {
        uint32_t gateway = 0;
        if (row.Has(PLAN_GATEWAY))
            ParseIpAddress(row.Get(PLAN_GATEWAY), gateway);
        if (const SEND_REFUSAL why = CheckDeviceNetwork(target, mask, gateway); why.IsRefused()) {
            Fail(report, FLEET_STEP_ASSIGN, 0, GetRefusalText(why));
            return;
        }
    }
    if (const SEND_REFUSAL why = CheckAddressFree(target, found, scanned.holders);
        why.IsRefused()) {
        Fail(report, FLEET_STEP_ASSIGN, 0, row.MacText() + ": " + GetRefusalText(why));
        return;
    }
    const uint16_t port = GetReachabilityPort(found.modelCode);

    // The address by MAC, when the device has none or another one.
    const bool assign = target != found.ipAddress;
    if (assign && m_options.bDryRun) {
        report.strNote =
            GetLanguageText(IDS_FLT_NOTA_INDIRIZZO,
                            "would be given the address %s by its MAC address", {report.strIp});
    } else if (assign) {
        ADDRESS_REQUEST request;
        request.record = found;
        request.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
        request.record.ipAddress = target;
        request.record.netMask = mask;
        request.password = access;
        int code = 0;
        {
            std::lock_guard lock(m_assignMutex);
            if (Stopped()) {
                Fail(report, FLEET_STEP_ASSIGN, HTTP_ERR_CANCELLED, StoppedBeforeItBegan());
                return;
            }
            // Believed only from the device, and only once a search finds it
            // there: nothing goes to whatever else answers at the address.
            code = CDeviceProtocol().SetAddress(request, found.receivedOn, [&](uint32_t sender) {
                return IsAddressConfirmation(found, target, sender);
            });
            if (code == 0) {
                DEVICE_RECORD seen;
                const bool there = FindDeviceAt(found.physicalAddress, target,
                                                std::max(1, m_options.nSweeps), seen);
                if (const SEND_REFUSAL why = CheckSeenAtNewAddress(there ? &seen : nullptr, target);
                    why.IsRefused()) {
                    Fail(report, FLEET_STEP_ASSIGN, DISCOVERY_RC_TIMEOUT, GetRefusalText(why));
                    return;
                }
            }
        }
        if (code != 0) {
            Fail(report, FLEET_STEP_ASSIGN, code, "");
            return;
        }
        report.bAssigned = true;
    }

    // A dry run reads a device that is to move where it is now; one without
    // an address, or that does not answer there, is shown against the
    // configuration it would start from, as the wizard does for it.
    const uint32_t readAt = assign && m_options.bDryRun ? found.ipAddress : target;
    int socketError = 0;
    const bool unreachable =
        assign && m_options.bDryRun && (readAt == 0 || !TestConnect(readAt, port, socketError));
    if (unreachable && readAt != 0)
        report.strNote += GetLanguageText(IDS_FLT_NOTA_NON_RISPONDE,
                                          "; it does not answer at %s, so it is shown against the "
                                          "configuration it would start from",
                                          {report.strFoundIp});
    if (const int32_t code =
            unreachable ? 0 : WaitUntilReachable(readAt, port, TIMING_FLEET_REACH_MS, true);
        code != 0) {
        if (code == HTTP_ERR_OUT_OF_HANDLES)
            Fail(report, FLEET_STEP_REACH, code, HttpErrorText(code));
        else
            Fail(report, FLEET_STEP_REACH, HTTP_ERR_CANNOT_CONNECT,
                 GetLanguageText(IDS_FLT_NON_RISPONDE, "does not answer at %s", {report.strIp}));
        return;
    }

    auto item = std::make_shared<CNodrix>();
    auto record = std::make_shared<DEVICE_RECORD>(found);
    record->ipAddress = readAt;
    record->netMask = mask;
    item->m_pDevice = record;
    item->m_strUser = GetTransferUser();
    item->m_strPassword = access;
    auto transfer = [&](TransferJobKind kind) {
        m_pSlots->Acquire();
        m_pDescriptors->Acquire(FLEET_TRANSFER_DESCRIPTORS);
        const int32_t code = item->TransferOutsideQueue(kind);
        // Its connections go with it: a device restarting or waiting for the
        // next slot holds no open file.
        item->ReleaseSession();
        m_pDescriptors->Release(FLEET_TRANSFER_DESCRIPTORS);
        m_pSlots->Release();
        return code;
    };

    const std::string base = m_options.strWorkFolder + "/" + MacFileName(row.MacText());
    const std::string before = base + ".before.txt";
    const std::string planned = base + ".planned.txt";
    const std::string after = base + ".after.txt";
    std::string beforeText;
    if (unreachable) {
        beforeText = BuildDefaultConfigText("", "", GetDefaultContact(), GetSnmpCommunity());
        if (!ReplaceFileContent(before, beforeText)) {
            Fail(report, FLEET_STEP_APPLY, 0, CannotWrite(before));
            return;
        }
    } else {
        if (Stopped()) {
            Fail(report, FLEET_STEP_DOWNLOAD, HTTP_ERR_CANCELLED, StoppedBeforeItBegan());
            return;
        }
        item->m_strDownloadFile = before;
        item->m_bConfigurationOnly = true;
        if (const int32_t code = transfer(JOB_DOWNLOAD); code != 0) {
            Fail(report, FLEET_STEP_DOWNLOAD, code, item->GetError());
            return;
        }
    }

    CConfigStore store(planned);
    if (!store.LoadWithoutReplacing(before) || !IsConfigurationBody(store.GetText())) {
        Fail(report, FLEET_STEP_DOWNLOAD, 0,
             GetLanguageText(IDS_FLT_NON_CONFIGURAZIONE,
                             "the device's file is not a configuration"));
        return;
    }
    beforeText = store.GetText();
    // A planned value without a line is never silently dropped: nothing is
    // sent to such a device.
    if (const SEND_REFUSAL why = CheckLinesFound(ApplyPlanRow(row, newPassword, access, store));
        why.IsRefused()) {
        Fail(report, FLEET_STEP_APPLY, 0, GetRefusalText(why));
        return;
    }
    // The file's own gateway and mask with a planned address, as the wizard's
    // network page shows them: a default route the device cannot reach.
    if (row.Has(PLAN_IP) || row.Has(PLAN_MASK) || row.Has(PLAN_GATEWAY)) {
        const ConfigMap values = ParseConfigText(store.GetText());
        auto address = [&values](int key) {
            uint32_t a = 0;
            const auto it = values.find(GetConfigKeyName(key));
            if (it != values.end())
                ParseIpAddress(it->second, a);
            return a;
        };
        const uint32_t a = address(CFG_IP), m = address(CFG_NETMASK), g = address(CFG_GATEWAY);
        if (const SEND_REFUSAL why = CheckDeviceNetwork(a, m, g); why.IsRefused()) {
            Fail(report, FLEET_STEP_APPLY, 0, GetRefusalText(why));
            return;
        }
    }
    if (!store.Save()) {
        Fail(report, FLEET_STEP_APPLY, 0, CannotWrite(planned));
        return;
    }
    const std::string plannedText = store.GetText();
    report.changes = DiffConfigTexts(beforeText, plannedText);
    if (m_options.bDryRun)
        return;
    // A device at its planned address whose file holds every value of the
    // row already is left as it is: the file just downloaded is the check.
    if (m_options.bSkipUnchanged && !assign && report.changes.empty()) {
        report.bUnchanged = true;
        MarkVerified(row, report);
        return;
    }

    // Once stopped, nothing more is sent; a device that has its file is still
    // followed through its restart, so that its verification is recorded.
    if (Stopped()) {
        Fail(report, FLEET_STEP_UPLOAD, HTTP_ERR_CANCELLED,
             GetLanguageText(IDS_FLT_FERMATO_PRIMA_INVIO, "stopped before it was sent"));
        return;
    }
    item->m_strLocalFile = planned;
    if (const int32_t code = transfer(JOB_UPLOAD); code != 0) {
        Fail(report, FLEET_STEP_UPLOAD, code, item->GetError());
        return;
    }
    report.bUploaded = true;

    // Back at the address and with the password of the new file.
    const ConfigMap expected = ParseConfigText(plannedText);
    auto value = [](const ConfigMap& map, int key) {
        const auto it = map.find(GetConfigKeyName(key));
        return it == map.end() ? std::string() : it->second;
    };
    uint32_t finalAddress = target;
    ParseIpAddress(value(expected, CFG_IP), finalAddress);
    report.strIp = FormatIpAddress(finalAddress);
    std::this_thread::sleep_for(std::chrono::milliseconds(TimingMs(TIMING_FLEET_SETTLE_MS)));
    if (const int32_t code = WaitUntilReachable(finalAddress, port, TIMING_FLEET_RESTART_MS, false);
        code != 0) {
        Fail(report, FLEET_STEP_RESTART, code,
             code == HTTP_ERR_OUT_OF_HANDLES
                 ? std::string(HttpErrorText(code))
                 : GetLanguageText(IDS_FLT_NON_TORNATO, "did not come back at %s after its restart",
                                   {report.strIp}));
        return;
    }
    record->ipAddress = finalAddress;
    const std::string password = value(expected, CFG_PASSWORD);
    item->m_strPassword = password.empty() ? GetFactoryPassword() : password;
    item->m_strDownloadFile = after;
    item->m_bConfigurationOnly = true;
    if (const int32_t code = transfer(JOB_DOWNLOAD); code != 0) {
        Fail(report, FLEET_STEP_VERIFY, code, item->GetError());
        return;
    }
    std::string afterText;
    int err = 0;
    if (!ReadWholeFile(after, afterText, err)) {
        Fail(report, FLEET_STEP_VERIFY, 0,
             GetLanguageText(IDS_FLT_NON_LEGGIBILE_FILE, "cannot read %s", {after}));
        return;
    }
    const ConfigMap stored =
        ParseConfigText(ConfigTextFromBytes(afterText.data(), afterText.size()));
    for (const std::string& key : GetPlanRowKeys(row, newPassword.has_value())) {
        const auto e = expected.find(key);
        const auto s = stored.find(key);
        const bool same = (e == expected.end()) == (s == stored.end()) &&
                          (e == expected.end() || e->second == s->second);
        if (!same)
            report.differing.push_back(key);
    }
    if (!report.differing.empty()) {
        std::string keys;
        for (const auto& k : report.differing)
            keys += (keys.empty() ? "" : ", ") + k;
        Fail(report, FLEET_STEP_VERIFY, 0,
             GetLanguageText(IDS_FLT_ALTRI_VALORI, "the device keeps other values for %s", {keys}));
        return;
    }
    MarkVerified(row, report);
}

void CFleetProvision::MarkVerified(const PLAN_ROW& row, FLEET_DEVICE_REPORT& report) {
    report.bVerified = true;
    if (m_options.pState &&
        !m_options.pState->MarkVerified(row.MacText(), RowFingerprint(row), report.strIp))
        report.strNote = GetLanguageText(IDS_FLT_NOTA_STATO_NON_SCRITTO,
                                         "verified, but the state file could not be written");
}
