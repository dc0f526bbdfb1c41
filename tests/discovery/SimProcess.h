#pragma once
// Starts ipbuffer-sim for a test and stops it again. Inside the test LAN only.
#include <string>
#include <sys/types.h>
#include <vector>

class CSimProcess {
public:
    CSimProcess() = default;
    ~CSimProcess();
    CSimProcess(const CSimProcess&) = delete;
    CSimProcess& operator=(const CSimProcess&) = delete;

    // Writes deviceFile (when not empty) to a fresh folder, starts the
    // simulator with --file on it and extraArgs, and returns once it listens.
    // False with the simulator's log in Log() when it did not come up.
    bool Start(const std::string& deviceFile, const std::vector<std::string>& extraArgs = {});
    // Later Starts run the simulator in the network namespace of netnsPath
    // (a /proc/PID/ns/net path; "" this process's own): in the two-interface
    // test LAN, behind one of the PC's interfaces.
    void SetNetworkNamespace(std::string netnsPath) { m_strNetns = std::move(netnsPath); }
    void Stop();
    // held: the simulator is stopped (SIGSTOP) and answers nothing, while the
    // kernel still takes connections and requests for it; false goes on.
    void Hold(bool held);
    // What the simulator wrote to standard error so far.
    std::string Log() const;
    // The folder of the device file, made on first use: files that the
    // device file names by relative paths go there (before Start).
    const std::string& Folder();

private:
    pid_t m_pid = -1;
    bool m_bHeld = false;
    std::string m_strFolder;
    std::string m_strLogPath;
    std::string m_strNetns;
};

// The device namespace behind the PC's interface v0 or w0 in the
// two-interface test LAN; "" in the one-interface layout.
std::string TestLanDevicesBehind(const char* pcInterface);

// Path of ipbuffer-sim in the build's bin folder.
std::string SimExecutablePath();
