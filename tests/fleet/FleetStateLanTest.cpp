// What a provision run believes of earlier runs, against the simulator in the
// test LAN: a resumed run carries out every changed row and a new password,
// and a state file that cannot be written fails the run.
#include "FleetLanFixture.h"

#include "config/ConfigText.h"

#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST_F(FleetLan, ResumeTakesEveryChangedColumnAndANewPassword) {
    StartSim(Device(1, "192.0.2.21", "password = Own-pw1\n"));
    const std::string plan = PathOf("plan.csv");
    WritePrivate("passwords", Mac(1) + " Own-pw1\n");
    const std::string args = "provision " + Quote(plan) + " --password-file " +
                             Quote(PathOf("passwords")) + " --sweeps 1";
    WriteFile(plan, "mac,speed,parity\n" + Mac(1) + ",9600,none\n");
    EXPECT_EQ(Cli(args), 0) << Out() << Err();
    EXPECT_EQ(Cli(args), 0) << Out() << Err();
    EXPECT_NE(Out().find("verified earlier"), std::string::npos) << Out();
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u);

    // Another cell: carried out again.
    WriteFile(plan, "mac,speed,parity\n" + Mac(1) + ",9600,even\n");
    EXPECT_EQ(Cli(args), 0) << Out() << Err();
    EXPECT_EQ(Out().find("verified earlier"), std::string::npos) << Out();
    EXPECT_EQ(ParseConfigText(Stored("d1.txt")).at("|serial|com1|parity"), "even");
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 2u);

    // A password to set, added after the device was verified: it gets it.
    WritePrivate("passwords", Mac(1) + " Own-pw1 New-pw9\n");
    EXPECT_EQ(Cli(args), 0) << Out() << Err();
    EXPECT_EQ(Out().find("verified earlier"), std::string::npos) << Out();
    EXPECT_EQ(ParseConfigText(Stored("d1.txt")).at("|mngt|password"), "New-pw9");
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 3u);
    EXPECT_EQ(Cli(args), 0) << Out() << Err();
    EXPECT_NE(Out().find("verified earlier"), std::string::npos) << Out();
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 3u);
    const std::string state = ReadFile(plan + ".state");
    EXPECT_NE(state.find(Mac(1) + " "), std::string::npos) << state;
    EXPECT_EQ(state.find("pw"), std::string::npos) << state;
}

TEST_F(FleetLan, StateFileThatCannotBeWrittenFailsTheRun) {
    StartSim(Device(1, "192.0.2.21",
                    "http_delay_ms = 1500\nhttp_faults = get\n"
                    "http_fault_count = 1\n"));
    const std::string plan = PathOf("plan.csv");
    WriteFile(plan, "mac,name\n" + Mac(1) + ",First\n");
    std::filesystem::create_symlink(PathOf("nowhere"), PathOf("dangling.state"));
    WriteFile(PathOf("mine.txt"), "my notes\n");
    std::filesystem::create_symlink(PathOf("mine.txt"), PathOf("linked.state"));
    // Refused before anything is sent: not even a scan.
    const struct {
        std::string state;
        std::string error;
    } cases[] = {
        {PathOf("no-such-folder") + "/plan.state", "cannot be written"},
        {PathOf("dangling.state"), "is a link or not a regular file"},
        {PathOf("linked.state"), "is a link or not a regular file"},
    };
    const std::size_t before = m_sim.Log().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(Cli("provision " + Quote(plan) + " --sweeps 1 --state " + Quote(c.state)), 2);
        EXPECT_NE(Err().find(c.error), std::string::npos) << Err();
        EXPECT_NE(Err().find("nothing was sent"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
    EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));
    EXPECT_EQ(ReadFile(PathOf("mine.txt")), "my notes\n");

    // The state file turns into a folder while the device is downloaded: the
    // device is verified, but the run fails, saying why.
    const std::string state = plan + ".state";
    std::thread swap([&] {
        for (int i = 0; i < 200 && !std::filesystem::exists(state); ++i)
            std::this_thread::sleep_for(10ms);
        std::filesystem::remove(state);
        std::filesystem::create_directory(state);
    });
    const int rc = Cli("provision " + Quote(plan) + " --sweeps 1 --json");
    swap.join();
    EXPECT_EQ(rc, 1) << Out() << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"verified\":true"), std::string::npos) << Out();
    EXPECT_NE(Err().find("error: " + state +
                         ": is a link or not a regular file; the devices "
                         "verified since are not recorded"),
              std::string::npos)
        << Err();
}

TEST_F(FleetLan, RunLockOneRunAtATimePerPlanAndStateFile) {
    // The first run's download is slow: meanwhile others try.
    StartSim(Device(1, "192.0.2.21",
                    "http_delay_ms = 2500\nhttp_faults = get\n"
                    "http_fault_count = 1\n"));
    const std::string plan = PathOf("plan.csv");
    WriteFile(plan, "mac,name\n" + Mac(1) + ",First\n");
    WriteFile(PathOf("copy.csv"), "mac,name\n" + Mac(1) + ",First\n");
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const std::string cmd = "exec " + Quote(CliUnderTest()) + " provision " + Quote(plan) +
                                " --sweeps 1 </dev/null >" + Quote(PathOf("first.out")) + " 2>&1";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 300 && !std::filesystem::exists(plan + ".state"); ++i)
        std::this_thread::sleep_for(10ms);
    const std::size_t before = m_sim.Log().size();
    const std::string process = "(ipbuffer-cli provision, process " + std::to_string(first) + ", ";
    const struct {
        std::string args;
        std::string error;
    } cases[] = {
        {Quote(plan), "the plan " + plan + " is in use by another run " + process},
        {Quote(plan) + " --state " + Quote(PathOf("other.state")),
         "the plan " + plan + " is in use by another run " + process},
        {Quote(PathOf("copy.csv")) + " --state " + Quote(plan + ".state"),
         "the state file " + plan + ".state is in use by another run " + process},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Cli("provision " + c.args + " --sweeps 1 --wait 0"), 2) << Out();
        EXPECT_NE(Err().find(c.error), std::string::npos) << Err();
        EXPECT_NE(Err().find("nothing was sent"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
    // A run that may wait long enough goes on once the first has ended, with
    // what the first one recorded.
    EXPECT_EQ(Cli("provision " + Quote(plan) + " --sweeps 1 --wait 30"), 0) << Err();
    EXPECT_NE(Out().find(Mac(1) + " 192.0.2.21      verified earlier"), std::string::npos) << Out();
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(PathOf("first.out"));
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u) << m_sim.Log();
}

} // namespace
