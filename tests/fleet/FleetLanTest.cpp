// ipbuffer-cli provision, diff and backup as users run them, against the
// simulator in the test LAN: what each device reports and stores, a resumed
// run, a dry run, refused plans, backups and diffs.
#include "FleetLanFixture.h"

#include "config/ConfigText.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// One plan brings five outcomes together: device 1 has no address yet, device 2 takes a new
// password, device 3 refuses a value, device 4 accepts the upload but keeps its own location, and
// no device 9 exists. Two end verified and three failed, so the run exits with 1. The plan is then
// run twice more to see what is taken from the state file.
TEST_F(FleetLan, ProvisionReportsEveryDeviceAndAResumedRunSendsNothingTwice) {
    StartSim(Device(1, "0.0.0.0") + Device(2, "192.0.2.21", "password = Own-pw1\n") +
             Device(3, "192.0.2.22", "refuse = '|mngt|sysname' = 'Refused'\n") +
             Device(4, "192.0.2.23", "keep_key = |mngt|location\n"));
    // Rows end in CRLF and one cell is quoted because it holds a comma: "Hall 2, west" must arrive
    // as one location and not push 19200 out of the speed column. An empty cell means no change,
    // so row 2 gives neither an address nor a name.
    WriteFile(PathOf("plan.csv"),
              "mac,ip,name,location,speed\r\n" + Mac(1) + ",192.0.2.60,Fresh one,,\r\n" + Mac(2) +
                  ",,,\"Hall 2, west\",19200\r\n" + Mac(3) + ",,Refused,,\r\n" + Mac(4) +
                  ",,,Elsewhere,\r\n" + Mac(9) + ",192.0.2.69,Absent,,\r\n");
    // After the MAC address come the password the device has now and the one it is to get. Both
    // contain "pw", so one search of the report for those two letters catches either; a new
    // password without them would slip past that check.
    WritePrivate("passwords", Mac(2) + " Own-pw1 New-pw2\n");
    const std::string args = Quote(PathOf("plan.csv")) + " --password-file " +
                             Quote(PathOf("passwords")) + " --json --sweeps 1 --parallel 2";
    EXPECT_EQ(Cli("provision " + args), 1) << Err();
    const std::string json = Out();

    EXPECT_NE(DeviceLine(json, Mac(1))
                  .find("\"found_ip\":\"0.0.0.0\",\"ip\":\"192.0.2.60\","
                        "\"model\":53,\"assigned\":true,\"uploaded\":true,"
                        "\"verified\":true"),
              std::string::npos)
        << json;
    const auto fresh = ParseConfigText(Stored("d1.txt"));
    EXPECT_EQ(fresh.at("|net|ether|eth0|ip"), "192.0.2.60");
    EXPECT_EQ(fresh.at("|mngt|sysname"), "Fresh one");

    EXPECT_NE(
        DeviceLine(json, Mac(2)).find("\"assigned\":false,\"uploaded\":true,\"verified\":true"),
        std::string::npos)
        << json;
    const auto own = ParseConfigText(Stored("d2.txt"));
    EXPECT_EQ(own.at("|mngt|password"), "New-pw2");
    EXPECT_EQ(own.at("|mngt|location"), "Hall 2, west");
    EXPECT_EQ(own.at("|serial|com1|speed"), "19200");
    EXPECT_EQ(own.at("|net|ether|eth0|ip"), "192.0.2.21"); // an empty cell keeps the device's

    const std::string picky = DeviceLine(json, Mac(3));
    EXPECT_NE(picky.find("\"uploaded\":false,\"verified\":false,\"resumed\":false,"
                         "\"failed_step\":\"upload\",\"code\":400"),
              std::string::npos)
        << json;
    EXPECT_NE(picky.find("Invalid value"), std::string::npos) << picky;
    // The simulator stores an upload once it is accepted, so a missing d3.txt shows that device 3
    // kept nothing of the refused one.
    EXPECT_FALSE(std::filesystem::exists(m_sim.Folder() + "/d3.txt"));

    // Here the upload is accepted and the difference shows only when the configuration is read
    // back: the location is not Elsewhere, so the device counts as failed although uploaded is
    // true.
    const std::string stubborn = DeviceLine(json, Mac(4));
    EXPECT_NE(stubborn.find("\"uploaded\":true,\"verified\":false,\"resumed\":false,"
                            "\"failed_step\":\"verify\""),
              std::string::npos)
        << json;
    EXPECT_NE(stubborn.find("\"differing\":[\"|mngt|location\"]"), std::string::npos) << stubborn;

    EXPECT_NE(DeviceLine(json, Mac(9)).find("\"found\":false"), std::string::npos) << json;
    EXPECT_NE(DeviceLine(json, Mac(9)).find("\"failed_step\":\"scan\""), std::string::npos);
    EXPECT_NE(json.find("\"verified\":2,\"failed\":3"), std::string::npos) << json;
    // No secret in the report.
    EXPECT_EQ(json.find("pw"), std::string::npos) << json;

    // Again, the plan's state beside it: the verified devices are left alone.
    const std::string log = m_sim.Log();
    EXPECT_EQ(Cli("provision " + args), 1) << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"resumed\":true"), std::string::npos) << Out();
    EXPECT_NE(DeviceLine(Out(), Mac(2)).find("\"resumed\":true"), std::string::npos) << Out();
    // The log is cut at the length it had before the second run, which leaves that run's lines
    // alone.
    const std::string again = m_sim.Log().substr(log.size());
    EXPECT_EQ(Count(again, " 192.0.2.60 <- "), 0u) << again;
    EXPECT_EQ(Count(again, " 192.0.2.21 <- "), 0u) << again;
    EXPECT_EQ(Count(again, " 192.0.2.22 <- "), 3u) << again; // the failed ones are tried again
    EXPECT_EQ(Count(ReadFile(PathOf("plan.csv.state")), "\n"), 3u); // header and two devices

    // The summary table names each device's result.
    EXPECT_EQ(Cli("provision " + Quote(PathOf("plan.csv")) + " --password-file " +
                  Quote(PathOf("passwords")) + " --sweeps 1"),
              1);
    EXPECT_NE(Out().find(Mac(1) + " 192.0.2.60      verified earlier"), std::string::npos) << Out();
    EXPECT_NE(Out().find(Mac(3) + " 192.0.2.22      failed: upload"), std::string::npos) << Out();
}

