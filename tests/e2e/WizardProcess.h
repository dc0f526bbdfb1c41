#pragma once
// Starting the real wizard as a child process on the offscreen platform and
// watching its standard error and exit.
#include <string>
#include <sys/types.h>
#include <vector>

struct PROCESS_RESULT {
    bool bExited = false; // false: still running at the deadline, then killed
    int nStatus = -1;     // exit status when bExited
    std::string strErr;   // everything written to standard error
};

class CWizardProcess {
public:
    // Starts exe with no arguments; standard output is discarded.
    explicit CWizardProcess(const std::string& exe);
    // Starts argv[0] with the rest as its arguments (a wrapper such as the
    // test LAN script in front of the program).
    explicit CWizardProcess(const std::vector<std::string>& argv);
    ~CWizardProcess(); // kills the process if it still runs

    CWizardProcess(const CWizardProcess&) = delete;
    CWizardProcess& operator=(const CWizardProcess&) = delete;

    // True while the process has not ended.
    bool IsRunning();
    // Waits up to nTimeoutMs for the end; kills the process at the deadline.
    PROCESS_RESULT Wait(int nTimeoutMs);
    // Ends a process that still runs (SIGTERM, then SIGKILL).
    void Stop();

private:
    void Drain(int nTimeoutMs);

    pid_t m_pid = -1;
    int m_errFd = -1;
    bool m_bReaped = false;
    int m_nStatus = -1;
    std::string m_strErr;
};

// Runs exe to its end or the deadline.
PROCESS_RESULT RunWizardProcess(const std::string& exe, int nTimeoutMs);

// Whether some process holds an flock on the file at path, as /proc/locks
// lists it (no lock of our own is taken to find out).
bool LockFileHeld(const std::string& path);
