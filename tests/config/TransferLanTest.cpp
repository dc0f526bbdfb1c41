// The configuration transfer with the real libcurl against ipbuffer-sim in the
// test LAN: both path variants, Basic and Digest, the device's statuses, cut
// and silent connections, and the queue with its cancels.
#include "CliUnderTest.h"
#include "ConfigTestFolder.h"
#include "SimProcess.h"

#include "app/ComponentLibrary.h"
#include "app/ErrorText.h"
#include "app/Settings.h"
#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "config/ConsoleTransferPoster.h"
#include "config/Nodrix.h"
#include "discovery/DeviceFormats.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits end as soon as the awaited thing is there, so only a failing test takes this long.
constexpr int WAIT_MS = 15000; // far beyond any answer of the simulator

// The "received=N" counts of the simulator's log lines for POSTs to ip.
std::vector<std::size_t> PostBodiesReceived(const std::string& log, const std::string& ip) {
    std::vector<std::size_t> counts;
    for (std::size_t p = log.find(" " + ip + " <- "); p != std::string::npos;
         p = log.find(" " + ip + " <- ", p + 1)) {
        const std::string line = log.substr(p, log.find('\n', p) - p);
        if (line.find(" POST /") == std::string::npos)
            continue;
        // The 10 added below is the length of " received=". A POST line without that field counts
        // as 0 body bytes, so the request still has its place in the result.
        const auto r = line.find(" received=");
        counts.push_back(r == std::string::npos ? 0 : std::stoul(line.substr(r + 10)));
    }
    return counts;
}

// Base of the transfer suites. A test describes its devices with Device, starts them with
// StartSim, builds objects with Item and runs them either to the end with Transfer or step by step
// with Start, Done and OnJobDone. The queue behind CNodrix belongs to the whole process, so each
// test has to leave it empty.
class TransferLan : public CConfigTestFolder {
protected:
    // Runs once before the first test of a suite; the console suite derived from this class
    // inherits it.
    static void SetUpTestSuite() { PrepareDeviceTransfers(); }

    // The base comes first because it provides the folder the tests write to. A new poster for
    // each test keeps a late completion of an earlier test from being taken for one of this test.
    void SetUp() override {
        CConfigTestFolder::SetUp();
        SetTimingScale(1.0);
        m_pPoster = std::make_shared<CConsoleTransferPoster>();
    }

    void TearDown() override {
        // A test that failed halfway may leave jobs in the queue. They go before the base class
        // tears down, and before the next test counts the queue.
        CancelAllJobs();
        SetTimingScale(1.0);
        CConfigTestFolder::TearDown();
    }

    void StartSim(const std::string& devices) {
        // An uploaded device is away for 300 ms. The ASSERT leaves only this helper; the calling
        // test goes on, and its first transfer then fails too.
        ASSERT_TRUE(m_sim.Start(devices, {"--restart-ms", "300"})) << m_sim.Log();
    }

    // Builds an object as its owner would, with a device record of its own. The model has to match
    // the simulated device, since it selects the path variant. The factory password is what a
    // simulated device without a password line accepts.
    std::shared_ptr<CNodrix> Item(const char* ip, uint16_t model,
                                  const std::string& password = GetFactoryPassword()) {
        auto item = std::make_shared<CNodrix>();
        auto record = std::make_shared<DEVICE_RECORD>();
        EXPECT_TRUE(ParseIpAddress(ip, record->ipAddress));
        record->modelCode = model;
        item->m_pDevice = record;
        item->m_strUser = "root";
        item->m_strPassword = password;
        return item;
    }

    void Start(const std::shared_ptr<CNodrix>& item, TransferJobKind kind,
               std::shared_ptr<ITransferPoster> poster = nullptr) {
        // The job takes a share of the poster, so a poster made by the test can be replaced or
        // dropped while the job still runs.
        item->StartJob(std::make_unique<CTransferJob>(kind, poster ? poster : m_pPoster));
    }

    // The next completion; fails the test when none comes.
    TRANSFER_DONE Done(int timeoutMs = WAIT_MS) {
        TRANSFER_DONE done;
        // The failure is not fatal: after a time-out the caller gets an untouched TRANSFER_DONE,
        // and its own comparisons are reported as well.
        EXPECT_TRUE(m_pPoster->Wait(done, timeoutMs)) << "no completion\n" << m_sim.Log();
        return done;
    }

    int32_t Transfer(const std::shared_ptr<CNodrix>& item, TransferJobKind kind) {
        // Starts at -1, which no test expects, so a run that never set its result cannot pass for
        // a success (0).
        int32_t result = -1;
        EXPECT_TRUE(RunTransfer(item, kind, result));
        return result;
    }