TEST_F(FleetLan, InterruptedRunGoesOnWithTheRest) {
    // The second device's first download is slow: the run is stopped while
    // the first one is verified and the second not yet sent.
    StartSim(Device(1, "192.0.2.21") + Device(2, "192.0.2.22",
                                              "http_delay_ms = 4000\nhttp_faults = get\n"
                                              "http_fault_count = 1\n"));
    WriteFile(PathOf("plan.csv"), "mac,name\n" + Mac(1) + ",First\n" + Mac(2) + ",Second\n");
    const std::string state = PathOf("plan.csv.state");
    // Cli() returns only after the program has ended. This test must signal it in the middle of a
    // run, so it forks and keeps the process number itself.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // exec makes the shell become the program, so pid is the program's own: SIGINT reaches it
        // directly and waitpid reports its status rather than a shell's.
        const std::string cmd = "exec " + Quote(CliUnderTest()) + " provision " +
                                Quote(PathOf("plan.csv")) + " </dev/null >" + Quote(PathOf("out")) +
                                " 2>" + Quote(PathOf("err"));
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the child at once, so it does not run on
        // through the rest of the test as a second copy.
        _exit(127);
    }
    // The first MAC in the state file means that device 1 is done. The wait is at most 300 x 50 ms
    // = 15 s; the short steps matter because the signal has to arrive within device 2's delay of 4
    // s, before that device is sent.
    for (int i = 0; i < 300 && ReadFile(state).find(Mac(1)) == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The program has to catch SIGINT, write its report and exit by itself. If the signal ended
    // it, WIFEXITED would be false and the report checked below would be missing.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(Err().find("interrupted"), std::string::npos) << Err();
    EXPECT_NE(Out().find("stopped before it was sent"), std::string::npos) << Out();

    // The one delayed download is used up (http_fault_count = 1), so this run is not held back. It
    // exits with 0 because device 1 counts as verified from the state file and device 2 is now
    // completed.
    EXPECT_EQ(Cli("provision " + Quote(PathOf("plan.csv"))), 0) << Out() << Err();
    EXPECT_NE(Out().find(Mac(1) + " 192.0.2.21      verified earlier"), std::string::npos) << Out();
    // The newline right after the word matters: it rules out "verified earlier", which would mean
    // that the interrupted run had finished device 2 after all.
    EXPECT_NE(Out().find(Mac(2) + " 192.0.2.22      verified\n"), std::string::npos) << Out();
    for (const char* ip : {"192.0.2.21", "192.0.2.22"})
        EXPECT_EQ(AcceptedUploads(m_sim.Log(), ip), 1u) << ip << "\n" << m_sim.Log();
}

