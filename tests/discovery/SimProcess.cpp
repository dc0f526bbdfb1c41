/*
 * Runs the simulator as a child process whose files live in a private temporary folder. Start
 * writes the device file, forks, enters another network namespace if one is set, executes the
 * simulator and waits on a pipe for its ready line. Stop ends and reaps the child; Start and the
 * destructor call it too, so an object has at most one child. The folder outlives Stop, so the log
 * stays readable until destruction.
 */
#include "SimProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string SimExecutablePath() {
    return IPB_SIM_EXECUTABLE;
}

std::string TestLanDevicesBehind(const char* pcInterface) {
    const std::string name =
        std::string("IPB_TESTLAN_BEHIND_") + (std::string(pcInterface) == "w0" ? "W0" : "V0");
    const char* path = std::getenv(name.c_str());
    return path ? path : "";
}

CSimProcess::~CSimProcess() {
    Stop();
    if (!m_strFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_strFolder, ignored);
    }
}

const std::string& CSimProcess::Folder() {
    if (m_strFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ipb-sim-XXXXXX";
        // mkdtemp replaces the XXXXXX in place. On failure m_strFolder stays empty, which makes
        // Start return false.
        if (mkdtemp(pattern.data()))
            m_strFolder = pattern;
    }
    return m_strFolder;
}

bool CSimProcess::Start(const std::string& deviceFile, const std::vector<std::string>& extraArgs) {
    Stop();
    if (Folder().empty())
        return false;
    m_strLogPath = m_strFolder + "/sim.log";
    std::vector<std::string> args = {SimExecutablePath()};
    if (!deviceFile.empty()) {
        const std::string path = m_strFolder + "/devices.ini";
        // The temporary stream closes at the end of this statement, so the file is flushed before
        // the simulator can read it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << deviceFile;
        args.push_back("--file");
        args.push_back(path);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;
    args.push_back("--ready-fd");
    args.push_back(std::to_string(ready[1]));

    const int netns = m_strNetns.empty() ? -1 : open(m_strNetns.c_str(), O_RDONLY | O_CLOEXEC);
    if (!m_strNetns.empty() && netns < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Done in the child, so the test process stays in its own namespace.
        if (netns >= 0 && setns(netns, CLONE_NEWNET) != 0)
            _exit(126);
        fcntl(ready[1], F_SETFD, 0); // the one descriptor the simulator keeps
        const int log = open(m_strLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0)
            dup2(log, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of file at once
    // instead of using up the ten seconds.
    close(ready[1]);
    if (netns >= 0)
        close(netns);
    m_pid = pid;
    pollfd p{ready[0], POLLIN, 0};
    char line[16] = {};
    const bool up = poll(&p, 1, 10000) == 1 && read(ready[0], line, sizeof line - 1) > 0 &&
                    std::strncmp(line, "ready", 5) == 0;
    close(ready[0]);
    if (!up)
        Stop();
    return up;
}

void CSimProcess::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // A held simulator takes its SIGTERM only once going on. Never otherwise: a
    // SIGCONT would cancel the stop with which a leak check at exit holds it.
    if (m_bHeld)
        kill(m_pid, SIGCONT);
    m_bHeld = false;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is reaped.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

void CSimProcess::Hold(bool held) {
    // Signals only on a change of state, so a repeated Hold(false) sends no stray SIGCONT.
    if (m_pid > 0 && held != m_bHeld)
        kill(m_pid, held ? SIGSTOP : SIGCONT);
    m_bHeld = held && m_pid > 0;
}

std::string CSimProcess::Log() const {
    std::ifstream in(m_strLogPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