    bool WaitForLog(const std::string& text, int timeoutMs = WAIT_MS) {
        // The whole log is read again every 10 ms. Only the sleeps are counted, so the real wait
        // can be somewhat longer than timeoutMs.
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (m_sim.Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The body bytes of the POSTs to ip, once the simulator logged at least
    // atLeast of them (or WAIT_MS passed).
    std::vector<std::size_t> WaitForPostBodies(const std::string& ip, std::size_t atLeast) {
        std::vector<std::size_t> received;
        for (int waited = 0; waited < WAIT_MS; waited += 10) {
            // A transfer can be over for the client before the simulator has written its log line,
            // hence the polling. After a time-out the entries found so far are returned, so that
            // the caller's comparison shows what is missing.
            received = PostBodiesReceived(m_sim.Log(), ip);
            if (received.size() >= atLeast)
                break;
            std::this_thread::sleep_for(10ms);
        }
        return received;
    }

    // Files left beside the working copy by an unfinished save.
    std::vector<std::string> Leftovers() const {
        // The trailing dot in the prefix leaves out Configuration.txt itself; only names that go
        // on after it count.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_strDir))
            if (entry.path().filename().string().rfind("Configuration.txt.", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::string WorkingCopy() const { return ReadFile(GetTempConfigPath()); }

    // This process has a file open in the folder that has no name (yet).
    bool NewFileOpen() const {
        // Transfers run inside this process, so their files show up among its own descriptors.
        // Linux shows a file without a name as a path in its folder followed by " (deleted)". A
        // descriptor closed between the listing and the reading of its link gives an empty path,
        // which matches nothing.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
            const std::string target = fs::read_symlink(entry.path(), ec).string();
            if (target.rfind(m_strDir + "/", 0) == 0 &&
                target.find(" (deleted)") != std::string::npos)
                return true;
        }
        return false;
    }

    CSimProcess m_sim;
    // Shared with the jobs started through it: a worker can still hold it when the test body has
    // ended.
    std::shared_ptr<CConsoleTransferPoster> m_pPoster;
};

// Bytes a reader of the text would stumble over: bare LF, no final CR LF,
// bytes above 127, an '=' in a value.
const std::string kDeviceConfig = "VERSION 1\r\n'|mngt|sysname' = 'Sim \xE8 1'\r\n"
                                  "'|x|y' = 'a=b'\r\nbare\nline\r\nno final line end";

// Writes one section of the simulator's device list. Sections are simply joined, so extra must end
// in a line break unless its section is the last one.
std::string Device(const std::string& name, const std::string& ip, int model,
                   const std::string& extra = "") {
    // Counts on through all tests of the process and gives each device its own MAC: number 5 ends
    // in 00:05, number 256 in 01:00.
    static int n = 0;
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:00:%02X:%02X", (n >> 8) & 0xFF, n & 0xFF);
    ++n;
    return "[device " + name + "]\nmac = " + mac + "\nip = " + ip +
           "\nmodel = " + std::to_string(model) + "\n" + extra;
}

TEST_F(TransferLan, DownloadStoresTheBodyByteForByteOnBothPathVariants) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    StartSim(
        Device("pellion", "192.0.2.20", 53, "config = " + PathOf("device.cfg") + "\n") +
        Device("other", "192.0.2.21", 1, "auth = digest\nconfig = " + PathOf("device.cfg") + "\n"));
    for (const char* ip : {"192.0.2.20", "192.0.2.21"}) {
        SCOPED_TRACE(ip);
        // Without this the second device's round could pass on the file left by the first.
        DeleteTempConfig();
        // 0x35 is the 53 of the simulated device. Model 53 is asked under /cgi-bin/, model 1 under
        // /CGI/, as the log lines checked at the end show.
        auto item = Item(ip, std::string(ip) == "192.0.2.20" ? 0x35 : 0x01);
        EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError() << m_sim.Log();
        EXPECT_EQ(item->GetError(), "");
        EXPECT_EQ(item->m_strLocalFile, GetTempConfigPath());
        EXPECT_EQ(WorkingCopy(), kDeviceConfig);
        EXPECT_FALSE(item->IsQueued());
    }
    const std::string log = m_sim.Log();
    EXPECT_NE(log.find("GET /cgi-bin/returnfile.cgi?file=ConfigFile.txt -> 200"), std::string::npos)
        << log;
    EXPECT_NE(log.find("GET /CGI/mReturnFileCGI?file=ConfigFile.txt -> 200"), std::string::npos)
        << log;
    // The line break right after the user agent is part of the match, so nothing more was logged
    // for that request. The length is that of the whole configuration, bare LF and missing last
    // line end included.
    EXPECT_NE(log.find("-> 200 length=" + std::to_string(kDeviceConfig.size()) +
                       " user-agent=\"Nodrix manager\"\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(TransferLan, WrongPasswordGives401AndKeepsTheWorkingCopy) {
    StartSim(Device("basic", "192.0.2.20", 53, "password = right\n") +
             Device("digest", "192.0.2.21", 53, "password = right\nauth = digest\n"));
    for (const char* ip : {"192.0.2.20", "192.0.2.21"}) {
        SCOPED_TRACE(ip);
        // Written anew for each device, because the successful second half of a round replaces it.
        WriteFile(GetTempConfigPath(), "previous");
        auto item = Item(ip, 53); // the factory password
        EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 401) << item->GetError();
        EXPECT_EQ(item->GetError(), GetErrorText(401));
        EXPECT_EQ(WorkingCopy(), "previous");

        // The same object is used again after its refusal: a 401 must not leave it stuck with the
        // rejected credentials.
        item->m_strPassword = "right";
        EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError();
        // These devices name no config file, so the simulator serves a text of its own; only its
        // first line is known here.
        EXPECT_EQ(WorkingCopy().rfind("VERSION 1\r\n", 0), 0u);
    }
}

TEST_F(TransferLan, DeviceStatusesOfADownload) {
    StartSim(Device("empty", "192.0.2.20", 53, "no_config = yes\n") +
             Device("broken", "192.0.2.21", 53, "http_status = 500\n") +
             Device("moved", "192.0.2.22", 1, "http_status = 302\n"));
    // Written once and checked once at the end, which covers all three devices, since none of
    // these answers may touch it.
    WriteFile(GetTempConfigPath(), "previous");
    auto empty = Item("192.0.2.20", 53);
    EXPECT_EQ(Transfer(empty, JOB_DOWNLOAD), 404);
    EXPECT_EQ(empty->GetError(), "Configuration file not found");
    auto broken = Item("192.0.2.21", 53);
    EXPECT_EQ(Transfer(broken, JOB_DOWNLOAD), 500);
    // A status without a text of its own is shown in hexadecimal: 500 is 0x1F4 (256 + 240 + 4).
    EXPECT_EQ(broken->GetError(), "Unknown Error:  0x1F4");
    auto moved = Item("192.0.2.22", 1);
    EXPECT_EQ(Transfer(moved, JOB_DOWNLOAD), 302) << "no redirect is followed";
    EXPECT_EQ(WorkingCopy(), "previous");
}

TEST_F(TransferLan, CutConnectionLeavesThePreviousWorkingCopy) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    // The connection ends after 20 bytes of a longer body. Some of the file had already arrived,
    // so this differs from a refused request: the partial content must be dropped and the old copy
    // kept.
    StartSim(Device("cut", "192.0.2.20", 53,
                    "config = " + PathOf("device.cfg") + "\nhttp_cut_after = 20\n"));
    WriteFile(GetTempConfigPath(), "previous");
    auto item = Item("192.0.2.20", 53);
    EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 12030) << item->GetError();
    EXPECT_NE(item->GetError().find("cut"), std::string::npos) << item->GetError();
    EXPECT_EQ(WorkingCopy(), "previous");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << "the partial body is not left beside it";
}

TEST_F(TransferLan, DownloadOfAReplyThatIsNoHttpIsABadResponse) {
    // The device answers with a bare line of text where an HTTP status line belongs. That has a
    // result of its own, apart from a connection that is cut or never made.
    StartSim(Device("garbage", "192.0.2.20", 53, "auth = none\nhttp_raw = SARVIK READY\n"));
    WriteFile(GetTempConfigPath(), "previous");
    auto item = Item("192.0.2.20", 53);
    EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 12152) << item->GetError() << m_sim.Log();
    EXPECT_NE(item->GetError().find("not a valid HTTP response"), std::string::npos)
        << item->GetError();
    EXPECT_EQ(WorkingCopy(), "previous");
}

TEST_F(TransferLan, FailedSaveLeavesThePreviousWorkingCopy) {
    // More than 2000 bytes of body, so that there is something to write when the disk is full.
    const std::string big = "VERSION 1\r\n'|x|pad' = '" + std::string(2000, 'p') + "'\r\n";
    WriteFile(PathOf("device.cfg"), big);
    StartSim(Device("dev", "192.0.2.20", 53, "config = " + PathOf("device.cfg") + "\n"));
    WriteFile(GetTempConfigPath(), "previous");

    auto item = Item("192.0.2.20", 53);
    // Starts at 0, so that a run that never reports a result fails the comparison with 13.
    int32_t result = 0;
    // Only the transfer meets the full disk: "previous" was written before, and the folder is
    // looked at afterwards.
    WithFullDisk([&] { result = Transfer(item, JOB_DOWNLOAD); });

    EXPECT_EQ(result, 13) << item->GetError();
    EXPECT_EQ(item->GetError(), "Disco pieno durante la scrittura di " + GetTempConfigPath() + ".");
    EXPECT_EQ(WorkingCopy(), "previous");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(TransferLan, NoListenerRefusesAtOnce) {
    // No simulator is started in this test. The address belongs to this machine, so the connection
    // is refused straight away and does not run into a time-out.
    auto item = Item("192.0.2.99", 53); // a local address without a server
    EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 12029);
    EXPECT_NE(item->GetError().find("Cannot connect"), std::string::npos) << item->GetError();
}

TEST_F(TransferLan, SilentDeviceAndStalledAnswerEndInTimeOuts) {
    // At full scale these are 20 s and 30 s (1000 / 0.05 and 1500 / 0.05). TearDown sets the scale
    // back to 1.0.
    SetTimingScale(0.05); // connect 1000 ms, stall 1500 ms
    // The 3000 ms delay is twice the scaled stall limit: the connection is made, but the answer
    // comes too late.
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 3000\n"));
    WriteFile(GetTempConfigPath(), "previous");
    auto slow = Item("192.0.2.20", 53);
    EXPECT_EQ(Transfer(slow, JOB_DOWNLOAD), 12002) << slow->GetError();
    EXPECT_NE(slow->GetError().find("ha smesso di rispondere"), std::string::npos)
        << slow->GetError();

    // An address routed out of the PC's interface: nobody ever answers there.
    ASSERT_EQ(std::system("ip route add 203.0.113.0/24 dev v0 2>/dev/null || true"), 0);
    auto gone = Item("203.0.113.5", 53);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Transfer(gone, JOB_DOWNLOAD), 12002) << gone->GetError();
    // Leaves ample room over the scaled connect limit of 1 s and stays far below the 20 s of full
    // scale, so it also shows that the scale reaches the connect phase.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(WorkingCopy(), "previous");
}

TEST_F(TransferLan, OneObjectReusesItsConnection) {
    StartSim(Device("dev", "192.0.2.20", 53, "auth = digest\n"));
    auto item = Item("192.0.2.20", 53);
    ASSERT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError();
    ASSERT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError();
    // Log lines read "http NAME IP <- PEER GET PATH -> STATUS ...".
    std::vector<std::string> peers;
    const std::string log = m_sim.Log();
    // From "<- " the peer runs to the next blank. Digest makes a device answer 401 before it
    // answers 200, so only lines whose "-> 200" comes before their line end are taken, which
    // leaves one for each transfer.
    for (std::size_t p = log.find("<- "); p != std::string::npos; p = log.find("<- ", p + 3))
        if (log.compare(log.find(' ', p + 3), 8, " GET /cg") == 0 &&
            log.find("-> 200", p) < log.find('\n', p))
            peers.push_back(log.substr(p + 3, log.find(' ', p + 3) - p - 3));
    ASSERT_EQ(peers.size(), 2u) << log;
    // The peer text includes the client's port, and a second connection would have come from
    // another one.
    EXPECT_EQ(peers[0], peers[1]) << "same client port: the connection was kept\n" << log;
}

TEST_F(TransferLan, TransferOnTheCallingThreadHasPostedWhenStartJobReturns) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    StartSim(Device("dev", "192.0.2.20", 53,
                    "auth = digest\nconfig = " + PathOf("device.cfg") +
                        "\nupload_file = " + PathOf("got") + "\n"));
    // Notes the thread each completion comes from.
    struct NOTING_POSTER : CConsoleTransferPoster {
        // Notes the thread before passing the completion on, so the entry exists by the time Wait
        // hands the completion to the test.
        void Post(int32_t result, std::shared_ptr<CNodrix> item) override {
            from.push_back(std::this_thread::get_id());
            CConsoleTransferPoster::Post(result, std::move(item));
        }
        std::vector<std::thread::id> from;
    };
    auto item = Item("192.0.2.20", 53);
    // Makes StartJob do the transfer itself, with no worker thread; the waits of 0 ms below depend
    // on it.
    item->SetWorkInCallingThread(true);
    WriteFile(PathOf("up.txt"), "VERSION 1\r\n");
    // The upload last: the device restarts after it.
    for (const TransferJobKind kind : {JOB_DOWNLOAD, JOB_UPLOAD}) {
        // The download before it set m_strLocalFile to the working copy, so the upload has to name
        // its own file.
        if (kind == JOB_UPLOAD)
            item->m_strLocalFile = PathOf("up.txt");
        // A new poster for each round, so that exactly one noted thread is expected each time.
        auto poster = std::make_shared<NOTING_POSTER>();
        Start(item, kind, poster);
        TRANSFER_DONE done;
        ASSERT_TRUE(poster->Wait(done, 0)) << "posted before StartJob returned\n" << m_sim.Log();
        EXPECT_EQ(done.nResult, 0) << item->GetError();
        ASSERT_EQ(poster->from.size(), 1u);
        EXPECT_EQ(poster->from[0], std::this_thread::get_id());
        EXPECT_TRUE(item->IsQueued()) << "queued until its owner's OnJobDone";
        // The completion alone does not free the object's place in the queue. Without this call
        // the second round would start a job on an object that is still queued.
        item->OnJobDone();
    }
    EXPECT_EQ(WorkingCopy(), kDeviceConfig);
    EXPECT_EQ(ReadFile(PathOf("got")), "VERSION 1\r\n");
}