TEST_F(FleetLan, DryRunAndRefusedPlansSendNothing) {
    StartSim(Device(1, "0.0.0.0") + Device(2, "192.0.2.21"));
    WriteFile(PathOf("plan.csv"),
              "mac,ip,name,alarms\n" + Mac(1) + ",192.0.2.60,Fresh,\n" + Mac(2) + ",,Second,off\n");
    EXPECT_EQ(Cli("provision --dry-run " + Quote(PathOf("plan.csv"))), 0) << Err();
    EXPECT_NE(Out().find(Mac(1) + " (row 1) at 192.0.2.60\n"
                                  "  would be given the address 192.0.2.60 by its MAC address\n"
                                  "  ~ |mngt|sysname: '' -> 'Fresh'\n"),
              std::string::npos)
        << Out();
    EXPECT_NE(Out().find("  ~ |mngt|sysname: 'Sarvik IP Buffer' -> 'Second'\n"), std::string::npos)
        << Out();
    const std::string log = m_sim.Log();
    EXPECT_EQ(log.find("op=2"), std::string::npos) << log; // no set-address
    EXPECT_EQ(log.find(" POST "), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(PathOf("plan.csv.state")));

    // Refused before anything leaves: not even a scan.
    struct CASE {
        std::string plan;
        std::string error;
    } cases[] = {
        {"mac,colour\n" + Mac(1) + ",red\n", "unknown column 'colour'"},
        {"mac,name\n02:00:00:00:00,x\n", "row 1 (line 2), column mac: '02:00:00:00:00'"},
        {"mac,gateway\n" + Mac(1) + ",192.0.2\n", "row 1 (line 2), column gateway: '192.0.2'"},
        {"mac\n" + Mac(1) + "\n" + Mac(2) + "\n" + Mac(1) + "\n",
         "row 3 (line 4), column mac: " + Mac(1) + " is planned in row 1 already"},
        {"mac,ip\n" + Mac(1) + ",192.0.2.60\n" + Mac(2) + ",192.0.2.60\n",
         "row 2 (line 3), column ip: 192.0.2.60 is the address of row 1 already"},
    };
    // The dry run above used the same simulator, so the refused plans are judged by the log not
    // growing rather than by its being empty.
    const std::size_t before = m_sim.Log().size();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.plan);
        WriteFile(PathOf("bad.csv"), c.plan);
        EXPECT_EQ(Cli("provision " + Quote(PathOf("bad.csv"))), 2);
        EXPECT_NE(Err().find(c.error), std::string::npos) << Err();
        EXPECT_NE(Err().find("nothing was sent"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
}

// --skip-unchanged: a device that holds its row already is verified by its
// download and left alone; one that does not is configured as always; a row
// changed afterwards is sent again. Each run with a fresh state file, so that
// nothing is taken from an earlier run.
TEST_F(FleetLan, SkipUnchangedSendsOnlyWhatDiffers) {
    StartSim(Device(1, "192.0.2.21") + Device(2, "192.0.2.22"));
    WriteFile(PathOf("plan.csv"),
              "mac,name,speed\n" + Mac(1) + ",Front desk,19200\n" + Mac(2) + ",Back office,\n");
    const auto run = [&](const std::string& state) {
        return Cli("provision --skip-unchanged --json --state " + Quote(PathOf(state)) + " " +
                   Quote(PathOf("plan.csv")));
    };
    // ASSERT, since the upload counts further down build on this first run having configured both
    // devices.
    ASSERT_EQ(run("first.state"), 0) << Err();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"uploaded\":true,\"verified\":true,"),
              std::string::npos)
        << Out();
    EXPECT_NE(DeviceLine(Out(), Mac(1)).find("\"unchanged\":false,"), std::string::npos) << Out();
    EXPECT_NE(DeviceLine(Out(), Mac(1))
                  .find("{\"kind\":\"changed\",\"key\":\"|mngt|sysname\",\"old\":\"Sarvik IP "
                        "Buffer\",\"new\":\"Front desk\"}"),
              std::string::npos)
        << Out();
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u);
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.22"), 1u);

    ASSERT_EQ(run("second.state"), 0) << Err();
    for (int n : {1, 2})
        EXPECT_NE(DeviceLine(Out(), Mac(n)).find("\"uploaded\":false,\"verified\":true,"),
                  std::string::npos)
            << Out();
    EXPECT_NE(Out().find("\"unchanged\":true,\"changes\":[]}"), std::string::npos) << Out();
    // The counts run over the whole log, so an unchanged 1 means that the second run uploaded
    // nothing. After the third run device 2 stands at 2 and device 1 still at 1.
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u);
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.22"), 1u);

    // The second device's name changed in the plan: only it is sent again.
    WriteFile(PathOf("plan.csv"),
              "mac,name,speed\n" + Mac(1) + ",Front desk,19200\n" + Mac(2) + ",Store room,\n");
    ASSERT_EQ(run("third.state"), 0) << Err();
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.21"), 1u);
    EXPECT_EQ(AcceptedUploads(m_sim.Log(), "192.0.2.22"), 2u);
    EXPECT_NE(Stored("d2.txt").find("'|mngt|sysname' = 'Store room'"), std::string::npos);
}

