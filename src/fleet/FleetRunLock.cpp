/*
 * Keeps two provision runs apart with two lock files, one named from the plan's path and one from
 * the state file's. Lock composes the line that names this run, then takes the plan's lock and the
 * state file's in that order, against one shared deadline. LockFileFor turns each path into a file
 * name, and CHeld::TryLock does the system's part. The locks last as long as the CFleetRunLock
 * object, which must outlive the work they guard.
 */
#include "fleet/FleetRunLock.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "config/ConfigFile.h"
#include "fleet/FleetFiles.h"
#include "fleet/FleetRunLockPlatform.h"
#include "resources/LanguageKeys.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string FullPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A state file may not exist yet: its folder's full path and its name.
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        full = fs::absolute(path, ec).lexically_normal();
    return full.string();
}

} // namespace

// Defined here, where CHeld is a complete type: the unique_ptr members could not delete it from
// the header alone.
CFleetRunLock::CFleetRunLock() = default;
CFleetRunLock::~CFleetRunLock() = default;

std::string CFleetRunLock::LockFileFor(const std::string& kind, const std::string& path) {
    // FNV-1a of the full path: a short name that stays inside the folder.
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : FullPath(path))
        h = (h ^ c) * 1099511628211ull;
    // The kind keeps the locks of one path used as plan and as state apart. With "state" the name
    // takes 37 characters, well within the 64.
    char name[64];
    std::snprintf(name, sizeof name, "provision-%s-%016" PRIx64 ".lock", kind.c_str(), h);
    return GetPrivateTempDir() + "/" + name;
}

bool CFleetRunLock::Lock(const std::string& planPath, const std::string& statePath, int waitMs,
                         std::string& error) {
    if (GetPrivateTempDir().empty()) {
        error = GetLanguageText(IDS_FLT_BLOCCO_SENZA_CARTELLA,
                                "no private temporary folder for the run's lock can be made");
        return false;
    }
    // Read by the run that finds the lock taken, as it stands.
    const std::string holder = GetLanguageText(
        IDS_FLT_BLOCCO_DETENTORE, "ipbuffer-cli provision, process %s, plan %s, state %s, since %s",
        {std::to_string(FleetCurrentProcessId()), FullPath(planPath), FullPath(statePath),
         FormatUtcNow()});
    // Tested only after a failed try: a waitMs of zero or less still tries once, and 250 gives
    // tries at about 0, 100, 200 and 300 ms.
    const int64_t end = NowMs() + std::max(0, waitMs);
    const struct {
        std::unique_ptr<CHeld>& held;
        const char* kind;
        const std::string& path;
        bool bPlan;
    } locks[] = {{m_pPlan, "plan", planPath, true}, {m_pState, "state", statePath, false}};
    for (const auto& l : locks) {
        const std::string file = LockFileFor(l.kind, l.path);
        for (;;) {
            std::string other;
            int err = 0;
            if (auto held = CHeld::TryLock(file, holder, other, err)) {
                l.held = std::move(held);
                break;
            }
            // Waiting would not mend a file that cannot be opened or locked; only err 0, another
            // run holding it, is retried.
            if (err != 0) {
                error = file + ": " +
                        GetLanguageText(IDS_FLT_BLOCCO_NON_CREATO,
                                        "the run's lock cannot be made (%s)", {ErrnoText(err)});
                return false;
            }
            if (NowMs() >= end) {
                const std::string by = other.empty() ? "ipbuffer-cli provision" : other;
                error = l.bPlan
                            ? GetLanguageText(IDS_FLT_BLOCCO_PIANO,
                                              "the plan %s is in use by another run (%s); it may "
                                              "start once that run has ended",
                                              {l.path, by})
                            : GetLanguageText(IDS_FLT_BLOCCO_STATO,
                                              "the state file %s is in use by another run (%s); it "
                                              "may start once that run has ended",
                                              {l.path, by});
                // A run that gives up waiting for the state file must not keep the plan from
                // others; if the plan itself was busy, this does nothing.
                m_pPlan.reset();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return true;
}