TEST_F(TransferLan, UploadSendsTheFileOnBothPathVariants) {
    const std::string text = "VERSION 1\r\n'|mngt|sysname' = 'Uploaded'\r\n";
    WriteFile(PathOf("upload.txt"), text);
    // Models 49 and 7 are one of each path variant, like 53 and 1 in the download test, and each
    // goes with another authentication scheme.
    StartSim(
        Device("pellion", "192.0.2.20", 49, "upload_file = " + PathOf("got-a") + "\n") +
        Device("other", "192.0.2.21", 7, "auth = digest\nupload_file = " + PathOf("got-b") + "\n"));
    for (auto [ip, model, got] :
         {std::tuple{"192.0.2.20", 49, "got-a"}, std::tuple{"192.0.2.21", 7, "got-b"}}) {
        SCOPED_TRACE(ip);
        auto item = Item(ip, uint16_t(model));
        item->m_strLocalFile = PathOf("upload.txt");
        EXPECT_EQ(Transfer(item, JOB_UPLOAD), 0) << item->GetError() << m_sim.Log();
        EXPECT_EQ(item->GetError(), "");
        // Each device stores what it received in a file of its own, so one upload cannot stand in
        // for the other.
        EXPECT_EQ(ReadFile(PathOf(got)), text);
    }
    const std::string log = m_sim.Log();
    EXPECT_NE(log.find("POST /cgi-bin/uploadfile.cgi?file=ConfigFile.txt -> 200"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("POST /CGI/mUploadCGI?file=ConfigFile.txt -> 200"), std::string::npos)
        << log;
    // The body goes without a content type.
    for (std::size_t p = log.find("POST /"); p != std::string::npos;
         p = log.find("POST /", p + 1)) {
        // Cuts out one log line, from "POST /" to its end, so that each request is judged alone.
        const std::string line = log.substr(p, log.find('\n', p) - p);
        EXPECT_NE(line.find(" user-agent=\"Nodrix manager\""), std::string::npos) << line;
        EXPECT_EQ(line.find("content-type"), std::string::npos) << line;
    }
}

TEST_F(TransferLan, UploadBodyCrossesTheNetworkOnce) {
    // Large enough that sending it twice would matter: 65536 filler bytes and 26 around them,
    // 65562 in all.
    const std::string text = "VERSION 1\r\n'|x|pad' = '" + std::string(64 * 1024, 'u') + "'\r\n";
    WriteFile(PathOf("upload.txt"), text);
    // Six devices, one for each case: every upload that is accepted restarts its device, and what
    // an object has learnt must come from its own device.
    StartSim(Device("basic", "192.0.2.20", 53) + Device("known-basic", "192.0.2.21", 53) +
             Device("digest", "192.0.2.22", 53, "auth = digest\n") +
             Device("known-digest", "192.0.2.23", 53, "auth = digest\n") +
             Device("locked", "192.0.2.24", 53, "password = other\nauth = digest\n") +
             Device("known-locked", "192.0.2.25", 53, "password = other\n"));
    struct CASE {
        const char* ip;
        bool bDownloadFirst; // the object has seen the device's challenge
        int32_t result;
        std::vector<std::size_t> received; // body bytes per POST the device answered
    };
    // In the cases below {0, n} means a first POST answered without its body and a second one that
    // carried it, while {n} means a single POST with the whole body.
    const std::size_t n = text.size();
    for (const CASE& c : {
             CASE{"192.0.2.20", false, 0, {n}},      // scheme learnt by a GET, body with Basic
             CASE{"192.0.2.21", true, 0, {n}},       // Basic credentials with the first request
             CASE{"192.0.2.22", false, 0, {0, n}},   // Digest: a challenge always comes first
             CASE{"192.0.2.23", true, 0, {0, n}},    // the same after a download
             CASE{"192.0.2.24", false, 401, {0, 0}}, // refused before the body both times
             CASE{"192.0.2.25", true, 401, {n}},     // sent once, with the wrong password
         }) {
        SCOPED_TRACE(c.ip);
        auto item = Item(c.ip, 53);
        if (c.bDownloadFirst) {
            EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), c.result) << item->GetError();
        }
        item->m_strLocalFile = PathOf("upload.txt");
        EXPECT_EQ(Transfer(item, JOB_UPLOAD), c.result) << item->GetError();
        ASSERT_TRUE(WaitForLog(std::string(" ") + c.ip + " <- ", WAIT_MS));
        // The result can reach the test before the simulator has logged the request, so this waits
        // for as many POSTs as are expected.
        const std::vector<std::size_t> received = WaitForPostBodies(c.ip, c.received.size());
        // Compares number, order and sizes together: a body sent twice would show up as {n, n}.
        EXPECT_EQ(received, c.received) << m_sim.Log();
    }
}

TEST_F(TransferLan, UploadToADeviceThatChangedItsSchemeStillSucceeds) {
    WriteFile(PathOf("upload.txt"), "VERSION 1\r\n");
    // Only the second device stores uploads, so the file read at the end proves which of the two
    // took the body.
    StartSim(
        Device("basic", "192.0.2.20", 53) +
        Device("digest", "192.0.2.21", 53, "auth = digest\nupload_file = " + PathOf("got") + "\n"));
    auto item = Item("192.0.2.20", 53);
    ASSERT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError(); // learns Basic
    // Another device, asking for Digest, now stands at the object's address.
    ASSERT_TRUE(ParseIpAddress("192.0.2.21", item->m_pDevice->ipAddress));
    // The object now believes in Basic while the device wants Digest. The first attempt is turned
    // down, and the upload has to adopt the new scheme by itself instead of ending in 401.
    item->m_strLocalFile = PathOf("upload.txt");
    EXPECT_EQ(Transfer(item, JOB_UPLOAD), 0) << item->GetError() << m_sim.Log();
    EXPECT_EQ(ReadFile(PathOf("got")), "VERSION 1\r\n");
}

TEST_F(TransferLan, UploadRefusalsAndOtherStatuses) {
    WriteFile(PathOf("garbage.txt"), "not a configuration");
    WriteFile(PathOf("good.txt"), "VERSION 1\r\n");
    // 260 characters, five more than the 255 that are shown: the expected text ends in "01234" and
    // "56789" is dropped.
    const std::string longAnswer = std::string(250, 'x') + "0123456789";
    // With "http_faults = post" the 500 applies to uploads only. The empty http_body makes a 400
    // without any explanation.
    StartSim(Device("check", "192.0.2.20", 53) +
             Device("none", "192.0.2.21", 53, "http_status = 500\nhttp_faults = post\n") +
             Device("locked", "192.0.2.22", 53, "password = other\n") +
             Device("terse", "192.0.2.23", 53, "http_status = 400\nhttp_body =\n") +
             Device("wordy", "192.0.2.24", 53, "http_status = 400\nhttp_body = " + longAnswer));
    auto check = Item("192.0.2.20", 53);
    check->m_strLocalFile = PathOf("garbage.txt");
    EXPECT_EQ(Transfer(check, JOB_UPLOAD), 400);
    // For a 400 the device's own words follow a fixed heading. With an empty answer the heading
    // stands alone, as the next loop checks.
    EXPECT_EQ(check->GetError(), "Configuration Upload error!\n\nInvalid configuration file\r\n");

    for (auto [ip, text] :
         {std::pair{"192.0.2.23", std::string("Configuration Upload error!\n\n")},
          std::pair{"192.0.2.24", "Configuration Upload error!\n\n" + longAnswer.substr(0, 255)}}) {
        SCOPED_TRACE(ip);
        auto refused = Item(ip, 53);
        refused->m_strLocalFile = PathOf("good.txt");
        EXPECT_EQ(Transfer(refused, JOB_UPLOAD), 400) << m_sim.Log();
        EXPECT_EQ(refused->GetError(), text);
    }

    auto none = Item("192.0.2.21", 53);
    none->m_strLocalFile = PathOf("good.txt");
    EXPECT_EQ(Transfer(none, JOB_UPLOAD), 500);
    // Here 500 and 401 share one text: an upload does not say that the password was wrong,
    // although the result still tells the two apart. A download with a wrong password does have
    // the text of 401.
    EXPECT_EQ(none->GetError(), "Configuration upload not supported");

    auto locked = Item("192.0.2.22", 53);
    locked->m_strLocalFile = PathOf("good.txt");
    EXPECT_EQ(Transfer(locked, JOB_UPLOAD), 401);
    EXPECT_EQ(locked->GetError(), "Configuration upload not supported");
}

TEST_F(TransferLan, NulByteEndsItsPieceOfTheUploadBody) {
    // 11 bytes of header line and 289 filler bytes make 300. That is more than one piece of 255,
    // so the file goes out as a full piece and a rest of 45.
    std::string file = "VERSION 1\r\n" + std::string(289, 'a');
    file[100] = '\0';
    ASSERT_EQ(file.size(), 300u);
    WriteFile(PathOf("nul.txt"), file);
    StartSim(Device("dev", "192.0.2.20", 53, "upload_file = " + PathOf("got") + "\n"));
    auto item = Item("192.0.2.20", 53);
    item->m_strLocalFile = PathOf("nul.txt");
    EXPECT_EQ(Transfer(item, JOB_UPLOAD), 0) << item->GetError();
    // The first piece stops at the NUL at index 100, so bytes 100 to 254 are not sent; the second
    // piece starts at 255 as usual. The device gets 100 + 45 = 145 bytes.
    EXPECT_EQ(ReadFile(PathOf("got")), file.substr(0, 100) + file.substr(255));
}

