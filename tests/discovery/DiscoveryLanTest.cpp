// Discovery, set-address and the connect test against ipbuffer-sim in the
// test LAN, on a clock ten times faster than the real one unless a test says
// otherwise.
#include "DiscoveryLanSupport.h"
#include "HostileDevice.h"
#include "SimProcess.h"

#include "app/Timing.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double SCALE = 0.1;
const int WINDOW = int(TIMING_DISCOVERY_WINDOW_MS * SCALE);       // 440
const int SET_WINDOW = int(TIMING_SET_ADDRESS_WINDOW_MS * SCALE); // 400
// How late an exchange may end on a loaded machine. Tests whose point is an
// early end run on a slower clock, so that the fault they catch lies far
// beyond this.
const int LATE = 300;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

std::string Mac(const DeviceRecordPtr& r) {
    return FormatPhysicalAddress(*r);
}

class DiscoveryLan : public testing::Test {
protected:
    void SetUp() override { SetTimingScale(SCALE); }
    void TearDown() override {
        SetTimingScale(1.0);
        if (HasFailure())
            std::fprintf(stderr, "--- simulator log ---\n%s", m_sim.Log().c_str());
    }

    void StartSim(const std::string& devices, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(m_sim.Start(devices, args)) << m_sim.Log();
    }

    // One sweep, timed.
    int Sweep(long long* ms = nullptr) {
        const auto start = Clock::now();
        const int rc = m_protocol.Discover(*m_table, m_count);
        if (ms)
            *ms = MsSince(start);
        return rc;
    }

    CSimProcess m_sim;
    CDeviceProtocol m_protocol;
    std::unique_ptr<DeviceRecordTable> m_table = std::make_unique<DeviceRecordTable>();
    int m_count = -1;
};

const char* const TWO_DEVICES = R"(
[device first]
mac = 00:0A:1B:2C:3D:01
model = 53
ip = 192.0.2.21
[device second]
mac = 00:0A:1B:2C:3D:02
model = 49
ip = 198.51.100.22
mask = 255.255.0.0
)";

TEST_F(DiscoveryLan, NoDeviceEndsAfterTheWholeWindowWithTimeout) {
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), DISCOVERY_RC_TIMEOUT);
    EXPECT_EQ(m_count, 0);
    EXPECT_GE(ms, WINDOW);
    EXPECT_LT(ms, WINDOW + LATE);
}

TEST_F(DiscoveryLan, WindowRunsFromTheRequestNotFromEachReply) {
    SetTimingScale(0.5); // a 2200 ms window; the second answer comes at 1500 ms
    StartSim("[device]\nmac=00:00:00:00:00:01\n[device]\nmac=00:00:00:00:00:02\ndelay_ms=1500\n");
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), 0);
    EXPECT_EQ(m_count, 2);
    EXPECT_GE(ms, 2200);
    EXPECT_LT(ms, 2200 + LATE * 2); // a window restarted by that answer ends at 3700
}

TEST_F(DiscoveryLan, TwoDevicesInArrivalOrderWithTheirFields) {
    StartSim(TWO_DEVICES);
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), 0);
    EXPECT_GE(ms, WINDOW); // the window is kept even when answers came early
    ASSERT_EQ(m_count, 2);
    EXPECT_EQ(Mac((*m_table)[0]), "00:0A:1B:2C:3D:01");
    EXPECT_EQ(Mac((*m_table)[1]), "00:0A:1B:2C:3D:02");
    EXPECT_EQ((*m_table)[0]->modelCode, 53);
    EXPECT_EQ((*m_table)[1]->modelCode, 49);
    EXPECT_EQ(FormatIpAddress((*m_table)[0]->ipAddress), "192.0.2.21");
    EXPECT_EQ(FormatIpAddress((*m_table)[1]->ipAddress), "198.51.100.22");
    EXPECT_EQ(FormatIpAddress((*m_table)[1]->netMask), "255.255.0.0");
    EXPECT_EQ(FormatIpAddress((*m_table)[0]->netMask), "255.255.255.0");
}

TEST_F(DiscoveryLan, RecordsOutliveTheNextSweep) {
    StartSim(TWO_DEVICES);
    ASSERT_EQ(Sweep(), 0);
    const DeviceRecordPtr kept = (*m_table)[0];
    m_sim.Stop();
    EXPECT_EQ(Sweep(), DISCOVERY_RC_TIMEOUT);
    EXPECT_EQ(m_count, 0);
    EXPECT_EQ(kept.use_count(), 1); // the table let go, the holder did not
    EXPECT_EQ(FormatPhysicalAddress(*kept), "00:0A:1B:2C:3D:01");
}

