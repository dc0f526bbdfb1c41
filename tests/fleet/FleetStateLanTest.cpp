// What the fleet commands believe and say, against the simulator in the test
// LAN: a resumed run carries out every changed row and a new password; a
// state file that cannot be written fails the run; one run at a time; a dry
// run reads the device where it is; errors in words, values from devices
// escaped.
#include "FleetLanFixture.h"

#include "config/ConfigText.h"
#include "config/HttpRequest.h"
#include "config/Nodrix.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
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
        // A Windows program under Wine sees no POSIX link: the link cases are
        // this system's own.
        if (!CliIsTheBuiltOne() && c.state != cases[0].state)
            continue;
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
    EXPECT_NE(Err().find("error 1: " + state +
                         ": is a link or not a regular file; the devices "
                         "verified since are not recorded"),
              std::string::npos)
        << Err();
}

TEST_F(FleetLan, RunLockOneRunAtATimePerPlanAndStateFile) {
    // The first run is held with SIGSTOP once it has its locks; under Wine,
    // where the signal stops only its wrapper, its slow download holds it.
    StartSim(Device(1, "192.0.2.21",
                    CliIsTheBuiltOne() ? ""
                                       : "http_delay_ms = 2500\nhttp_faults = get\n"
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
    for (int i = 0; i < 2000 && !std::filesystem::exists(plan + ".state"); ++i)
        std::this_thread::sleep_for(10ms);
    kill(first, SIGSTOP);
    // What it asked before it stopped is still answered and logged (its slow
    // download 2.5 s late): the log settles first, for 3 s, 15 s at most.
    // Under Wine the Windows program is not held: the others try while its
    // slow download still holds the plan.
    std::size_t before = m_sim.Log().size();
    const auto settleEnd = std::chrono::steady_clock::now() + 15s;
    for (auto quietSince = std::chrono::steady_clock::now();
         CliIsTheBuiltOne() && std::chrono::steady_clock::now() - quietSince < 3s &&
         std::chrono::steady_clock::now() < settleEnd;) {
        std::this_thread::sleep_for(100ms);
        if (const std::size_t now = m_sim.Log().size(); now != before) {
            before = now;
            quietSince = std::chrono::steady_clock::now();
        }
    }
    // The holder by its process number: under Wine the Windows program's own,
    // which this test cannot know.
    const std::string process = "(ipbuffer-cli provision, process " +
                                (CliIsTheBuiltOne() ? std::to_string(first) + ", " : std::string());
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
    // SIGSTOP holds the Linux program; under Wine the Windows program goes
    // on (the signal stops only the wrapper), so its own requests may follow.
    if (CliIsTheBuiltOne())
        EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
    // A run that may wait long enough goes on once the first has ended, with
    // what the first one recorded.
    kill(first, SIGCONT);
    EXPECT_EQ(Cli("provision " + Quote(plan) + " --sweeps 1 --wait 60"), 0) << Err();
    EXPECT_NE(Out().find(Mac(1) + " 192.0.2.21      verified earlier"), std::string::npos) << Out();
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(PathOf("first.out"));
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u) << m_sim.Log();
}

TEST_F(FleetLan, MovingDeviceDryRunReadsItWhereItIs) {
    WriteFile(m_sim.Folder() + "/own.cfg",
              Lines({"VERSION 1", "'|mngt|password' = ''", "'|mngt|sysname' = 'Own Name'",
                     "'|net|ether|eth0|ip' = '192.0.2.21'",
                     "'|net|ether|eth0|netmask' = '255.255.255.0'"}));
    // The second device's address is routed nowhere: it cannot be read.
    StartSim(Device(1, "192.0.2.21", "config = own.cfg\n") + Device(2, "203.0.113.5"));
    WriteFile(PathOf("plan.csv"),
              "mac,ip,name\n" + Mac(1) + ",192.0.2.60,New\n" + Mac(2) + ",192.0.2.61,Other\n");
    EXPECT_EQ(Cli("provision --dry-run --sweeps 1 " + Quote(PathOf("plan.csv"))), 0) << Err();
    EXPECT_NE(Out().find(Mac(1) + " (row 1) at 192.0.2.60\n"
                                  "  would be given the address 192.0.2.60 by its MAC address\n"
                                  "  ~ |mngt|sysname: 'Own Name' -> 'New'\n"
                                  "  ~ |net|ether|eth0|ip: '192.0.2.21' -> '192.0.2.60'\n"),
              std::string::npos)
        << Out();
    EXPECT_NE(Out().find(Mac(2) + " (row 2) at 192.0.2.61\n"
                                  "  would be given the address 192.0.2.61 by its MAC address; it "
                                  "does not answer at 203.0.113.5, so it is shown against the "
                                  "configuration it would start from\n"),
              std::string::npos)
        << Out();
    EXPECT_EQ(m_sim.Log().find(" POST "), std::string::npos) << m_sim.Log();
    EXPECT_EQ(m_sim.Log().find("op=2"), std::string::npos) << m_sim.Log(); // no set-address
}

TEST_F(FleetLan, MessagesSayWhatHappenedAndShowNoRawControlCharacters) {
    WriteFile(m_sim.Folder() + "/odd.cfg",
              Lines({"VERSION 1", "'|mngt|password' = ''", "'|mngt|sysname' = 'Odd\x1b[2Jname'",
                     "'|mngt|location' = 'a\x7f\xc2\x9b"
                     "b'",
                     "'|net|ether|eth0|ip' = '192.0.2.23'"}));
    StartSim(Device(1, "192.0.2.21", "password = Other-pw\n") +
             Device(2, "192.0.2.22", "http_status = 302\nhttp_faults = get\n") +
             Device(3, "192.0.2.23", "config = odd.cfg\n"));
    WriteFile(PathOf("plan.csv"),
              "mac,name,location\n" + Mac(1) + ",A,\n" + Mac(2) + ",B,\n" + Mac(3) + ",C,Hall\n");
    // In the language the user chose: Italian here...
    UseLanguage("ITA");
    EXPECT_EQ(Cli("provision --sweeps 1 --dry-run --json " + Quote(PathOf("plan.csv"))), 1)
        << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"error\":\"il dispositivo ha rifiutato la password"),
              std::string::npos)
        << Out();
    // ...and English from now on.
    UseLanguage("ENG");
    EXPECT_EQ(Cli("provision --sweeps 1 --dry-run " + Quote(PathOf("plan.csv"))), 1) << Err();
    const std::string out = Out();
    // Each failure told once: in the table, the listing points there.
    EXPECT_EQ(Count(out, "  cannot be shown (download): the table below says why\n"), 2u) << out;
    EXPECT_NE(out.find(Mac(1) + " 192.0.2.21      failed: download         the device refused the "
                                "password"),
              std::string::npos)
        << out;
    EXPECT_EQ(Count(out, "the device refused the password"), 1u) << out;
    EXPECT_NE(out.find(Mac(2) + " 192.0.2.22      failed: download         the device answered "
                                "with a redirect (HTTP status 302), which is not followed\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  ~ |mngt|sysname: 'Odd\\x1B[2Jname' -> 'C'\n"
                       "  ~ |mngt|location: 'a\\x7F\\x9Bb' -> 'Hall'\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find_first_of("\x1b\x7f"), std::string::npos) << out;
    EXPECT_EQ(out.find("Unknown Error"), std::string::npos) << out;
    EXPECT_EQ(Cli("provision --sweeps 1 --json " + Quote(PathOf("plan.csv"))), 1) << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"error\":\"the device refused the password"),
              std::string::npos)
        << Out();
    EXPECT_EQ(Out().find("Unknown Error"), std::string::npos) << Out();
    EXPECT_EQ(Cli("backup " + Quote(PathOf("backup")) + " --sweeps 1"), 1) << Err();
    EXPECT_NE(Out().find("the device refused the password"), std::string::npos) << Out();
    EXPECT_NE(Out().find("the device answered with a redirect (HTTP status 302)"),
              std::string::npos)
        << Out();
    EXPECT_EQ(Out().find("Unknown Error"), std::string::npos) << Out();

    // Plans that are no plans: too large, and the password file given by
    // mistake, whose secrets are never echoed.
    const std::size_t before = m_sim.Log().size();
    WriteFile(PathOf("huge.csv"), "mac,name\n" + std::string(4 * 1024 * 1024, '#'));
    EXPECT_EQ(Cli("provision " + Quote(PathOf("huge.csv"))), 2);
    EXPECT_NE(Err().find("huge.csv: larger than 4 MiB; nothing was sent"), std::string::npos)
        << Err();
    for (const char* secrets :
         {"02:00:00:00:00:01 Own-pw1 New-pw2\n", "# site 7\n02-00-00-00-00-01 Own-pw1\n",
          "02-00-00-00-00-01\tOwn-pw1\n"}) {
        SCOPED_TRACE(secrets);
        WritePrivate("passwords", secrets);
        EXPECT_EQ(Cli("provision " + Quote(PathOf("passwords"))), 2);
        EXPECT_NE(Err().find("not a column name; is this a plan?"), std::string::npos) << Err();
        // Not "pw" alone: the test folder's random name may hold it.
        EXPECT_EQ(Err().find("Own-pw1"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("New-pw2"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
}

// Devices of their own numbering, beyond the nine of Device(): MAC
// 02:00:00:00:01:kk at 192.0.2.(100 + k).
std::string ManyDevices(int n) {
    std::string file;
    for (int k = 0; k < n; ++k) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:00:00:00:01:%02X", k);
        file += "[device m" + std::to_string(k) + "]\nmac = " + mac + "\nip = 192.0.2." +
                std::to_string(100 + k) + "\n";
    }
    return file;
}

TEST_F(FleetLan, DescriptorsManyDevicesUnderALowOpenFileLimit) {
    constexpr int kDevices = 24;
    StartSim(ManyDevices(kDevices));
    std::string plan = "mac,name\n";
    for (int k = 0; k < kDevices; ++k) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:00:00:00:01:%02X", k);
        plan += std::string(mac) + ",Unit " + std::to_string(k) + "\n";
    }
    WriteFile(PathOf("plan.csv"), plan);
    // 40 open files for 24 devices that restart at once: a session kept
    // through the restart wait, or a connection test per device, would not fit.
    const std::string cmd = "ulimit -n 40 && exec " + Quote(CliUnderTest()) + " provision " +
                            Quote(PathOf("plan.csv")) + " --sweeps 1 --parallel 8 --json " +
                            "--timeout 60 </dev/null >" + Quote(PathOf("out")) + " 2>" +
                            Quote(PathOf("err"));
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Out() << Err();
    EXPECT_EQ(Count(Out(), "\"verified\":true"), std::size_t(kDevices)) << Out();
    EXPECT_EQ(Out().find("open files"), std::string::npos) << Out();
}

TEST_F(FleetLan, DescriptorsNoneLeftIsSaidAsSuch) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer runtimes open files of their own while checking (the
    // process's maps for a type check, their report file): with none left
    // they report a false fault and then wait for ever.
    GTEST_SKIP() << "no descriptor left is no state for the sanitizer runtimes";
#endif
    StartSim(Device(1, "192.0.2.21"));
    uint32_t ip = 0;
    ASSERT_TRUE(ParseIpAddress("192.0.2.21", ip));
    auto item = std::make_shared<CNodrix>();
    auto record = std::make_shared<DEVICE_RECORD>();
    record->ipAddress = ip;
    record->modelCode = 53;
    item->m_pDevice = record;
    item->m_strUser = "root";
    item->m_strDownloadFile = PathOf("device.txt");
    item->SetAuthScheme(HTTP_AUTH_BASIC); // its client made while there are descriptors

    // Every descriptor taken, under a limit of our own.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    const int openError = errno;
    int socketError = 0;
    const bool reached = CDeviceProtocol().TestConnect(ip, 80, &socketError);
    const int32_t code = item->TransferOutsideQueue(JOB_DOWNLOAD);
    const std::string text = item->GetError();
    for (const int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(openError, EMFILE);
    EXPECT_FALSE(reached);
    EXPECT_EQ(socketError, SOCKET_ERROR_TOO_MANY_OPEN);
    EXPECT_EQ(code, HTTP_ERR_OUT_OF_HANDLES) << text;
    EXPECT_EQ(text.rfind("Too many open files: the program reached its limit of open files", 0), 0u)
        << text;
    // With descriptors again, the same object gets the file.
    EXPECT_EQ(item->TransferOutsideQueue(JOB_DOWNLOAD), 0) << item->GetError();
}

} // namespace
