#pragma once
// A Qt test that talks to simulated devices in the test LAN: a private
// temporary folder, the simulator and the scaled clock. At the end every
// transfer is cancelled and its completion let through (to nobody) before
// the clock is set back; a fixture ends what holds transfers first.
#include "ConfigTestFolder.h"
#include "SimProcess.h"

#include "app/Timing.h"
#include "config/Nodrix.h"

#include <QTest>
#include <cstdio>
#include <string>

// The start of simulated device n's section in the simulator's device file:
// its name, a physical address of its own and ip. The caller adds the rest.
inline std::string SimDeviceSection(int n, const std::string& ip) {
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:00:00:%02X", n);
    return "[device d" + std::to_string(n) + "]\nmac = " + mac + "\nip = " + ip + "\n";
}

class CDeviceLanTest : public CConfigTestFolder {
protected:
    explicit CDeviceLanTest(double scale) : m_dScale(scale) {}

    static void SetUpTestSuite() { PrepareDeviceTransfers(); }
    void SetUp() override {
        CConfigTestFolder::SetUp();
        SetTimingScale(m_dScale);
    }
    void TearDown() override {
        CancelAllJobs();
        QTest::qWait(50);
        SetTimingScale(1.0);
        CConfigTestFolder::TearDown();
    }

    // Files that the devices name by relative paths go in m_sim.Folder().
    void StartSim(const std::string& devices) {
        ASSERT_TRUE(m_sim.Start(devices, {"--restart-ms", "300"})) << m_sim.Log();
    }

    CSimProcess m_sim;

private:
    double m_dScale;
};
