#pragma once
// Carries out a plan on many devices. One scan finds every planned MAC; then
// each device runs its own pipeline: the address assigned by MAC when it has
// none or another one (set-address exchanges one at a time: a confirmation
// names no device), the device reached at its address, its configuration
// downloaded, the row applied, uploaded, the restart awaited, and the
// configuration downloaded again and compared key by key. At most a given
// number of transfers run at once; waiting for a device to come up holds
// none. Every wait ends, and the whole plan has a deadline.
#include "fleet/ConfigDiff.h"
#include "fleet/FleetPasswords.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum FleetStep : int {
    FLEET_STEP_SCAN = 0,
    FLEET_STEP_ASSIGN,
    FLEET_STEP_REACH,
    FLEET_STEP_DOWNLOAD,
    FLEET_STEP_APPLY,
    FLEET_STEP_UPLOAD,
    FLEET_STEP_RESTART,
    FLEET_STEP_VERIFY,
    FLEET_STEP_NONE, // nothing failed
};

// "scan", "assign", ... "verify"; "" for FLEET_STEP_NONE.
const char* GetFleetStepName(int step);

struct FLEET_DEVICE_REPORT {
    int nRow = 0;
    std::string strMac;
    std::string strFoundIp; // where the scan found it ("" not found)
    std::string strIp;      // where it was last reached or was to be
    uint16_t nModel = 0;
    bool bFound = false;
    bool bAssigned = false;
    bool bUploaded = false;
    bool bVerified = false;
    bool bResumed = false; // verified by an earlier run, left alone
    bool bUnchanged = false; // held the row already: nothing sent (bSkipUnchanged)
    bool bFinished = false;
    FleetStep nFailedStep = FLEET_STEP_NONE;
    int32_t nCode = 0;
    std::string strError;
    std::vector<std::string> differing;     // keys the device did not take
    std::vector<CONFIG_DIFF_ENTRY> changes; // what it receives (dry run: would)
    std::string strNote;                    // dry run: what else would happen
};

struct FLEET_OPTIONS {
    int nParallel = 8;  // transfers at once
    int nSweeps = 3;    // discovery sweeps at most
    int nTimeoutMs = 0; // the whole plan; 0 the timing table's
    bool bDryRun = false;
    // A device at its planned address that holds the row already is verified
    // by its download and left alone: no upload, no restart.
    bool bSkipUnchanged = false;
    std::string strWorkFolder;     // private folder for the devices' files
    CFleetState* pState = nullptr; // records verified devices
    // Set: nothing more is sent; devices restarting are still verified.
    const std::atomic<bool>* pCancel = nullptr;
};

struct FLEET_PROGRESS {
    int nTotal = 0;
    int nDone = 0; // verified (or, dry, inspected)
    int nFailed = 0;
    int nRunning = 0;
};

class CFleetProvision {
public:
    CFleetProvision(std::vector<PLAN_ROW> rows, const CFleetPasswords& passwords,
                    FLEET_OPTIONS options);
    ~CFleetProvision();
    CFleetProvision(const CFleetProvision&) = delete;
    CFleetProvision& operator=(const CFleetProvision&) = delete;

    // Called, from any of the pipelines' threads and one at a time, whenever
    // a device starts or ends.
    void SetProgressCallback(std::function<void(const FLEET_PROGRESS&)> callback);

    // The whole plan; returns once every device has ended (or was stopped).
    void Run();

    // One per row, in the plan's order.
    const std::vector<FLEET_DEVICE_REPORT>& GetReports() const { return m_reports; }
    bool AllVerified() const;

private:
    class CTransferSlots;
    struct SCANNED;

    void RunDevice(std::size_t index, const SCANNED& scanned);
    bool Stopped() const;
    // Verified: recorded in the state file.
    void MarkVerified(const PLAN_ROW& row, FLEET_DEVICE_REPORT& report);
    // What the state file records for a device of row.
    uint64_t RowFingerprint(const PLAN_ROW& row) const;
    // Polls until the device answers at address (network order) on port (0),
    // or the wait of waitMs or the plan ends, or (stoppable) the run is
    // stopped (HTTP_ERR_TIMEOUT), or no descriptor is left for a connection
    // test (HTTP_ERR_OUT_OF_HANDLES).
    int32_t WaitUntilReachable(uint32_t address, uint16_t port, int waitMs, bool stoppable);
    // One connection test, within the open files it may hold.
    bool TestConnect(uint32_t address, uint16_t port, int& socketError);
    // Transfers and connection tests within the open-file limit.
    void ShareDescriptors();
    void Fail(FLEET_DEVICE_REPORT& report, FleetStep step, int32_t code, const std::string& text);
    // A pipeline started or ended (either may be none).
    void Notify(FLEET_DEVICE_REPORT* started, FLEET_DEVICE_REPORT* ended);

    std::vector<PLAN_ROW> m_rows;
    const CFleetPasswords& m_passwords;
    FLEET_OPTIONS m_options;
    std::vector<FLEET_DEVICE_REPORT> m_reports;
    std::function<void(const FLEET_PROGRESS&)> m_progress;
    std::mutex m_progressMutex;
    FLEET_PROGRESS m_counts;
    std::mutex m_assignMutex; // one set-address exchange at a time
    std::unique_ptr<CTransferSlots> m_pSlots;
    std::unique_ptr<CTransferSlots> m_pDescriptors; // open files of transfers and tests
    int64_t m_nDeadlineMs = 0;                      // steady clock
};

// The steady clock in milliseconds.
int64_t FleetNowMs();