// One case per faulty answer: the device file, the expected result and the
// MACs stored, in order.
struct SweepCase {
    const char* name;
    const char* devices;
    int rc;
    std::vector<const char*> macs;
};

class DiscoverySweepCases : public DiscoveryLan, public testing::WithParamInterface<SweepCase> {};

TEST_P(DiscoverySweepCases, Outcome) {
    StartSim(GetParam().devices);
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), GetParam().rc);
    EXPECT_GE(ms, WINDOW);
    EXPECT_LT(ms, WINDOW + LATE);
    ASSERT_EQ(m_count, int(GetParam().macs.size()));
    for (int i = 0; i < m_count; ++i)
        EXPECT_EQ(Mac((*m_table)[i]), GetParam().macs[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DiscoverySweepCases,
    testing::Values(
        SweepCase{"AnswerTwiceIsOneRecord",
                  "[device]\nmac=00:00:00:00:00:01\nrepeat=2\n",
                  0,
                  {"00:00:00:00:00:01"}},
        SweepCase{"StatusThenGoodReplyIsSuccess",
                  "[device]\nmac=00:00:00:00:00:01\nstatus=4993\n"
                  "[device]\nmac=00:00:00:00:00:02\n",
                  0,
                  {"00:00:00:00:00:02"}},
        SweepCase{
            "OnlyAWrongPasswordStatus", "[device]\nmac=00:00:00:00:00:01\nstatus=5000\n", 5000, {}},
        SweepCase{"FirstFailureIsKept",
                  "[device]\nmac=00:00:00:00:00:01\nstatus=4995\n"
                  "[device]\nmac=00:00:00:00:00:02\nstatus=4997\n",
                  4995,
                  {}},
        SweepCase{"BareHeaderIsBadSize",
                  "[device]\nmac=00:00:00:00:00:01\nreply_length=0\nreply_size=16\n",
                  4,
                  {}},
        SweepCase{"WrongLengthFieldIsBadSize",
                  "[device]\nmac=00:00:00:00:00:01\nreply_length=12\n",
                  4,
                  {}},
        SweepCase{"ShorterThanAHeaderIsBadSize",
                  "[device]\nmac=00:00:00:00:00:01\nreply_size=10\n",
                  4,
                  {}},
        SweepCase{
            "PaddedReplyIsBadSize", "[device]\nmac=00:00:00:00:00:01\nreply_size=40\n", 4, {}},
        SweepCase{"TooLongDatagramIsAReceiveError",
                  "[device]\nmac=00:00:00:00:00:01\nreply_size=600\nreply_length=584\n",
                  SOCKET_ERROR_MESSAGE_SIZE,
                  {}},
        SweepCase{"LongestAcceptedDatagramIsNoReceiveError",
                  "[device]\nmac=00:00:00:00:00:01\nreply_size=528\nreply_length=512\n",
                  4,
                  {}},
        SweepCase{"SilentDeviceIsNotSeen",
                  "[device]\nmac=00:00:00:00:00:01\nsilent=yes\n"
                  "[device]\nmac=00:00:00:00:00:02\n",
                  0,
                  {"00:00:00:00:00:02"}},
        SweepCase{"LateAnswerWithinTheWindowCounts",
                  "[device]\nmac=00:00:00:00:00:01\ndelay_ms=300\n",
                  0,
                  {"00:00:00:00:00:01"}},
        SweepCase{"AnswerAfterTheWindowIsNotSeen",
                  "[device]\nmac=00:00:00:00:00:01\ndelay_ms=700\n",
                  DISCOVERY_RC_TIMEOUT,
                  {}},
        SweepCase{"BadRepliesDoNotHideAGoodOne",
                  "[device]\nmac=00:00:00:00:00:01\nreply_length=12\n"
                  "[device]\nmac=00:00:00:00:00:02\ndelay_ms=200\n"
                  "[device]\nmac=00:00:00:00:00:03\nstatus=5000\ndelay_ms=250\n",
                  0,
                  {"00:00:00:00:00:02"}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST_F(DiscoveryLan, UnknownModelIsStoredAsZero) {
    StartSim("[device]\nmac=00:00:00:00:00:07\nmodel=7\nip=192.0.2.77\n");
    ASSERT_EQ(Sweep(), 0);
    ASSERT_EQ(m_count, 1);
    EXPECT_EQ((*m_table)[0]->modelCode, 0);
    EXPECT_EQ(FormatIpAddress((*m_table)[0]->ipAddress), "192.0.2.77");
}

TEST_F(DiscoveryLan, CancelEndsTheSweepAtOnce) {
    SetTimingScale(0.5); // a 2200 ms window, cancelled after 300 ms
    const int cancelMs = 300;
    struct Case {
        const char* devices;
        int rc;
        int count;
    } cases[] = {
        {"[device]\nmac=00:00:00:00:00:01\n", 0, 1},
        {"", DISCOVERY_RC_TIMEOUT, 0},
        {"[device]\nmac=00:00:00:00:00:01\nstatus=4993\n", 4993, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        m_sim.Stop();
        if (*c.devices)
            StartSim(c.devices);
        std::thread canceller([this, cancelMs] {
            std::this_thread::sleep_for(milliseconds(cancelMs));
            m_protocol.Cancel();
        });
        long long ms = 0;
        EXPECT_EQ(Sweep(&ms), c.rc);
        canceller.join();
        EXPECT_EQ(m_count, c.count);
        EXPECT_GE(ms, cancelMs - 5);
        EXPECT_LT(ms, cancelMs + LATE * 2);
    }
    // Neither a Cancel of an exchange that ended nor one while nothing waits
    // cuts the next exchange short.
    SetTimingScale(SCALE);
    m_sim.Stop();
    m_protocol.Cancel();
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), DISCOVERY_RC_TIMEOUT);
    EXPECT_GE(ms, WINDOW);
}

TEST_F(DiscoveryLan, MoreThan4096DevicesFillTheTableAndTheWindowStillHolds) {
    StartSim("", {"--devices", "4200", "--quiet"});
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), 0);
    EXPECT_EQ(m_count, DISCOVERY_MAX_RECORDS);
    EXPECT_GE(ms, WINDOW);
    EXPECT_LT(ms, WINDOW + LATE);
    // The first 4096 answers, in the order the simulator sent them.
    for (int i = 0; i < m_count; i += 1000)
        EXPECT_EQ((*m_table)[i]->physicalAddress[4] << 8 | (*m_table)[i]->physicalAddress[5], i);
    EXPECT_GT(m_protocol.GetReceiveBufferGranted(), 0);
    std::printf("receive buffer granted: %d bytes\n", m_protocol.GetReceiveBufferGranted());
}

// Sending needs a route to 255.255.255.255: in a network namespace of its
// own (only lo, down) the request cannot leave. Runs in a child process.
TEST_F(DiscoveryLan, RequestThatCannotLeaveReturnsMinusOne) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(90);
        CDeviceProtocol protocol;
        auto table = std::make_unique<DeviceRecordTable>();
        table->at(0) = std::make_shared<DEVICE_RECORD>();
        int count = 1;
        const int discover = protocol.Discover(*table, count);
        ADDRESS_REQUEST request;
        const int setAddress = protocol.SetAddress(request);
        // The table and count stay as they were.
        const bool kept = count == 1 && table->at(0) != nullptr;
        _exit(discover == -1 && setAddress == -1 && kept ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- set-address ---

const char* const THREE_DEVICES = R"(
[device a]
mac = 00:0A:1B:00:00:0A
ip = 192.0.2.31
[device b]
mac = 00:0A:1B:00:00:0B
ip = 192.0.2.32
password = secret-b
[device c]
mac = 00:0A:1B:00:00:0C
ip = 192.0.2.33
)";

TEST_F(DiscoveryLan, SetAddressConfirmedByTheAddressedDeviceAmongOthers) {
    StartSim(THREE_DEVICES);
    SetTimingScale(1.0); // a 4000 ms window, which the confirmation cuts short
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:00:0B", "secret-b", MakeNetworkAddress(198, 51, 100, 9))),
              0);
    EXPECT_LT(MsSince(start), 1000);
    SetTimingScale(SCALE);
    ASSERT_EQ(Sweep(), 0);
    ASSERT_EQ(m_count, 3);
    EXPECT_EQ(FormatIpAddress((*m_table)[1]->ipAddress), "198.51.100.9");
    EXPECT_EQ(FormatIpAddress((*m_table)[0]->ipAddress), "192.0.2.31");
}

