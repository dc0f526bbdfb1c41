#pragma once
// The fleet commands' tests against the simulator in the test LAN: the
// console program run as users run it, its output and the simulator's log.
#include "CliUnderTest.h"
#include "ConfigLines.h"
#include "ConfigTestFolder.h"
#include "SimProcess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// The uploads to the device at ip that it accepted, by the simulator's log.
inline std::size_t AcceptedUploads(const std::string& log, const std::string& ip) {
    std::size_t n = 0;
    for (auto p = log.find(" " + ip + " <- "); p != std::string::npos;
         p = log.find(" " + ip + " <- ", p + 1)) {
        const std::string line = log.substr(p, log.find('\n', p) - p);
        n += line.find(" POST /") != std::string::npos && line.find("-> 200") != std::string::npos;
    }
    return n;
}

// The line of a JSON report that holds the device with mac.
inline std::string DeviceLine(const std::string& json, const std::string& mac) {
    const auto p = json.find("\"mac\":\"" + mac + "\"");
    if (p == std::string::npos)
        return "";
    const auto b = json.rfind('\n', p);
    return json.substr(b + 1, json.find('\n', p) - b - 1);
}

class FleetLan : public CConfigTestFolder {
protected:
    static void SetUpTestSuite() { PrepareDeviceTransfers(); }

    // The tests read the program's words in English unless they choose
    // Italian (the packaged language).
    void SetUp() override {
        CConfigTestFolder::SetUp();
        if (const char* old = std::getenv("LC_MESSAGES"))
            m_optMessages = old;
        UseLanguage("ENG");
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        RestoreMessages();
        CConfigTestFolder::TearDown();
    }

    // The language the user chose in an override file (section of the
    // language file, "ENG" or "ITA"). A Windows program has no such file: it
    // follows the user's interface language, which Wine takes from
    // LC_MESSAGES (ignored on Linux, where LC_ALL wins); the Wine wrapper's
    // own is Italian.
    void UseLanguage(const std::string& section) {
        std::filesystem::create_directories(PathOf("config/ipbuffer"));
        WriteFile(PathOf("config/ipbuffer/ipbuffer.lang"), "[Generale]\nLingua=" + section + "\n");
        setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
        if (section == "ENG")
            setenv("LC_MESSAGES", "C", 1);
        else
            RestoreMessages();
    }

    void StartSim(const std::string& devices) {
        ASSERT_TRUE(m_sim.Start(devices, {"--restart-ms", "200"})) << m_sim.Log();
    }

    std::string Command(const std::string& args, const std::string& stdinText = "") const {
        return "printf %s " + Quote(stdinText) + " | " + Quote(CliUnderTest()) + " " + args + " >" +
               Quote(PathOf("out")) + " 2>" + Quote(PathOf("err"));
    }
    int Cli(const std::string& args, const std::string& stdinText = "") {
        const int status = std::system(Command(args, stdinText).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return ReadFile(PathOf("out")); }
    std::string Err() const { return ReadFile(PathOf("err")); }
    std::string Stored(const std::string& name) { return ReadFile(m_sim.Folder() + "/" + name); }

    void WritePrivate(const std::string& name, const std::string& text) {
        WriteFile(PathOf(name), text);
        chmod(PathOf(name).c_str(), 0600);
    }

    CSimProcess m_sim;

private:
    void RestoreMessages() {
        if (m_optMessages)
            setenv("LC_MESSAGES", m_optMessages->c_str(), 1);
        else
            unsetenv("LC_MESSAGES");
    }
    std::optional<std::string> m_optMessages;
};

// Device n of the simulator: MAC 02:00:00:00:00:0n, what it stores in dn.txt.
inline std::string Device(int n, const std::string& ip, const std::string& extra = "") {
    return "[device d" + std::to_string(n) + "]\nmac = 02:00:00:00:00:0" + std::to_string(n) +
           "\nip = " + ip + "\nupload_file = d" + std::to_string(n) + ".txt\n" + extra;
}

inline std::string Mac(int n) {
    return "02:00:00:00:00:0" + std::to_string(n);
}