TEST_F(TransferLan, UnreadableLocalFileStillEndsWithACompletion) {
    StartSim(Device("dev", "192.0.2.20", 53));
    // A folder gets past the opening and fails at the first read, a different path through the
    // code from a missing file.
    fs::create_directory(PathOf("folder"));
    // Cannot be opened, opens but cannot be read, no name at all.
    for (auto [path, cause] : {std::pair{PathOf("missing.txt"), 2}, std::pair{PathOf("folder"), 5},
                               std::pair{std::string(), 2}}) {
        SCOPED_TRACE(path);
        auto item = Item("192.0.2.20", 53);
        item->m_strLocalFile = path;
        // Uses Start and Done, not Transfer, because the completion itself is under test: a
        // failure before any network traffic must still be posted, or the owner would wait for
        // ever.
        Start(item, JOB_UPLOAD);
        const TRANSFER_DONE done = Done();
        EXPECT_EQ(done.pItem, item);
        EXPECT_EQ(done.nResult, cause);
        EXPECT_EQ(
            item->GetError().rfind("Impossibile leggere il file da inviare: " + path + " (", 0), 0u)
            << item->GetError();
        // Needed after a failure too: the object keeps its place in the queue until then, and the
        // next round's job would not run.
        item->OnJobDone();
    }
    EXPECT_EQ(m_sim.Log().find("POST"), std::string::npos) << "nothing was sent";
}

TEST_F(TransferLan, UploadRestartsTheDeviceAtItsNewAddress) {
    StartSim(Device("dev", "192.0.2.20", 53));
    // The device takes its new address from the uploaded text itself.
    const std::string text = "VERSION 1\r\n'|net|ether|eth0|ip' = '192.0.2.30'\r\n"
                             "'|net|ether|eth0|netmask' = '255.255.255.0'\r\n";
    WriteFile(PathOf("new.txt"), text);
    auto item = Item("192.0.2.20", 53);
    item->m_strLocalFile = PathOf("new.txt");
    ASSERT_EQ(Transfer(item, JOB_UPLOAD), 0) << item->GetError();
    // Restarting: nothing listens for a while, then the device is at its new address.
    EXPECT_EQ(Transfer(Item("192.0.2.20", 53), JOB_DOWNLOAD), 12029);
    // The simulator logs this when the 300 ms restart is over; asking the new address earlier
    // would find no listener.
    ASSERT_TRUE(WaitForLog("back")) << m_sim.Log();
    auto moved = Item("192.0.2.30", 53);
    EXPECT_EQ(Transfer(moved, JOB_DOWNLOAD), 0) << moved->GetError() << m_sim.Log();
    // The uploaded text has become the device's configuration, so downloading it returns exactly
    // what was sent.
    EXPECT_EQ(WorkingCopy(), text);
}

// The queue: one transfer at a time, in order, cancels.

TEST_F(TransferLan, SecondDownloadWaitsForTheFirstsOnJobDone) {
    // Two devices without any delay, so b could finish at once if the queue let it start.
    StartSim(Device("a", "192.0.2.20", 53) + Device("b", "192.0.2.21", 53));
    auto a = Item("192.0.2.20", 53);
    auto b = Item("192.0.2.21", 53);
    Start(a, JOB_DOWNLOAD);
    Start(b, JOB_DOWNLOAD);
    // The running transfer counts as queued along with the waiting one.
    EXPECT_EQ(CNodrix::GetQueueLength(), 2u);
    const TRANSFER_DONE first = Done();
    EXPECT_EQ(first.pItem, a);
    EXPECT_EQ(first.nResult, 0);
    TRANSFER_DONE none;
    // The result of a has already been delivered, yet the queue must stand still: it moves on when
    // the owner has dealt with the result, for downloads share one working copy.
    EXPECT_FALSE(m_pPoster->Wait(none, 500)) << "b must wait for a's OnJobDone";
    EXPECT_EQ(m_sim.Log().find("192.0.2.21 <-"), std::string::npos) << m_sim.Log();
    // This call, not the completion, starts b.
    a->OnJobDone();
    const TRANSFER_DONE second = Done();
    EXPECT_EQ(second.pItem, b);
    EXPECT_EQ(second.nResult, 0);
    b->OnJobDone();
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
}

TEST_F(TransferLan, CancelOfTheRunningTransferStopsItInTheNetwork) {
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 10000\n"));
    WriteFile(GetTempConfigPath(), "previous");
    auto item = Item("192.0.2.20", 53);
    // The count belongs to the whole process and earlier tests add to it, so only the difference
    // is compared.
    const long cancels = GetComponentCancelCount();
    Start(item, JOB_DOWNLOAD);
    ASSERT_TRUE(WaitForLog("after 10000 ms")) << m_sim.Log(); // the device is answering slowly
    const auto start = std::chrono::steady_clock::now();
    // The object leaves the queue at once, before its completion has been taken. The worker still
    // posts one, with 12017, so an owner who waits for it is not left hanging.
    item->CancelJob();
    EXPECT_FALSE(item->IsQueued());
    EXPECT_EQ(GetComponentCancelCount(), cancels + 1);
    const TRANSFER_DONE done = Done();
    // The device would answer after 10 s; coming back within 8 s shows that the connection was
    // broken off and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s) << "not the device's answer 10 s on";
    EXPECT_EQ(done.pItem, item);
    EXPECT_EQ(done.nResult, 12017);
    EXPECT_EQ(item->GetError(), "The transfer was cancelled");
    item->OnJobDone(); // finds nothing to do
    EXPECT_EQ(WorkingCopy(), "previous");

    // The same object runs again afterwards (here to an address without a server).
    ASSERT_TRUE(ParseIpAddress("192.0.2.99", item->m_pDevice->ipAddress));
    // The cancel must not stick to the object. If it did, this run would end in 12017 again
    // instead of the refused connection.
    EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 12029) << item->GetError();
}

TEST_F(TransferLan, CancelWhileTheBodyIsBeingWrittenWaitsForTheCompleteFile) {
    // Over 8000 bytes, of which the device sends 100, then pauses for 1500 ms. The pause is the
    // time in which the cancel has to hit.
    const std::string config = "VERSION 1\r\n'|x|pad' = '" + std::string(8000, 'p') + "'\r\n";
    WriteFile(PathOf("device.cfg"), config);
    StartSim(Device("halting", "192.0.2.20", 53,
                    "config = " + PathOf("device.cfg") +
                        "\nhttp_pause_after = 100\nhttp_pause_ms = 1500\n"));
    WriteFile(GetTempConfigPath(), "previous");
    auto item = Item("192.0.2.20", 53);
    const long cancels = GetComponentCancelCount();
    Start(item, JOB_DOWNLOAD);
    // The first bytes are in the new file, still without a name, that will
    // replace the working copy: the body is being written.
    for (int waited = 0; !NewFileOpen() && waited < WAIT_MS; waited += 5)
        std::this_thread::sleep_for(5ms);
    // Without the file being open the cancel would come too early and stop the transfer in the
    // network, which is another case.
    ASSERT_TRUE(NewFileOpen()) << m_sim.Log();
    // Blocks until the rest of the body has arrived and been stored. From the first written byte
    // on, a download is finished and not broken off, so the working copy changes from one complete
    // file to another.
    item->CancelJob();
    EXPECT_EQ(WorkingCopy(), config) << "the cancel returns once the file is complete";
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_FALSE(item->IsQueued());
    // The cancel is counted even though the transfer went on to succeed with result 0.
    EXPECT_EQ(GetComponentCancelCount(), cancels + 1);
    const TRANSFER_DONE done = Done();
    EXPECT_EQ(done.pItem, item);
    EXPECT_EQ(done.nResult, 0) << item->GetError();
    EXPECT_EQ(item->GetError(), "");
    item->OnJobDone();
}

TEST_F(TransferLan, CancelOfATransferThatHadFinishedKeepsItsResult) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    // An empty configuration is a successful download here: the working copy becomes empty instead
    // of staying "previous".
    WriteFile(PathOf("empty.cfg"), "");
    WriteFile(PathOf("upload.txt"), "VERSION 1\r\n");
    StartSim(Device("dev", "192.0.2.20", 53, "config = " + PathOf("device.cfg") + "\n") +
             Device("blank", "192.0.2.21", 53, "config = " + PathOf("empty.cfg") + "\n") +
             Device("none", "192.0.2.22", 53, "no_config = yes\n") +
             Device("taker", "192.0.2.23", 53) + Device("next", "192.0.2.24", 53));
    struct CASE {
        const char* ip;
        TransferJobKind kind;
        int32_t result;
        std::string error;
        std::string workingCopy;
    };
    for (const CASE& c :
         {CASE{"192.0.2.20", JOB_DOWNLOAD, 0, "", kDeviceConfig},
          CASE{"192.0.2.21", JOB_DOWNLOAD, 0, "", ""},
          CASE{"192.0.2.22", JOB_DOWNLOAD, 404, "Configuration file not found", "previous"},
          CASE{"192.0.2.23", JOB_UPLOAD, 0, "", "previous"}}) {
        SCOPED_TRACE(c.ip);
        // Reset for each row, as the first two rows replace it and the last two must leave it
        // alone.
        WriteFile(GetTempConfigPath(), "previous");
        auto item = Item(c.ip, 53);
        // Set for every row but used by the upload only; a download sets the member itself.
        item->m_strLocalFile = PathOf("upload.txt");
        auto next = Item("192.0.2.24", 53);
        Start(item, c.kind);
        // Waits behind item, so that a cancel that wrongly moves the queue on has something to
        // start.
        Start(next, JOB_DOWNLOAD);
        // The completion is on its way to the owner when the user cancels.
        const TRANSFER_DONE done = Done();
        // At this point item has finished but has not seen OnJobDone. Had its cancel started next,
        // the cancel of next would hit a running transfer, which posts a completion, and the wait
        // at the end of the round would catch it.
        item->CancelJob();
        next->CancelJob();
        EXPECT_EQ(done.pItem, item);
        EXPECT_EQ(done.nResult, c.result);
        // The cancel must not overwrite the outcome with the text of a cancelled transfer.
        EXPECT_EQ(item->GetError(), c.error);
        EXPECT_EQ(WorkingCopy(), c.workingCopy);
        item->OnJobDone();
        EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
        TRANSFER_DONE none;
        EXPECT_FALSE(m_pPoster->Wait(none, 200)) << "nothing else was started";
    }
}