TEST_F(DiscoveryLan, SetAddressOutcomes) {
    struct Case {
        const char* name;
        const char* devices;
        const char* mac;
        const char* password;
        int rc;
    } cases[] = {
        {"wrong password", THREE_DEVICES, "00:0A:1B:00:00:0B", "guess", 5000},
        {"no device", "", "00:0A:1B:00:00:0B", "secret-b", DISCOVERY_RC_TIMEOUT},
        {"only others answer", THREE_DEVICES, "00:0A:1B:00:00:FF", "x", DISCOVERY_RC_TIMEOUT},
        {"malformed confirmation",
         "[device]\nmac=00:0A:1B:00:00:0B\npassword=pw\nfaults=set-address\n"
         "reply_size=20\nreply_length=4\n",
         "00:0A:1B:00:00:0B", "pw", DISCOVERY_RC_BAD_SIZE},
        {"device status other than not-me",
         "[device]\nmac=00:0A:1B:00:00:0B\nfaults=set-address\nstatus=4993\n"
         "[device]\nmac=00:0A:1B:00:00:0C\n",
         "00:0A:1B:00:00:0B", "x", 4993},
        {"a discovery reply is not a confirmation",
         "[device]\nmac=00:0A:1B:00:00:0B\npassword=pw\nfaults=set-address\nreply_length=16\n"
         "reply_size=32\n",
         "00:0A:1B:00:00:0B", "pw", DISCOVERY_RC_BAD_SIZE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.Stop();
        if (*c.devices)
            StartSim(c.devices);
        const auto start = Clock::now();
        EXPECT_EQ(
            m_protocol.SetAddress(Request(c.mac, c.password, MakeNetworkAddress(192, 0, 2, 99))),
            c.rc);
        const long long ms = MsSince(start);
        EXPECT_GE(ms, SET_WINDOW); // each ends with a window of silence
        EXPECT_LT(ms, SET_WINDOW + LATE);
    }
}

TEST_F(DiscoveryLan, EveryRefusalOpensAFreshWindow) {
    // A 1000 ms window. The confirmation comes 1500 ms after the request;
    // refusals of the other devices at 750 and 1000 ms keep the exchange
    // listening.
    SetTimingScale(0.25);
    const std::string devices = "[device]\nmac=00:0A:1B:00:00:0A\ndelay_ms=750\n"
                                "[device]\nmac=00:0A:1B:00:00:0C\ndelay_ms=1000\n"
                                "[device]\nmac=00:0A:1B:00:00:0B\npassword=pw\ndelay_ms=1500\n";
    StartSim(devices);
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:00:0B", "pw", MakeNetworkAddress(192, 0, 2, 98))),
              0);
    EXPECT_GE(MsSince(start), 1500);
    EXPECT_LT(MsSince(start), 1500 + LATE * 2); // not the 1000 ms of silence after it
}

