// CSimProcess for a Windows test under Wine: the Linux simulator, started as
// Wine starts a Unix program that CreateProcess names (drive Z: is the root).
// Wine hands back no handle that waits for or signals such a program, so a
// shell records the simulator's process id, and Stop and Hold signal it
// through another shell, which leaves a file once done.
#include "SimProcess.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kSignalWait = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

// The Unix path of a path on drive Z:.
std::string UnixPath(std::string path) {
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
        path.erase(0, 2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'"; // our own paths and arguments: no quote in them
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts /bin/sh -c script, not waiting for it.
bool RunShell(const std::string& script) {
    std::string line = "Z:\\bin\\sh -c \"" + script + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

template <typename Done> bool WaitFor(Done done, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Runs script (which signals the simulator) and waits until it has finished.
bool SignalThroughShell(const std::string& folder, const std::string& script) {
    const std::string done = folder + "/signalled";
    std::error_code ec;
    std::filesystem::remove(done, ec);
    return RunShell(script + "; : >" + Quoted(UnixPath(done))) &&
           WaitFor([&] { return std::filesystem::exists(done); }, kSignalWait);
}

} // namespace

std::string SimExecutablePath() {
    return IPB_SIM_EXECUTABLE;
}

std::string TestLanDevicesBehind(const char*) {
    return ""; // the two-interface layout is not used under Wine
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
        std::string pattern = "Z:/tmp/ipb-sim-XXXXXX";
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
    const std::string pidPath = m_strFolder + "/sim.pid";
    std::error_code ec;
    std::filesystem::remove(m_strLogPath, ec);
    std::filesystem::remove(pidPath, ec);
    std::string command = "exec " + Quoted(SimExecutablePath());
    if (!deviceFile.empty()) {
        const std::string path = m_strFolder + "/devices.ini";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << deviceFile;
        command += " --file " + Quoted(UnixPath(path));
    }
    for (const std::string& a : extraArgs)
        command += " " + Quoted(a);
    command += " 2>" + Quoted(UnixPath(m_strLogPath));
    if (!RunShell("echo $$ >" + Quoted(UnixPath(pidPath)) + "; " + command))
        return false;
    const bool up = WaitFor(
        [&] {
            m_pid = std::atoi(ReadAll(pidPath).c_str());
            return m_pid > 0 && Log().find("devices ready") != std::string::npos;
        },
        kStartWait);
    if (!up)
        Stop();
    return up;
}

void CSimProcess::Stop() {
    if (m_pid <= 0)
        return;
    const std::string pid = std::to_string(m_pid);
    // Gone, or a zombie that nobody reaps: either way no longer answering.
    SignalThroughShell(m_strFolder, "kill -TERM " + pid + (m_bHeld ? "; kill -CONT " + pid : "") +
                                        "; while [ -e /proc/" + pid +
                                        " ] && ! grep -q ') Z' /proc/" + pid +
                                        "/stat; do sleep 0.02; done");
    m_bHeld = false;
    m_pid = -1;
}

void CSimProcess::Hold(bool held) {
    if (m_pid > 0 && held != m_bHeld)
        SignalThroughShell(m_strFolder, std::string("kill -") + (held ? "STOP " : "CONT ") +
                                            std::to_string(m_pid));
    m_bHeld = held && m_pid > 0;
}

std::string CSimProcess::Log() const {
    return ReadAll(m_strLogPath);
}