TEST_F(FleetLan, RefusedPasswordFileOpenToOthersSendsNothing) {
    StartSim(Device(1, "192.0.2.21"));
    WriteFile(PathOf("plan.csv"), "mac,name\n" + Mac(1) + ",First\n");
    WriteFile(PathOf("open-passwords"), Mac(1) + " a b\n");
    // The mode is set outright, so the umask has no say in it: 0644 lets group and others read the
    // file, while the 0600 of WritePrivate is what the other tests rely on.
    chmod(PathOf("open-passwords").c_str(), 0644);
    const std::size_t before = m_sim.Log().size();
    EXPECT_EQ(Cli("provision " + Quote(PathOf("plan.csv")) + " --password-file " +
                  Quote(PathOf("open-passwords"))),
              2);
    EXPECT_NE(Err().find("open to group or others"), std::string::npos) << Err();
    EXPECT_EQ(m_sim.Log().size(), before) << m_sim.Log().substr(before);
}

// Together with kConfigB this covers each kind of difference: three changed values, one of them a
// password, one key found only here and one only there. The expected lines of the diff test follow
// from these two texts, so change them together.
const std::string kConfigA =
    Lines({"VERSION 1", "'|mngt|password' = 'first'", "'|mngt|sysname' = 'Alpha'",
           "'|net|ether|eth0|ip' = '192.0.2.21'", "'|vendor|a' = 'only here'"});
const std::string kConfigB =
    Lines({"VERSION 1", "'|mngt|password' = 'second'", "'|mngt|sysname' = 'Beta'",
           "'|net|ether|eth0|ip' = '192.0.2.22'", "'|vendor|b' = 'new'"});

