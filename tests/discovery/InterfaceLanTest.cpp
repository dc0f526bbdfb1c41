// Discovery over the PC's interfaces: in the two-interface test LAN
// (tools/testlan/run --two-interfaces) with devices behind each interface,
// and in namespaces of their own with no usable interface or only a
// link-local one.
#include "DiscoveryLanSupport.h"
#include "SimProcess.h"

#include "app/Language.h"
#include "app/Timing.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "discovery/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double SCALE = 0.1;

const DeviceRecordPtr* FindByMac(const DeviceRecordTable& table, int count, const char* mac) {
    for (int i = 0; i < count; ++i)
        if (FormatPhysicalAddress(*table[i]) == mac)
            return &table[i];
    return nullptr;
}

// Behind v0 (192.0.2.1, the default route): a buffer and another model on the
// PC's subnet there. Behind w0 (198.51.100.1): a buffer on that subnet, one
// with the address of the buffer behind v0, and one without an address.
const char* const BEHIND_V0 = R"(
[device a]
mac = 00:0A:1B:00:0A:01
ip = 192.0.2.50
[device router]
mac = 00:0A:1B:00:0A:02
model = 49
ip = 192.0.2.51
)";
const char* const BEHIND_W0 = R"(
[device b]
mac = 00:0A:1B:00:0B:01
ip = 198.51.100.60
password = b-secret
[device twin]
mac = 00:0A:1B:00:0B:02
ip = 192.0.2.50
[device fresh]
mac = 00:0A:1B:00:0B:03
password = f-pw
)";

class TwoInterfaceLan : public testing::Test {
protected:
    void SetUp() override {
        if (TestLanDevicesBehind("w0").empty())
            GTEST_SKIP() << "needs tools/testlan/run --two-interfaces";
        SetTimingScale(SCALE);
        m_behindV0.SetNetworkNamespace(TestLanDevicesBehind("v0"));
        m_behindW0.SetNetworkNamespace(TestLanDevicesBehind("w0"));
        ASSERT_TRUE(m_behindV0.Start(BEHIND_V0)) << m_behindV0.Log();
        ASSERT_TRUE(m_behindW0.Start(BEHIND_W0)) << m_behindW0.Log();
    }
    void TearDown() override {
        SetTimingScale(1.0);
        if (HasFailure())
            std::fprintf(stderr, "--- behind v0 ---\n%s--- behind w0 ---\n%s",
                         m_behindV0.Log().c_str(), m_behindW0.Log().c_str());
    }

    int Sweep() { return m_protocol.Discover(*m_table, m_count); }
    const DEVICE_RECORD* Device(const char* mac) const {
        const DeviceRecordPtr* r = FindByMac(*m_table, m_count, mac);
        return r ? r->get() : nullptr;
    }

    CSimProcess m_behindV0;
    CSimProcess m_behindW0;
    CDeviceProtocol m_protocol;
    std::unique_ptr<DeviceRecordTable> m_table = std::make_unique<DeviceRecordTable>();
    int m_count = -1;
};

TEST_F(TwoInterfaceLan, DevicesBehindEitherInterfaceAreFoundWithTheirInterface) {
    ASSERT_EQ(Sweep(), 0);
    ASSERT_EQ(m_count, 5);
    const struct {
        const char* mac;
        const char* iface;
        const char* pcAddress;
    } expected[] = {{"00:0A:1B:00:0A:01", "v0", "192.0.2.1"},
                    {"00:0A:1B:00:0A:02", "v0", "192.0.2.1"},
                    {"00:0A:1B:00:0B:01", "w0", "198.51.100.1"},
                    {"00:0A:1B:00:0B:02", "w0", "198.51.100.1"},
                    {"00:0A:1B:00:0B:03", "w0", "198.51.100.1"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.mac);
        const DEVICE_RECORD* r = Device(e.mac);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->receivedOn.strName, e.iface);
        EXPECT_EQ(FormatIpAddress(r->receivedOn.ipAddress), e.pcAddress);
        EXPECT_EQ(FormatIpAddress(r->receivedOn.netMask), "255.255.255.0");
    }
    // The request went out on both, in the system's order.
    const auto& sentOn = m_protocol.GetSentInterfaces();
    ASSERT_EQ(sentOn.size(), 2u);
    EXPECT_EQ(sentOn[0].strName, "v0");
    EXPECT_EQ(sentOn[1].strName, "w0");
    CLanguage language(std::string(IPB_LANG_FILE));
    EXPECT_EQ(m_protocol.GetNoDeviceReason(language),
              "La richiesta di ricerca è stata inviata su: v0 (192.0.2.1), w0 (198.51.100.1).");
}

TEST_F(TwoInterfaceLan, TheSameAddressBehindEachInterfaceIsMarkedDuplicate) {
    ASSERT_EQ(Sweep(), 0);
    const std::span<const DeviceRecordPtr> records(m_table->data(), std::size_t(m_count));
    const auto rows = BuildDeviceList(records);
    ASSERT_EQ(rows.size(), 4u); // the buffers; the router gets no row
    EXPECT_EQ(rows[0].ipText, "0.0.0.0");
    EXPECT_EQ(rows[1].ipText, "192.0.2.50 (duplicate IP)");
    EXPECT_EQ(rows[2].ipText, "192.0.2.50 (duplicate IP)");
    EXPECT_EQ(rows[3].ipText, "198.51.100.60");
    EXPECT_NE(rows[1].record->receivedOn.strName, rows[2].record->receivedOn.strName);
    EXPECT_EQ(rows[1].image, DEVICE_IMAGE_CROSS);
}