TEST_F(DiscoveryLan, RefusedPasswordIsRememberedAcrossLaterNotMeAnswers) {
    // 5000 first, then a 4998 later on: silence ends it with 5000, not 5.
    StartSim("[device]\nmac=00:0A:1B:00:00:0B\npassword=pw\n"
             "[device]\nmac=00:0A:1B:00:00:0C\ndelay_ms=200\n");
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:00:0B", "bad", MakeNetworkAddress(192, 0, 2, 97))),
              5000);
}

TEST_F(DiscoveryLan, SetAddressExchangeEndsWithinItsBoundWhateverKeepsComing) {
    // A hostile host answers every request again and again, long before the
    // silence window would end: a refusal ("not me"), or junk. The bound is
    // what is tested: the silence window is twice the suite's (800 ms), so
    // that a loaded PC does not open a gap between two answers.
    constexpr double scale = 0.2;
    SetTimingScale(scale);
    const int exchangeMs = int(TIMING_SET_ADDRESS_EXCHANGE_MS * scale); // 6000
    struct CASE {
        const char* name;
        uint32_t status;
        std::size_t size;
        int rc; // as after a silence
    };
    for (const CASE& c : {CASE{"not me", DEVICE_STATUS_INVALID_PHYSICAL_ADDRESS, 16, 5},
                          CASE{"junk", 0, 20, DISCOVERY_RC_BAD_SIZE}}) {
        SCOPED_TRACE(c.name);
        CHostileUdpResponder host;
        ASSERT_TRUE(host.Start(DISCOVERY_PORT, [&c](const std::vector<uint8_t>& request,
                                                    const CHostileUdpResponder::Reply& reply,
                                                    const std::atomic<bool>& stop) {
            if (request.size() != DEVICE_MSG_HEADER_SIZE + ADDRESS_REQUEST_SIZE)
                return;
            std::vector<uint8_t> answer(c.size);
            DEVICE_MSG_HEADER header;
            header.status = c.status;
            EncodeMessageHeader(header, answer.data());
            while (!stop) {
                reply(answer);
                // Far inside the window, so that a loaded machine does not open a gap.
                std::this_thread::sleep_for(milliseconds(SET_WINDOW / 8));
            }
        }));
        const auto start = Clock::now();
        EXPECT_EQ(m_protocol.SetAddress(
                      Request("00:0A:1B:00:00:0B", "pw", MakeNetworkAddress(192, 0, 2, 95))),
                  c.rc);
        EXPECT_GE(MsSince(start), exchangeMs - 1);
        EXPECT_LT(MsSince(start), exchangeMs + LATE);
    }
}