TEST_F(TransferLan, CancelOfAQueuedTransferTakesItOutQuietly) {
    // The delay of 700 ms keeps a running while b is queued and cancelled.
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 700\n") +
             Device("b", "192.0.2.21", 53));
    auto a = Item("192.0.2.20", 53);
    auto b = Item("192.0.2.21", 53);
    const long cancels = GetComponentCancelCount();
    Start(a, JOB_DOWNLOAD);
    Start(b, JOB_DOWNLOAD);
    b->CancelJob();
    EXPECT_FALSE(b->IsQueued());
    EXPECT_TRUE(a->IsQueued());
    EXPECT_EQ(GetComponentCancelCount(), cancels) << "nothing ran for b";
    const TRANSFER_DONE done = Done();
    EXPECT_EQ(done.pItem, a);
    EXPECT_EQ(done.nResult, 0);
    // This would start b if it were still in the queue; the checks after it show that nobody
    // contacted its address.
    a->OnJobDone();
    TRANSFER_DONE none;
    EXPECT_FALSE(m_pPoster->Wait(none, 500));
    // The simulator logs a line for each request, so an empty search means that b never reached
    // the network.
    EXPECT_EQ(m_sim.Log().find("192.0.2.21 <-"), std::string::npos);
}

TEST_F(TransferLan, StartJobTwiceOnAQueuedObjectQueuesItOnceWithTheSecondJob) {
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 500\n") +
             Device("b", "192.0.2.21", 53));
    auto a = Item("192.0.2.20", 53);
    auto b = Item("192.0.2.21", 53);
    // Two posters, so that it can be seen which of the two jobs of b was carried out.
    auto firstOwner = std::make_shared<CConsoleTransferPoster>();
    auto secondOwner = std::make_shared<CConsoleTransferPoster>();
    Start(a, JOB_DOWNLOAD);
    Start(b, JOB_DOWNLOAD, firstOwner);
    Start(b, JOB_DOWNLOAD, secondOwner);
    // Two and not three: the second StartJob replaced the job of the waiting object and left it in
    // its place behind a.
    EXPECT_EQ(CNodrix::GetQueueLength(), 2u);
    EXPECT_EQ(Done().pItem, a);
    a->OnJobDone();
    TRANSFER_DONE done;
    ASSERT_TRUE(secondOwner->Wait(done, WAIT_MS));
    EXPECT_EQ(done.pItem, b);
    EXPECT_EQ(done.nResult, 0);
    // The replaced job ends without a word to its owner; only the job that ran posts a completion.
    EXPECT_FALSE(firstOwner->Wait(done, 200));
    b->OnJobDone();
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
}

TEST_F(TransferLan, CancelRemovesAWaitingObjectWhoseDeviceLostItsAddress) {
    // Only a is simulated: b is never meant to get as far as the network.
    StartSim(Device("a", "192.0.2.20", 53));
    auto a = Item("192.0.2.20", 53);
    auto b = Item("192.0.2.21", 53);
    Start(a, JOB_DOWNLOAD);
    Start(b, JOB_DOWNLOAD);
    // The object shares this record, so the waiting job sees the change. 0 means no address.
    b->m_pDevice->ipAddress = 0;
    EXPECT_EQ(Done().pItem, a);
    // The queue would start b now but passes over it, as there is nowhere to connect to. The
    // object stays queued until someone cancels it.
    a->OnJobDone();
    EXPECT_TRUE(b->IsQueued()) << "not started without an address";
    b->CancelJob();
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u) << "and not stuck in the queue either";
}

TEST_F(TransferLan, CancelAllJobsCancelsTheRunningOneLastAndOnce) {
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 10000\n") +
             Device("b", "192.0.2.21", 53) + Device("c", "192.0.2.22", 53));
    auto a = Item("192.0.2.20", 53);
    auto b = Item("192.0.2.21", 53);
    auto c = Item("192.0.2.22", 53);
    const long cancels = GetComponentCancelCount();
    Start(a, JOB_DOWNLOAD);
    // An upload without a local file: if it were started, it would fail at once and post a
    // completion, which the last wait would see.
    Start(b, JOB_UPLOAD);
    Start(c, JOB_DOWNLOAD);
    ASSERT_TRUE(WaitForLog("after 10000 ms")) << m_sim.Log();
    // The waiting jobs have to go first: cancelling a while b is still queued would let b start.
    // The count going up by one shows that a single transfer was running.
    CancelAllJobs();
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    EXPECT_EQ(GetComponentCancelCount(), cancels + 1);
    const TRANSFER_DONE done = Done();
    EXPECT_EQ(done.pItem, a);
    EXPECT_EQ(done.nResult, 12017);
    // Also right after a cancel: the owner may call it without knowing that the object has left
    // the queue.
    a->OnJobDone();
    TRANSFER_DONE none;
    EXPECT_FALSE(m_pPoster->Wait(none, 300)) << "b and c never ran";
}

TEST_F(TransferLan, ObjectAndRecordOutliveTheirOwnersWhileTheWorkerRuns) {
    StartSim(Device("slow", "192.0.2.20", 53, "http_delay_ms = 300\n"));
    // Weak pointers watch the object and its record without keeping them alive themselves.
    std::weak_ptr<CNodrix> weakItem;
    std::weak_ptr<DEVICE_RECORD> weakRecord;
    {
        auto item = Item("192.0.2.20", 53);
        weakItem = item;
        weakRecord = item->m_pDevice;
        // The test gives up its share at the end of this block while the 300 ms delay still holds
        // the worker. From here on the queue and the worker are what keeps the object.
        Start(item, JOB_DOWNLOAD);
    }
    CancelAllJobs(); // the queue lets go; the worker still holds the object
    const TRANSFER_DONE done = Done();
    EXPECT_EQ(done.nResult, 12017);
    // The completion brings the object back to the test. Its record lives as long as the object
    // does, which the next check confirms.
    EXPECT_EQ(done.pItem, weakItem.lock());
    EXPECT_FALSE(weakRecord.expired());
}

// The console front end against the simulator. Its suites run with proxy
// variables set, as every transfer suite here (PrepareDeviceTransfers).

class CliTransferLan : public TransferLan {
protected:
    // Runs the tool through the shell and returns its exit status, which is that of the last
    // command of the pipe. The text for standard input is a printf format in single quotes, so
    // "\\n" in the source becomes a line break, and a quote or a percent sign cannot be used. An
    // empty text gives a standard input that ends at once. Each call overwrites the files read by
    // Out and Err.
    int Cli(const std::string& args, const std::string& stdinText = "") {
        const std::string command = "printf '" + stdinText + "' | " + CliUnderTest() + " " + args +
                                    " >" + PathOf("out") + " 2>" + PathOf("err");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return ReadFile(PathOf("out")); }
    std::string Err() const { return ReadFile(PathOf("err")); }
};

TEST_F(CliTransferLan, GetAndPutConfig) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    StartSim(Device("dev", "192.0.2.20", 49,
                    "password = pw1\nauth = digest\nconfig = " + PathOf("device.cfg") + "\n") +
             Device("empty", "192.0.2.21", 1, "no_config = yes\n"));
    // A wizard's working copy in the same private folder stays as it was.
    WriteFile(PathOf("Configuration.txt"), "the wizard's copy");
    EXPECT_EQ(Cli("get-config 192.0.2.20 --password-stdin", "pw1\\n"), 0) << Err();
    EXPECT_EQ(Out(), kDeviceConfig);
    // The working copy of the wizard has the same name as the file a download would write, so the
    // console run has to work elsewhere.
    EXPECT_EQ(ReadFile(PathOf("Configuration.txt")), "the wizard's copy");
    EXPECT_EQ(Cli("get-config 192.0.2.20 --password-stdin -o " + PathOf("copy.txt"), "pw1\\n"), 0)
        << Err();
    EXPECT_EQ(ReadFile(PathOf("copy.txt")), kDeviceConfig);

    // Without --password-stdin the factory password is used, and this device has another.
    EXPECT_EQ(Cli("get-config 192.0.2.20"), 1);
    EXPECT_EQ(Err(), "error 401: il dispositivo ha rifiutato la password (utente \"root\")\n");
    EXPECT_EQ(Cli("put-config 192.0.2.20 " + PathOf("copy.txt")), 1);
    // The console names the rejected password for uploads as well, where the object's own text
    // only says that uploading is not supported.
    EXPECT_EQ(Err(), "error 401: il dispositivo ha rifiutato la password (utente \"root\")\n");
    EXPECT_EQ(Cli("get-config 192.0.2.21 --model 1"), 1);
    EXPECT_EQ(Err(), "error 404: File di configurazione non trovato\n");

    // This upload is the last use of the device, because it restarts afterwards and would refuse
    // connections for a while.
    WriteFile(PathOf("good.txt"), "VERSION 1\r\n");
    EXPECT_EQ(Cli("put-config 192.0.2.20 " + PathOf("good.txt") + " --password-stdin", "pw1\\n"), 0)
        << Err();
    EXPECT_EQ(Cli("get-config 192.0.2.99"), 1);
    // The client's words in the run's language too, its details after them.
    EXPECT_EQ(Err().rfind("error 12029: Impossibile connettersi al dispositivo (", 0), 0u) << Err();
    // Nothing of the runs' own folders is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
        EXPECT_NE(entry.path().filename().string().rfind("cli-", 0), 0u) << entry.path();
}