TEST_F(FleetLan, BackupOfThreeDevicesAndDiffOfFilesAndDevices) {
    // Written before the simulator starts, because the device sections below name these files as
    // their config.
    WriteFile(m_sim.Folder() + "/a.cfg", kConfigA);
    WriteFile(m_sim.Folder() + "/b.cfg", kConfigB);
    StartSim(Device(1, "192.0.2.21", "config = a.cfg\npassword = first\n") +
             Device(2, "192.0.2.22", "config = b.cfg\npassword = second\nauth = digest\n") +
             Device(3, "192.0.2.23"));
    WritePrivate("passwords", Mac(1) + " first\n" + Mac(2) + " second\n");
    const std::string dir = PathOf("backup");
    EXPECT_EQ(Cli("backup " + Quote(dir) + " --password-file " + Quote(PathOf("passwords")) +
                  " --sweeps 1 --parallel 3"),
              0)
        << Err();
    // The backup is compared byte for byte: it must be the device's text as served, not a
    // rewritten form. File names use the MAC address with dashes in place of colons.
    EXPECT_EQ(ReadFile(dir + "/02-00-00-00-00-01.txt"), kConfigA);
    EXPECT_EQ(ReadFile(dir + "/02-00-00-00-00-02.txt"), kConfigB);
    EXPECT_EQ(ParseConfigText(ReadFile(dir + "/02-00-00-00-00-03.txt")).at("|net|ether|eth0|ip"),
              "192.0.2.23");
    const std::string manifest = ReadFile(dir + "/manifest.csv");
    EXPECT_EQ(manifest.rfind("mac,ip,model,model_name,time,file,result\r\n", 0), 0u) << manifest;
    EXPECT_NE(manifest.find(Mac(2) + ",192.0.2.22,53,"), std::string::npos) << manifest;
    // The time ends in Z and the file name follows it, so this text occurs once in each device's
    // row, 3 in all.
    EXPECT_EQ(Count(manifest, "Z,02-00-00-00-00-0"), 3u) << manifest;

    // Files, a device and a file, and JSON; passwords only as changed.
    WriteFile(PathOf("a.txt"), kConfigA);
    WriteFile(PathOf("b.txt"), kConfigB);
    const std::string expected = "~ |mngt|password: changed\n"
                                 "~ |mngt|sysname: 'Alpha' -> 'Beta'\n"
                                 "~ |net|ether|eth0|ip: '192.0.2.21' -> '192.0.2.22'\n"
                                 "- |vendor|a = 'only here'\n"
                                 "+ |vendor|b = 'new'\n";
    // diff exits with 1 for a difference, 0 for none and 3 when a device refuses the password, as
    // the calls below show.
    EXPECT_EQ(Cli("diff " + Quote(PathOf("a.txt")) + " " + Quote(PathOf("b.txt"))), 1);
    EXPECT_EQ(Out(), expected);
    // Device 2 serves kConfigB, so the output must equal that of the two files. Its password comes
    // on standard input, and the login has to work with auth = digest.
    EXPECT_EQ(Cli("diff " + Quote(PathOf("a.txt")) + " 192.0.2.22 --password-stdin", "second\n"), 1)
        << Err();
    EXPECT_EQ(Out(), expected);
    EXPECT_EQ(Cli("diff " + Quote(PathOf("b.txt")) + " " + Quote(PathOf("b.txt")) + " --json"), 0);
    EXPECT_EQ(Out(), "[]\n");
    EXPECT_EQ(Cli("diff " + Quote(PathOf("a.txt")) + " " + Quote(PathOf("b.txt")) + " --json"), 1);
    EXPECT_NE(Out().find("{\"kind\":\"changed\",\"key\":\"|mngt|password\",\"secret\":true}"),
              std::string::npos)
        << Out();
    // "second" is the password in b.txt and part of no other value there, so finding it would mean
    // that the JSON gave it away.
    EXPECT_EQ(Out().find("second"), std::string::npos) << Out();
    EXPECT_EQ(Cli("diff " + Quote(PathOf("a.txt")) + " 192.0.2.23"), 1) << Err();
    EXPECT_EQ(Cli("diff " + Quote(PathOf("a.txt")) + " 192.0.2.22"), 3); // its password refused
    // The message carries the device's code 401 while the exit status is 3: the two numbers are
    // kept apart.
    EXPECT_NE(Err().find("error 401: 192.0.2.22: "), std::string::npos) << Err();
}

TEST_F(FleetLan, BackupIntoANewFolderMakesItPrivate) {
    StartSim(Device(1, "192.0.2.21"));
    const std::string dir = PathOf("backup");
    EXPECT_EQ(Cli("backup " + Quote(dir) + " --sweeps 1"), 0) << Err();
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // 077 masks the bits of group and others: 0700 gives 0 and passes, 0750 gives 050 and fails.
    EXPECT_EQ(st.st_mode & 077, 0u); // the files hold passwords
}

} // namespace