TEST_F(DiscoveryLan, CancelEndsSetAddressAtOnce) {
    StartSim("[device]\nmac=00:0A:1B:00:00:0B\npassword=pw\n");
    SetTimingScale(1.0); // a 4000 ms window, cancelled after 300 ms
    std::thread canceller([this] {
        std::this_thread::sleep_for(milliseconds(300));
        m_protocol.Cancel();
    });
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:00:0B", "wrong", MakeNetworkAddress(192, 0, 2, 96))),
              5000);
    canceller.join();
    EXPECT_LT(MsSince(start), 300 + LATE * 2);
}

// --- the connect test ---

// A listener of the test's own on address:port.
int Listen(uint32_t address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(DiscoveryLan, ConnectTest) {
    const uint32_t device = MakeNetworkAddress(192, 0, 2, 40);
    const int listener = Listen(device, 80);
    ASSERT_GE(listener, 0);
    const int telnet = Listen(MakeNetworkAddress(198, 51, 100, 40), 23);
    ASSERT_GE(telnet, 0);

    // On the real 2000 ms: an answer and a refusal both end the test at once.
    SetTimingScale(1.0);
    auto start = Clock::now();
    EXPECT_TRUE(m_protocol.TestConnect(device, 80));
    EXPECT_TRUE(m_protocol.TestConnect(MakeNetworkAddress(198, 51, 100, 40), 23));
    EXPECT_LT(MsSince(start), 1000);

    // A local address without a listener refuses at once.
    start = Clock::now();
    EXPECT_FALSE(m_protocol.TestConnect(MakeNetworkAddress(192, 0, 2, 41), 80));
    EXPECT_FALSE(m_protocol.TestConnect(device, 23));
    EXPECT_LT(MsSince(start), 1000);

    // An address routed out of v0 never answers: the test's full time.
    SetTimingScale(SCALE);
    const int connectMs = TimingMs(TIMING_CONNECT_TEST_MS);
    start = Clock::now();
    EXPECT_FALSE(m_protocol.TestConnect(MakeNetworkAddress(203, 0, 113, 5), 80));
    EXPECT_GE(MsSince(start), connectMs);
    EXPECT_LT(MsSince(start), connectMs + LATE);

    // Cancel ends it at once, long before its real 2000 ms.
    SetTimingScale(1.0);
    std::thread canceller([this] {
        std::this_thread::sleep_for(milliseconds(100));
        m_protocol.Cancel();
    });
    start = Clock::now();
    EXPECT_FALSE(m_protocol.TestConnect(MakeNetworkAddress(203, 0, 113, 5), 80));
    canceller.join();
    EXPECT_LT(MsSince(start), 100 + LATE * 2);
    close(listener);
    close(telnet);
}

// --- on the real clock ---

TEST_F(DiscoveryLan, FullTimeSweepLastsItsWholeWindow) {
    SetTimingScale(1.0);
    StartSim(TWO_DEVICES);
    long long ms = 0;
    EXPECT_EQ(Sweep(&ms), 0);
    EXPECT_EQ(m_count, 2);
    EXPECT_GE(ms, TIMING_DISCOVERY_WINDOW_MS);
    EXPECT_LT(ms, TIMING_DISCOVERY_WINDOW_MS + LATE);
}

TEST_F(DiscoveryLan, FullTimeSilentHostFailsTheConnectTestAfterItsTime) {
    SetTimingScale(1.0);
    const auto start = Clock::now();
    EXPECT_FALSE(m_protocol.TestConnect(MakeNetworkAddress(203, 0, 113, 9), 80));
    EXPECT_GE(MsSince(start), TIMING_CONNECT_TEST_MS);
    EXPECT_LT(MsSince(start), TIMING_CONNECT_TEST_MS + LATE);
}

} // namespace