TEST_F(CliTransferLan, AuthOptionSendsBasicCredentialsWithTheFirstRequest) {
    const std::string text = "VERSION 1\r\n'|x|pad' = '" + std::string(64 * 1024, 'u') + "'\r\n";
    WriteFile(PathOf("upload.txt"), text);
    // No restart time, as the first device takes an upload in two rows running and must be
    // listening again at once.
    StartSim(Device("basic", "192.0.2.20", 53, "restart_ms = 0\n") +
             Device("digest", "192.0.2.21", 53, "auth = digest\nrestart_ms = 0\n"));
    const std::size_t n = text.size();
    struct CASE {
        const char* ip;
        const char* auth;
        std::vector<std::size_t> received; // body bytes per POST the device answered
    };
    for (const CASE& c : {
             CASE{"192.0.2.20", "basic", {n}},     // no round trip to learn the scheme
             CASE{"192.0.2.20", "digest", {0, n}}, // told wrong: the device's own scheme next
             CASE{"192.0.2.21", "digest", {0, n}}, // Digest always needs its challenge
         }) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.auth);
        // The log grows over the rows, so the POSTs already there for this address are counted
        // before the run.
        const std::size_t before = PostBodiesReceived(m_sim.Log(), c.ip).size();
        EXPECT_EQ(Cli(std::string("put-config ") + c.ip + " " + PathOf("upload.txt") + " --auth " +
                      c.auth),
                  0)
            << Err();
        ASSERT_TRUE(WaitForLog(std::string(" ") + c.ip + " <- ", WAIT_MS));
        std::vector<std::size_t> received = WaitForPostBodies(c.ip, before + c.received.size());
        // Drops what earlier rows left. In the second row before is 1, the wait is for 3 entries,
        // and {0, n} remains after the first is erased.
        received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(received, c.received) << m_sim.Log();
    }
    EXPECT_EQ(Cli("get-config 192.0.2.20 --auth basic"), 0) << Err();
    // A scheme the option does not know is a mistake in the command line and exits with 2, not
    // with the 1 of a failed transfer.
    EXPECT_EQ(Cli("get-config 192.0.2.20 --auth ntlm"), 2);
    EXPECT_NE(Err().find("--auth accetta basic o digest"), std::string::npos) << Err();
}

TEST_F(CliTransferLan, GetConfigToAFileWritesTheBodyOnce) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const std::string config = "VERSION 1\r\n'|x|pad' = '" + std::string(256 * 1024, 'p') + "'\r\n";
    WriteFile(PathOf("device.cfg"), config);
    StartSim(Device("dev", "192.0.2.20", 49, "config = " + PathOf("device.cfg") + "\n"));
    // The old file is there to be replaced, so the rename counted below is the one that puts the
    // new content in place.
    WriteFile(PathOf("copy.txt"), "old");
    // LeakSanitizer cannot work under ptrace: a sanitizer build checks leaks elsewhere.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" "
                                "strace -f -qq -e trace=fsync,fdatasync,rename,renameat,renameat2,"
                                "read -o " +
                                PathOf("trace") + " " + IPB_CLI + " get-config 192.0.2.20 -o " +
                                PathOf("copy.txt") + " 2>" + PathOf("err");
    ASSERT_EQ(std::system(command.c_str()), 0) << Err();
    EXPECT_EQ(ReadFile(PathOf("copy.txt")), config);
    // One flush and one rename of the output; the file is never read back.
    const std::string trace = ReadFile(PathOf("trace"));
    // Counts calls by name. A match must stand at the start or after a blank or line break, so
    // that the tail of a longer name is not counted; strace -f puts the process number and a blank
    // before each call.
    auto count = [&trace](const std::string& call) {
        std::size_t n = 0;
        for (std::size_t p = trace.find(call + "("); p != std::string::npos;
             p = trace.find(call + "(", p + 1))
            if (p == 0 || trace[p - 1] == ' ' || trace[p - 1] == '\n')
                ++n;
        return n;
    };
    EXPECT_EQ(count("fsync") + count("fdatasync"), 1u) << trace;
    // Which system call the C library chooses varies, so the variants are added up, as for the
    // flush above.
    EXPECT_EQ(count("rename") + count("renameat") + count("renameat2"), 1u) << trace;
    // strace prints the first bytes of each buffer, and the body begins with "VERSION 1", so
    // reading the saved file back from its start would show here.
    for (std::size_t p = trace.find("read("); p != std::string::npos;
         p = trace.find("read(", p + 1))
        EXPECT_EQ(trace.substr(p, trace.find('\n', p) - p).find("VERSION 1"), std::string::npos)
            << "the downloaded body was read back from a file";

    // A failed download leaves FILE as it was; a folder that is not there is a bad path.
    EXPECT_EQ(Cli("get-config 192.0.2.99 -o " + PathOf("copy.txt")), 1);
    EXPECT_EQ(ReadFile(PathOf("copy.txt")), config);
    // The missing folder exits with 1 while the line carries the code 2: exit status and error
    // code are separate numbers.
    EXPECT_EQ(Cli("get-config 192.0.2.20 -o " + PathOf("nowhere/copy.txt")), 1);
    EXPECT_EQ(Err().rfind("error 2: ", 0), 0u) << Err();
}

TEST_F(CliTransferLan, GetConfigRefusesAnAnswerThatIsNoConfiguration) {
    // All three answer with status 200, so only the content can tell. "VERS" is a right beginning
    // that ends too early, and must be refused like the login page.
    StartSim(Device("html", "192.0.2.20", 49,
                    "http_status = 200\nhttp_body = <html><body>Login</body></html>\n") +
             Device("empty", "192.0.2.21", 49, "http_status = 200\nhttp_body =\n") +
             Device("short", "192.0.2.22", 49, "http_status = 200\nhttp_body = VERS\n"));
    for (const char* ip : {"192.0.2.20", "192.0.2.21", "192.0.2.22"}) {
        // Both ways of output, as each could let part of the body out before the check: "-" is
        // standard output.
        for (const std::string output : {std::string("-"), PathOf("copy.txt")}) {
            SCOPED_TRACE(std::string(ip) + " -o " + output);
            WriteFile(PathOf("copy.txt"), "old");
            EXPECT_EQ(Cli(std::string("get-config ") + ip + " -o " + output), 1);
            EXPECT_EQ(
                Err().rfind(
                    "error 12152: La risposta del dispositivo non è un file di configurazione", 0),
                0u)
                << Err();
            // The decision has to come before the first byte is printed, for what is on standard
            // output cannot be taken back.
            EXPECT_EQ(Out(), "");
            EXPECT_EQ(ReadFile(PathOf("copy.txt")), "old");
        }
    }
    // Counts all entries of the folder, so any temporary file or folder of a run would be noticed
    // whatever its name.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_strDir), fs::directory_iterator()), 3)
        << "out, err and copy.txt only";
}