TEST_F(TwoInterfaceLan, DevicesBehindTheOtherInterfaceAreAddressedByMac) {
    ASSERT_EQ(Sweep(), 0);
    const DEVICE_RECORD fresh = *Device("00:0A:1B:00:0B:03");
    const DEVICE_RECORD b = *Device("00:0A:1B:00:0B:01");
    ASSERT_EQ(fresh.receivedOn.strName, "w0");

    // On the record's interface: the device that has no address takes one.
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:0B:03", "f-pw", MakeNetworkAddress(198, 51, 100, 70)),
                  fresh.receivedOn),
              0);
    ASSERT_EQ(m_protocol.GetSentInterfaces().size(), 1u);
    EXPECT_EQ(m_protocol.GetSentInterfaces()[0].strName, "w0");
    // A request that leaves by v0 only never reaches a device behind w0.
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:0B:01", "b-secret", MakeNetworkAddress(198, 51, 100, 71)),
                  Device("00:0A:1B:00:0A:01")->receivedOn),
              DISCOVERY_RC_TIMEOUT);
    // Its own interface, then every interface (a record without one).
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:0B:01", "b-secret", MakeNetworkAddress(198, 51, 100, 71)),
                  b.receivedOn),
              0);
    EXPECT_EQ(m_protocol.SetAddress(
                  Request("00:0A:1B:00:0B:02", "wrong", MakeNetworkAddress(198, 51, 100, 72))),
              DEVICE_STATUS_INVALID_PASSWORD);
    EXPECT_EQ(m_protocol.GetSentInterfaces().size(), 2u);

    ASSERT_EQ(Sweep(), 0);
    EXPECT_EQ(FormatIpAddress(Device("00:0A:1B:00:0B:03")->ipAddress), "198.51.100.70");
    EXPECT_EQ(FormatIpAddress(Device("00:0A:1B:00:0B:01")->ipAddress), "198.51.100.71");
    EXPECT_EQ(Device("00:0A:1B:00:0B:01")->receivedOn.strName, "w0");
    // The device behind w0 now serves its configuration at its new address.
    EXPECT_TRUE(m_protocol.TestConnect(MakeNetworkAddress(198, 51, 100, 71), 80));
}

// --- a PC without a usable interface, each in a namespace of its own ---

// Runs check in a child process in a fresh network namespace after the
// shell commands setup; the check's verdict is the child's exit status.
bool InOwnNamespace(const char* setup, bool (*check)()) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(90);
        if (*setup && std::system(setup) != 0)
            _exit(91);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One sweep on the scaled clock: its result, the number of interfaces the
// request went out on and the start of the no-device line are as expected.
bool SweepGives(int rc, std::size_t sentOn, const std::string& lineStart) {
    SetTimingScale(SCALE);
    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    int count = 0;
    const int got = protocol.Discover(*table, count);
    CLanguage language(std::string(IPB_LANG_FILE));
    const std::string line = protocol.GetNoDeviceReason(language);
    std::fprintf(stderr, "rc %d: %s\n", got, line.c_str());
    return got == rc && protocol.GetSentInterfaces().size() == sentOn &&
           line.rfind(lineStart, 0) == 0;
}

TEST(NoRoutableInterfaceLan, NoInterfaceUpIsSaid) {
    // Only lo, and a port without a cable (its peer is down).
    EXPECT_TRUE(InOwnNamespace("ip link set lo up && ip link add n0 type veth peer name n1 && "
                               "ip addr add 192.0.2.9/24 dev n0 && ip link set n0 up",
                               [] {
                                   return SweepGives(DISCOVERY_RC_NO_SOCKET, 0,
                                                     "Nessuna interfaccia di rete di questo "
                                                     "computer è attiva con un indirizzo IPv4.");
                               }));
}

TEST(NoRoutableInterfaceLan, OnlyALinkLocalAddressIsSaidAndTheRequestStillLeaves) {
    // A cable to a device, no DHCP server, no route: the PC gave itself
    // 169.254.7.1. The request leaves by that port all the same.
    EXPECT_TRUE(InOwnNamespace(
        "ip link add l0 type veth peer name l1 && ip addr add 169.254.7.1/16 dev l0 && "
        "ip link set l0 up && ip link set l1 up && "
        // The carrier comes a moment after the peer is up; the sweep counts
        // only ports that have it.
        "for i in $(seq 100); do ip -o link show l0 | grep -q ' state UP ' && break; "
        "sleep 0.05; done",
        [] {
            return SweepGives(DISCOVERY_RC_TIMEOUT, 1,
                              "L'interfaccia l0 (169.254.7.1) ha solo un indirizzo link-local");
        }));
}

} // namespace
