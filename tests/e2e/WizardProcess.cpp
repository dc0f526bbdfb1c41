/*
 * Runs a program as a child process with its stderr piped back, and checks whether a file is under
 * a flock. The constructor forks and execs, Wait gathers error text until a deadline, and Stop
 * ends a child that is still alive. IsRunning does the non-blocking reaping that Wait and Stop
 * rely on, and the destructor calls Stop before it closes the pipe.
 */
#include "WizardProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
}

CWizardProcess::CWizardProcess(const std::string& exe)
    : CWizardProcess(std::vector<std::string>{exe}) {}

CWizardProcess::CWizardProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    // Close-on-exec drops the child's original pipe ends at execv; the dup2 copy on stderr does
    // not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers that fork
        // copied from the parent.
        _exit(127);
    }
    // While the parent held this write end, read could never report end of file.
    close(fds[1]);
    m_errFd = fds[0];
    if (m_pid < 0) {
        close(m_errFd);
        m_errFd = -1;
    }
}

CWizardProcess::~CWizardProcess() {
    Stop();
    if (m_errFd >= 0)
        close(m_errFd);
}

bool CWizardProcess::IsRunning() {
    if (m_pid <= 0 || m_bReaped)
        return false;
    int status = 0;
    // Once reaped, the pid may be reused, so m_bReaped keeps later calls from waiting on it or
    // signalling it.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_bReaped = true;
        // Death by signal becomes 128 plus its number: SIGKILL, 9, gives 137.
        m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

void CWizardProcess::Drain(int nTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (m_errFd >= 0) {
        // Recomputed each round, so steady output or interrupted polls cannot stretch the
        // deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{m_errFd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        char buf[4096];
        const ssize_t got = read(m_errFd, buf, sizeof buf);
        if (got <= 0) {
            close(m_errFd);
            m_errFd = -1;
            return;
        }
        m_strErr.append(buf, static_cast<size_t>(got));
    }
}

PROCESS_RESULT CWizardProcess::Wait(int nTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Reading comes before waiting because a child that fills the pipe would block and never exit.
    Drain(nTimeoutMs);
    while (IsRunning() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PROCESS_RESULT result;
    // Decided before Stop, so a child ended for overrunning the timeout still counts as not
    // exited.
    result.bExited = !IsRunning() && m_pid > 0;
    result.nStatus = m_nStatus;
    if (!result.bExited)
        Stop();
    Drain(0);
    result.strErr = m_strErr;
    return result;
}

void CWizardProcess::Stop() {
    if (!IsRunning())
        return;
    kill(m_pid, SIGTERM);
    // Allows about two seconds, 100 rounds of 20 ms, before SIGKILL.
    for (int i = 0; i < 100 && IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (IsRunning()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_bReaped = true;
    }
}

PROCESS_RESULT RunWizardProcess(const std::string& exe, int nTimeoutMs) {
    CWizardProcess process(exe);
    return process.Wait(nTimeoutMs);
}

bool LockFileHeld(const std::string& path) {
    // /proc/locks, not a lock of our own: a probe that took the lock for a
    // moment could make a copy starting just then believe another one runs.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": device in hex, inode.
    char id[64];
    // Major 8, minor 17, inode 5678 gives "08:11:5678".
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream in("/proc/locks");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        bool bFlock = false;
        while (fields >> field) {
            // The id counts only after FLOCK on the same line, so fcntl locks on the file are
            // ignored.
            bFlock = bFlock || field == "FLOCK";
            if (bFlock && field == id)
                return true;
        }
    }
    return false;
}