TEST_F(CliTransferLan, PutConfigSendsOnlyARegularConfigurationFile) {
    StartSim(
        Device("dev", "192.0.2.20", 49, "upload_file = " + PathOf("got") + "\nrestart_ms = 0\n"));
    WriteFile(PathOf("page.html"), "<html>Login</html>\r\n");
    // Nobody writes to this FIFO, so an ordinary open for reading would wait for ever; the type
    // has to be checked without such a wait. /dev/zero in the list would never come to an end.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder"));
    struct CASE {
        std::string file;
        const char* error;
    };
    for (const CASE& c : {CASE{"/dev/zero", "/dev/zero: non è un file normale"},
                          CASE{PathOf("fifo"), "fifo: non è un file normale"},
                          CASE{PathOf("folder"), "folder: È una cartella"},
                          CASE{PathOf("page.html"), "page.html non è un file di configurazione"},
                          CASE{PathOf("missing"), "missing: File o cartella inesistente"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Cli("put-config 192.0.2.20 " + c.file), 1);
        EXPECT_NE(Err().find(c.error), std::string::npos) << Err();
        // Each refusal also says that the device was left alone, and the log is searched for a
        // POST after the loop.
        EXPECT_NE(Err().find("non è stato inviato nulla"), std::string::npos) << Err();
    }
    EXPECT_EQ(m_sim.Log().find("POST"), std::string::npos) << "nothing was sent";
    // '-' is standard input.
    EXPECT_EQ(Cli("put-config 192.0.2.20 -", "VERSION 1\\r\\nfrom standard input\\r\\n"), 0)
        << Err();
    EXPECT_EQ(ReadFile(PathOf("got")), "VERSION 1\r\nfrom standard input\r\n");
    // Standard input cannot be both the configuration and the password, so the combination is a
    // usage error.
    EXPECT_EQ(Cli("put-config 192.0.2.20 - --password-stdin", "pw\\n"), 2);
}

TEST_F(CliTransferLan, ErrorsSayWhatWentWrong) {
    StartSim(Device("dev", "192.0.2.20", 49));
    // Nothing read from an empty standard input is no password.
    EXPECT_EQ(Cli("get-config 192.0.2.20 --password-stdin"), 2);
    EXPECT_NE(Err().find("lo standard input è vuoto"), std::string::npos) << Err();
    // A missing password must not fall back on the factory password: the run stops before it
    // contacts the device.
    EXPECT_EQ(m_sim.Log().find("GET"), std::string::npos) << "no request without a password";
    // Standard output on a full disk.
    const std::string command =
        std::string(IPB_CLI) + " get-config 192.0.2.20 >/dev/full 2>" + PathOf("err");
    // Called directly because Cli sends standard output to a file. Each write to /dev/full fails
    // as on a full disk.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(Err(), "error 13: Disco pieno durante la scrittura di standard output.\n");
}

TEST_F(CliTransferLan, GetConfigWritesIntoSpecialFilesAndReplacesOnlyRegularOnes) {
    WriteFile(PathOf("device.cfg"), kDeviceConfig);
    StartSim(Device("dev", "192.0.2.20", 49, "config = " + PathOf("device.cfg") + "\n"));
    // A FIFO is written into, once a reader is there; without one it is an error, not a wait.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing normally waits for a reader; the tool has to report the missing
    // one and exit with 1.
    EXPECT_EQ(Cli("get-config 192.0.2.20 -o " + PathOf("fifo")), 1);
    EXPECT_NE(Err().find("nessun programma lo sta leggendo"), std::string::npos) << Err();
    // The test reads it; the pipe holds the small file until the command is done.
    const int reader = open(PathOf("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK let this end open without a writer, and from here on the tool finds a reader.
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Cli("get-config 192.0.2.20 -o " + PathOf("fifo")), 0) << Err();
    // 16 bytes more than expected, so that anything written beyond the configuration shows up in
    // the comparison.
    std::string fromFifo(kDeviceConfig.size() + 16, '\0');
    const ssize_t got = read(reader, fromFifo.data(), fromFifo.size());
    close(reader);
    fromFifo.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(fromFifo, kDeviceConfig);
    struct stat st {};
    ASSERT_EQ(lstat(PathOf("fifo").c_str(), &st), 0);
    // A save by rename would have put a regular file in the place of the FIFO; lstat looks at the
    // name itself.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A folder is refused; a link to a regular file replaces that file, the link kept.
    EXPECT_EQ(Cli("get-config 192.0.2.20 -o " + m_strDir), 1);
    EXPECT_NE(Err().find("è una cartella"), std::string::npos) << Err();
    WriteFile(PathOf("real.txt"), "old");
    fs::create_symlink(PathOf("real.txt"), PathOf("link.txt"));
    EXPECT_EQ(Cli("get-config 192.0.2.20 -o " + PathOf("link.txt")), 0) << Err();
    // The rename has to hit the file behind the link. Renaming onto the link's own name would
    // replace the link and leave real.txt at "old".
    EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
    EXPECT_EQ(ReadFile(PathOf("real.txt")), kDeviceConfig);

    // Device nodes as root would meet them: a /dev of its own in a private
    // mount namespace, with /dev/null bound in and /dev/stdout the usual link;
    // never the machine's own /dev.
    const std::string script = R"(
set -e
work=$1
touch "$work/null"
mount --bind /dev/null "$work/null"
mount -t tmpfs tmpfs /dev
touch /dev/null
mount --bind "$work/null" /dev/null
ln -s /proc/self/fd/1 /dev/stdout
set +e
"$2" get-config 192.0.2.20 -o /dev/null 2>"$work/err-null"
echo "null exit $?" >"$work/result"
[ -c /dev/null ] && echo "null is a device" >>"$work/result"
"$2" get-config 192.0.2.20 -o /dev/stdout >"$work/stdout" 2>"$work/err-stdout"
echo "stdout exit $?" >>"$work/result"
[ -L /dev/stdout ] && echo "stdout is a link" >>"$work/result"
exit 0
)";
    WriteFile(PathOf("dev.sh"), script);
    // The private propagation keeps the script's mounts from spreading to the machine, and they
    // vanish with the script. It gets the work folder as $1 and the tool as $2. It stops with an
    // error only while preparing /dev, which skips the rest of the test; the results of the tool's
    // runs are written to a file and judged here.
    const std::string command = "unshare -m --propagation private sh " + PathOf("dev.sh") + " " +
                                m_strDir + " " + IPB_CLI + " 2>" + PathOf("unshare-err");
    if (std::system(command.c_str()) != 0 || !fs::exists(PathOf("result")))
        GTEST_SKIP() << "no private mount namespace: " << ReadFile(PathOf("unshare-err"));
    // The null device and the link must survive as they were, which shows that the tool wrote into
    // them and did not rename a file over them.
    EXPECT_EQ(ReadFile(PathOf("result")),
              "null exit 0\nnull is a device\nstdout exit 0\nstdout is a link\n")
        << ReadFile(PathOf("err-null")) << ReadFile(PathOf("err-stdout"));
    EXPECT_EQ(ReadFile(PathOf("stdout")), kDeviceConfig);
}

TEST_F(CliTransferLan, GetConfigEndedBySignalLeavesNothingBehind) {
    const std::string config = "VERSION 1\r\n'|x|pad' = '" + std::string(4000, 'p') + "'\r\n";
    WriteFile(PathOf("device.cfg"), config);
    // The body stops after 100 bytes for longer than the test waits.
    StartSim(Device("slow", "192.0.2.20", 49,
                    "config = " + PathOf("device.cfg") +
                        "\nhttp_pause_after = 100\nhttp_pause_ms = 20000\n"));
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        WriteFile(PathOf("copy.txt"), "old");
        // Started with fork and exec, not through the shell, so that pid is the tool itself: the
        // signal reaches it directly, and waitpid tells how it ended.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            execl(IPB_CLI, IPB_CLI, "get-config", "192.0.2.20", "-o", PathOf("copy.txt").c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if the tool could not be started. That is an ordinary exit, so the
            // check for an end by signal fails.
            _exit(127);
        }
        // Well inside the pause: the first bytes are on their way to the disk.
        std::this_thread::sleep_for(500ms);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The process has to die of the signal itself; cleaning up and then leaving with an exit
        // status of its own would not pass, since a calling shell could not see the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReadFile(PathOf("copy.txt")), "old");
        for (const auto& entry : fs::directory_iterator(m_strDir))
            EXPECT_EQ(entry.path().filename().string().rfind("copy.txt.", 0), std::string::npos)
                << entry.path();
    }
}

