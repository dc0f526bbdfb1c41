#pragma once
// One provision run at a time per plan and per state file: two runs would
// send and restart every device twice, and the state file written by one
// would drop the devices the other verified. The locks are files of the
// user's private folder, named after the plan's and the state file's full
// paths, each holding a line that says which run holds it; the system lets a
// lock go when its run ends, however it ends.
#include <memory>
#include <string>

class CFleetRunLock {
public:
    CFleetRunLock();
    ~CFleetRunLock();
    CFleetRunLock(const CFleetRunLock&) = delete;
    CFleetRunLock& operator=(const CFleetRunLock&) = delete;

    // Takes both locks, waiting up to waitMs while another run holds one;
    // false with error naming the file and the run that holds it.
    bool Lock(const std::string& planPath, const std::string& statePath, int waitMs,
              std::string& error);

    // The lock file for path: in the private folder, named after its full
    // path (a link's target, so that two names of one file meet).
    static std::string LockFileFor(const std::string& kind, const std::string& path);

private:
    class CHeld; // one lock file held (platform part)
    std::unique_ptr<CHeld> m_pPlan;
    std::unique_ptr<CHeld> m_pState;
};
