// The Qt pump: waits keep the event loop running, end at the deadline, and
// end at once when a handler that runs during the wait cancels them.
#include "SimProcess.h"

#include "app/Timing.h"
#include "discovery/DeviceProtocol.h"
#include "discovery/QtEventPump.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

constexpr double SCALE = 0.1;
const int WINDOW = int(TIMING_DISCOVERY_WINDOW_MS * SCALE);

class QtPump : public testing::Test {
protected:
    void SetUp() override { SetTimingScale(SCALE); }
    void TearDown() override { SetTimingScale(1.0); }

    CDeviceProtocol m_protocol{std::make_unique<CQtEventPump>()};
    std::unique_ptr<DeviceRecordTable> m_table = std::make_unique<DeviceRecordTable>();
    int m_count = 0;
};

TEST_F(QtPump, WaitRunsTheEventLoopUntilTheDeadline) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.Discover(*m_table, m_count), DISCOVERY_RC_TIMEOUT);
    const long long ms = MsSince(start);
    EXPECT_GE(ms, WINDOW);
    EXPECT_LT(ms, WINDOW + 300);
    // Handlers ran all through the wait, not only at its end (a loaded
    // machine may drop some ticks).
    EXPECT_GE(ticks, WINDOW / 20 / 2);
}

TEST_F(QtPump, TimerHandlerCancelsASweepWithRecords) {
    CSimProcess sim;
    ASSERT_TRUE(sim.Start("[device]\nmac=00:00:00:00:00:01\n[device]\nmac=00:00:00:00:00:02\n"))
        << sim.Log();
    SetTimingScale(1.0); // a 4400 ms window, cancelled after 300 ms
    QTimer::singleShot(300, [this] { m_protocol.Cancel(); });
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.Discover(*m_table, m_count), 0);
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(m_count, 2);
}

TEST_F(QtPump, TimerHandlerCancelsAReceiveInProgress) {
    // A request nobody answers, then a long wait for a reply.
    const auto request = BuildDiscoverRequest();
    ASSERT_EQ(m_protocol.SendRequest(DISCOVERY_BROADCAST_ADDRESS, request.data(), request.size()),
              0);
    QTimer::singleShot(100, [this] { m_protocol.Cancel(); });
    DiscoveryBuffer buffer;
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.ReceiveReply(10000, buffer, 16), DISCOVERY_RC_TIMEOUT);
    EXPECT_GE(MsSince(start), 95);
    EXPECT_LT(MsSince(start), 1000);
}

TEST_F(QtPump, TimerHandlerCancelsAConnectTest) {
    SetTimingScale(1.0); // a 2000 ms test, cut short
    QTimer::singleShot(100, [this] { m_protocol.Cancel(); });
    const auto start = Clock::now();
    // Routed out of v0 and never answered.
    EXPECT_FALSE(m_protocol.TestConnect(MakeNetworkAddress(203, 0, 113, 7), 80));
    EXPECT_GE(MsSince(start), 95);
    EXPECT_LT(MsSince(start), 1000);
}

TEST_F(QtPump, NestedWaitOfAnotherObject) {
    // A handler that runs during a sweep waits on a second protocol object;
    // a handler that runs during that inner wait cancels the sweep. The inner
    // wait keeps its own time, and the sweep ends as soon as it is back.
    SetTimingScale(1.0);
    CDeviceProtocol inner{std::make_unique<CQtEventPump>()};
    int innerRc = -1;
    long long innerMs = 0;
    QTimer::singleShot(50, [&] {
        const auto request = BuildDiscoverRequest();
        ASSERT_EQ(inner.SendRequest(DISCOVERY_BROADCAST_ADDRESS, request.data(), request.size()),
                  0);
        QTimer::singleShot(100, [this] { m_protocol.Cancel(); });
        DiscoveryBuffer buffer;
        const auto innerStart = Clock::now();
        innerRc = inner.ReceiveReply(600, buffer, 16);
        innerMs = MsSince(innerStart);
    });
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.Discover(*m_table, m_count), DISCOVERY_RC_TIMEOUT);
    const long long ms = MsSince(start);
    EXPECT_EQ(innerRc, DISCOVERY_RC_TIMEOUT);
    EXPECT_GE(innerMs, 595); // the outer object's Cancel did not end it
    EXPECT_GE(ms, 645);
    EXPECT_LT(ms, 2000); // far below the sweep's 4400 ms: the Cancel was kept
}

TEST_F(QtPump, CancelBetweenExchangesDoesNotCutTheNextOneShort) {
    m_protocol.Cancel(); // nothing waits: remembered by the pump, ignored by the socket
    const auto start = Clock::now();
    EXPECT_EQ(m_protocol.Discover(*m_table, m_count), DISCOVERY_RC_TIMEOUT);
    EXPECT_GE(MsSince(start), WINDOW);
}

} // namespace