// A final line break adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". Text without a final line break still yields its last part.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Every line a failing or warning run prints comes from the run's language, in
// one form ("error N: text", N the code of the device or transfer, else the
// exit status; "warning: text"), and no failure is told twice.
TEST_F(CliTransferLan, EveryLineOfARunComesFromItsLanguageInOneForm) {
    StartSim(Device("dev", "192.0.2.20", 49) +
             Device("html", "192.0.2.21", 49,
                    "http_status = 200\nhttp_body = <html><body>Login</body></html>\n"));
    // Holds a system name and nothing else, so the edit for a mail server finds no line to change
    // and warns.
    const std::string cfg = PathOf("no-mail.cfg");
    const std::string page = PathOf("page.html");
    const std::string missing = PathOf("missing.cfg");
    const std::string folder = PathOf("folder");
    WriteFile(page, "<html>Login</html>\r\n");
    std::filesystem::create_directory(folder);
    struct CASE {
        std::string args;
        int status;
        // The whole standard error, line by line; a line ending in " (" is the
        // start of a line whose rest is the transfer library's own detail.
        std::vector<std::string> italian, english;
        const char* stdinText = "";
    };
    const CASE cases[] = {
        {"scan --sweeps 1 --bogus",
         2,
         {"error 2: scan: opzione sconosciuta '--bogus'",
          "uso: ipbuffer-cli scan [--sweeps N] [--all] [--json]"},
         {"error 2: scan: unknown option '--bogus'",
          "usage: ipbuffer-cli scan [--sweeps N] [--all] [--json]"}},
        {"scan --sweeps 0",
         2,
         {"error 2: scan: --sweeps richiede un numero da 1 a 100",
          "uso: ipbuffer-cli scan [--sweeps N] [--all] [--json]"},
         {"error 2: scan: --sweeps takes a number from 1 to 100",
          "usage: ipbuffer-cli scan [--sweeps N] [--all] [--json]"}},
        {"check 192.0.2.20 --model 48",
         1,
         {"error 1: 192.0.2.20: nessuna connessione TCP alla porta 23"},
         {"error 1: 192.0.2.20: no TCP connection to port 23"}},
        {"host --device-ip 192.0.2",
         2,
         {"error 2: host: '192.0.2' non è un indirizzo IPv4",
          "uso: ipbuffer-cli host [--device-ip IP] [--interface NOME] [--json]"},
         {"error 2: host: '192.0.2' is not an IPv4 address",
          "usage: ipbuffer-cli host [--device-ip IP] [--interface NAME] [--json]"}},
        {"get-config 192.0.2.20 --auth ntlm",
         2,
         {"error 2: get-config: --auth accetta basic o digest",
          "uso: ipbuffer-cli get-config IP [--model N] [--password-stdin] [--auth SCHEMA] [-o "
          "FILE]"},
         {"error 2: get-config: --auth takes basic or digest",
          "usage: ipbuffer-cli get-config IP [--model N] [--password-stdin] [--auth SCHEME] [-o "
          "FILE]"}},
        {"get-config 192.0.2.20 -o " + folder,
         1,
         {"error 1: " + folder + " è una cartella; non è stato scaricato nulla"},
         {"error 1: " + folder + " is a folder; nothing was downloaded"}},
        {"get-config 192.0.2.21",
         1,
         {"error 12152: La risposta del dispositivo non è un file di configurazione (non inizia "
          "con \"VERSION \"); non è stato salvato nulla"},
         {"error 12152: The device's answer is not a configuration file (it does not start with "
          "\"VERSION \"); nothing was saved"}},
        {"get-config 192.0.2.20 --password-stdin",
         2,
         {"error 2: lo standard input è vuoto: nessuna password letta"},
         {"error 2: standard input is empty: no password was read"}},
        {"put-config 192.0.2.20 " + missing,
         1,
         {"error 1: " + missing + ": File o cartella inesistente; non è stato inviato nulla"},
         {"error 1: " + missing + ": No such file or directory; nothing was sent"}},
        {"put-config 192.0.2.20 " + page,
         1,
         {"error 1: " + page +
          " non è un file di configurazione (non inizia con \"VERSION \"); non è stato inviato "
          "nulla"},
         {"error 1: " + page +
          " is not a configuration file (it does not start with \"VERSION \"); nothing was "
          "sent"}},
        {"set-address 00:0A:1B:2C:3D:4E 192.0.2.60 255.0.255.0",
         2,
         {"error 2: set-address: '255.0.255.0' non è una maschera di rete (prima gli uni da "
          "sinistra, poi gli zeri, almeno un bit di rete)",
          "uso: ipbuffer-cli set-address MAC IP MASCHERA [--password-stdin] [--interface NOME]"},
         {"error 2: set-address: '255.0.255.0' is not a net mask (ones from the left, then "
          "zeros, at least one network bit)",
          "usage: ipbuffer-cli set-address MAC IP MASK [--password-stdin] [--interface NAME]"}},
        {"edit " + cfg + " --mail-server smtp.example.org",
         0,
         {"warning: " + cfg + " non ha una riga per '|net|mail|server'; non impostato"},
         {"warning: " + cfg + " has no line for '|net|mail|server'; not set"}},
        {"edit " + cfg + " --parity mark",
         2,
         {"error 2: edit: --parity: none, odd o even; " + cfg + " lasciato invariato",
          "uso: ipbuffer-cli edit FILE [--name T] [--location T] [--ip A] ... [--mail-server H]"},
         {"error 2: edit: --parity: none, odd or even; " + cfg + " left unchanged",
          "usage: ipbuffer-cli edit FILE [--name T] [--location T] [--ip A] ... [--mail-server "
          "H]"}},
        {"edit " + page + " --name x",
         1,
         {"error 1: " + page +
          " non è un file di configurazione (non inizia con \"VERSION \"); lasciato invariato"},
         {"error 1: " + page +
          " is not a configuration file (it does not start with \"VERSION \"); left "
          "unchanged"}},
        {"diff " + cfg + " " + missing,
         3,
         {"error 3: " + missing + ": File o cartella inesistente"},
         {"error 3: " + missing + ": No such file or directory"}},
        {"diff " + cfg + " 192.0.2.99",
         3,
         {"error 12029: 192.0.2.99: Impossibile connettersi al dispositivo ("},
         {"error 12029: 192.0.2.99: Cannot connect to the device ("}},
        {"diff " + cfg,
         2,
         {"error 2: diff: servono due configurazioni: file o indirizzi di dispositivi",
          "uso: ipbuffer-cli diff A B [--json] [--model N] [--password-stdin] [--auth SCHEMA]"},
         {"error 2: diff: needs two configurations: files or device addresses",
          "usage: ipbuffer-cli diff A B [--json] [--model N] [--password-stdin] [--auth "
          "SCHEME]"}},
    };
    const auto check = [this](const CASE& c, const std::vector<std::string>& expected) {
        SCOPED_TRACE(c.args);
        // Runs the command in whatever language is in force; the caller chooses the matching list.
        EXPECT_EQ(Cli(c.args, c.stdinText), c.status) << Err();
        const std::vector<std::string> lines = TextLines(Err());
        // Fatal because the loop below indexes both lists by the same number. It leaves only this
        // lambda, so the remaining commands are still checked. An unexpected extra line also fails
        // here.
        ASSERT_EQ(lines.size(), expected.size()) << Err();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& want = expected[i];
            // For a wanted line ending in " (" only the beginning is compared. Each other line
            // must match to the last character.
            if (want.size() > 2 && want.compare(want.size() - 2, 2, " (") == 0)
                EXPECT_EQ(lines[i].rfind(want, 0), 0u) << lines[i];
            else
                EXPECT_EQ(lines[i], want);
        }
    };
    // Written once for both languages: none of the commands may change the file, or the English
    // round would start from another text.
    WriteFile(cfg, "VERSION 1\r\n'|mngt|sysname' = 'Box'\r\n");
    for (const CASE& c : cases)
        check(c, c.italian);
    {
        // Its lifetime is this block: the runs inside it speak English, the ones before it
        // Italian.
        const CCliInEnglish english(PathOf("config"));
        for (const CASE& c : cases)
            check(c, c.english);
    }
    EXPECT_EQ(m_sim.Log().find("POST"), std::string::npos) << "nothing was sent";
}

// A LAN with nothing on it: the search's failure once for all its sweeps, and
// an address without a device, each in the run's language only.
TEST_F(CliTransferLan, NothingOnTheLanIsToldOnceInTheRunsLanguage) {
    // No simulator is running. The exit status 3 belongs to the search, while the 5 in the line
    // below is the code of the failure.
    EXPECT_EQ(Cli("scan --sweeps 2"), 3);
    // The whole standard error is compared, so a message for each of the two sweeps would fail the
    // test.
    EXPECT_EQ(Err(), "error 5: Nessuna risposta entro il tempo di attesa\n"
                     "La richiesta di ricerca è stata inviata su: v0 (192.0.2.1).\n");
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Cli("get-config 192.0.2.99"), 1);
    const std::vector<std::string> lines = TextLines(Err());
    // One line only, so the transfer's failure is not followed by a second wording of it.
    ASSERT_EQ(lines.size(), 1u) << Err();
    EXPECT_EQ(lines[0].rfind("error 12029: Impossibile connettersi al dispositivo (", 0), 0u)
        << Err();
}

// The help in Italian holds no English sentence, and in English the same lines
// in English (a few written-down lines of each).
TEST_F(CliTransferLan, HelpComesInTheRunsLanguage) {
    struct CASE {
        const char* command;
        std::vector<std::string> italian, english;
    };
    const CASE cases[] = {
        {"scan",
         {"uso: ipbuffer-cli scan [--sweeps N] [--all] [--json]",
          "opzioni:", "  --sweeps N  numero di ricerche (predefinito 3, come la procedura guidata)",
          "stato d'uscita: 0 se l'ultima ricerca ha trovato dispositivi, 3 altrimenti"},
         {"usage: ipbuffer-cli scan [--sweeps N] [--all] [--json]",
          "options:", "  --sweeps N  number of sweeps (default 3, as the wizard)",
          "exit status: 0 when the last sweep found devices, 3 otherwise (--json then"}},
        {"get-config",
         {"  --password-stdin  legge la password del dispositivo dalla prima riga dello",
          "Gli errori stampano \"error CODICE: TESTO\" (uno stato HTTP come 401 o 404,"},
         {"  --password-stdin  read the device's password from the first line of",
          "Failures print \"error CODE: TEXT\" (an HTTP status such as 401 or 404, or a"}},
        {"edit",
         {"Modifica sul posto il file di configurazione FILE, come fa la pagina di",
          "  --name TESTO              nome di sistema", "linea seriale:"},
         {"Edits the configuration file FILE in place, as the wizard's apply page does:",
          "  --name TEXT               system name", "serial line:"}},
    };
    // Compares whole lines, so a sentence that merely occurs inside a longer line does not count.
    const auto has = [](const std::string& text, const std::string& line) {
        const std::vector<std::string> lines = TextLines(text);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Cli(std::string(c.command) + " --help"), 0) << Err();
        // Kept in a variable because the English run below overwrites the file that Out reads.
        const std::string italian = Out();
        for (const std::string& line : c.italian)
            EXPECT_TRUE(has(italian, line)) << line << "\n" << italian;
        for (const std::string& line : c.english)
            EXPECT_FALSE(has(italian, line)) << line;
        // Lasts until the end of the round, so the next command starts in Italian again, and so
        // does the unknown command after the loop.
        const CCliInEnglish english(PathOf("config"));
        ASSERT_EQ(Cli(std::string(c.command) + " --help"), 0) << Err();
        for (const std::string& line : c.english)
            EXPECT_TRUE(has(Out(), line)) << line << "\n" << Out();
    }
    // The overview and an unknown command.
    EXPECT_EQ(Cli("nosuch"), 2);
    // An unknown command gets the error line, an empty line and then the general usage, all on
    // standard error.
    EXPECT_EQ(Err().rfind("error 2: comando sconosciuto 'nosuch'\n\nuso: ipbuffer-cli COMANDO", 0),
              0u)
        << Err();
}

} // namespace
