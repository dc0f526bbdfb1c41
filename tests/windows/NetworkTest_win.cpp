// Winsock under Wine inside the test LAN: the interfaces Wine sees, the
// time-out socket and the console pump, against the contracts of their
// POSIX twins. The first test is the guard: every other network test of the
// Windows build relies on Wine's sockets living in the test LAN.
#include "discovery/ConsoleEventPump.h"
#include "discovery/HostInterfaces.h"
#include "discovery/TimeoutSocket.h"

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

uint32_t Address(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// A plain Winsock datagram socket on addr:port (0: any), for the peer side.
class RawSocket {
public:
    explicit RawSocket(uint32_t addr = INADDR_ANY, uint16_t port = 0) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const BOOL on = TRUE;
        setsockopt(m_s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = addr;
        sa.sin_port = htons(port);
        m_nBind =
            bind(m_s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : WSAGetLastError();
        int len = sizeof sa;
        getsockname(m_s, reinterpret_cast<sockaddr*>(&sa), &len);
        m_nPort = ntohs(sa.sin_port);
        DWORD ms = 3000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    }
    ~RawSocket() { closesocket(m_s); }
    int BindError() const { return m_nBind; }
    uint16_t Port() const { return m_nPort; }
    void SendTo(const std::string& bytes, uint32_t addr, uint16_t port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = addr;
        to.sin_port = htons(port);
        sendto(m_s, bytes.data(), int(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
    }
    std::string Receive(uint16_t* fromPort = nullptr) {
        char buf[2048];
        sockaddr_in from{};
        int len = sizeof from;
        const int n = recvfrom(m_s, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
    }

private:
    SOCKET m_s = INVALID_SOCKET;
    int m_nBind = 0;
    uint16_t m_nPort = 0;
};

using Clock = std::chrono::steady_clock;
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Fails if a Windows program sees anything but the test LAN: the interfaces
// are lo and v0 192.0.2.1/24 only, and the PC's address there can be bound
// (which it cannot outside: a wineserver outside the LAN would make every
// socket there).
TEST(WineInTestLan, SeesOnlyTheTestLan) {
    ASSERT_NE(std::getenv("IPB_TESTLAN"), nullptr) << "run through tools/testlan/wine";
    bool pc = false;
    for (const HOST_IPV4_ADDRESS& a : ListHostIPv4Addresses()) {
        if (a.bLoopback) {
            EXPECT_EQ(a.iface.ipAddress, Address("127.0.0.1"));
            continue;
        }
        EXPECT_EQ(a.iface.ipAddress, Address("192.0.2.1")) << FormatHostInterface(a.iface);
        EXPECT_EQ(a.iface.netMask, Address("255.255.255.0"));
        EXPECT_EQ(a.iface.strName, "v0");
        EXPECT_TRUE(a.bUp && a.bBroadcast);
        EXPECT_NE(a.iface.nIndex, 0u);
        pc = pc || a.iface.ipAddress == Address("192.0.2.1");
    }
    EXPECT_TRUE(pc);
    EXPECT_TRUE(HostInterfaceExists("v0"));
    EXPECT_FALSE(HostInterfaceExists("eth0"));
    RawSocket onPc(Address("192.0.2.1"));
    EXPECT_EQ(onPc.BindError(), 0);
    // A device address of the LAN is local too.
    RawSocket onDevice(Address("192.0.2.77"));
    EXPECT_EQ(onDevice.BindError(), 0);
}

class WinSocket : public testing::Test {
protected:
    CConsoleEventPump m_pump;
    CTimeoutSocket m_socket{&m_pump};
};

TEST_F(WinSocket, DatagramWithItsArrivalAndTheSendersPort) {
    ASSERT_EQ(m_socket.Create(SocketKind::Datagram), 0);
    ASSERT_EQ(m_socket.EnableArrivalInfo(), 0);
    RawSocket peer(Address("192.0.2.50"));
    ASSERT_EQ(m_socket.SendTo("ping", 4, Address("192.0.2.50"), peer.Port()), 0);
    uint16_t ourPort = 0;
    ASSERT_EQ(peer.Receive(&ourPort), "ping");
    peer.SendTo("pong!", Address("192.0.2.1"), ourPort);
    char buf[64];
    std::size_t got = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    SOCKET_ARRIVAL arrival;
    m_socket.SetTimeout(3000);
    ASSERT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, fromPort, &arrival), 0);
    EXPECT_FALSE(m_socket.IsTimedOut());
    EXPECT_EQ(std::string(buf, got), "pong!");
    // Wine binds a socket of its own to an interface address as to any
    // address of that interface, so the peer's source is the interface's
    // first address; replies of the (Linux) simulator keep their own.
    EXPECT_EQ(from & Address("255.255.255.0"), Address("192.0.2.0"));
    EXPECT_EQ(fromPort, peer.Port());
    EXPECT_EQ(arrival.localAddress, Address("192.0.2.1"));
    EXPECT_NE(arrival.nInterfaceIndex, 0u);
}

TEST_F(WinSocket, LongDatagramIsCutAndTheNextOneComes) {
    ASSERT_EQ(m_socket.Create(SocketKind::Datagram), 0);
    RawSocket peer(Address("192.0.2.50"));
    ASSERT_EQ(m_socket.SendTo("x", 1, Address("192.0.2.50"), peer.Port()), 0);
    uint16_t ourPort = 0;
    peer.Receive(&ourPort);
    peer.SendTo(std::string(600, 'a'), Address("192.0.2.1"), ourPort);
    peer.SendTo("short", Address("192.0.2.1"), ourPort);
    char buf[100];
    std::size_t got = 0;
    uint32_t from = 0;
    uint16_t port = 0;
    m_socket.SetTimeout(3000);
    EXPECT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, port), SOCKET_ERROR_MESSAGE_SIZE);
    EXPECT_EQ(got, sizeof buf);
    EXPECT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, port), 0);
    EXPECT_EQ(std::string(buf, got), "short");
    EXPECT_EQ(port, peer.Port());
}

TEST_F(WinSocket, DeadlineAndCancelEndTheWait) {
    ASSERT_EQ(m_socket.Create(SocketKind::Datagram), 0);
    char buf[16];
    std::size_t got = 0;
    uint32_t from = 0;
    uint16_t port = 0;
    auto start = Clock::now();
    m_socket.SetTimeout(150);
    EXPECT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, port), SOCKET_ERROR_INTERRUPTED);
    EXPECT_TRUE(m_socket.IsTimedOut());
    EXPECT_GE(MsSince(start), 150);
    EXPECT_LT(MsSince(start), 2000);

    // Cancel from another thread, long before the deadline.
    m_socket.SetTimeout(20000);
    start = Clock::now();
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_socket.Cancel();
    });
    EXPECT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, port), SOCKET_ERROR_INTERRUPTED);
    canceller.join();
    EXPECT_TRUE(m_socket.IsTimedOut());
    EXPECT_LT(MsSince(start), 2000);
    // A new socket forgets the cancel of the last exchange.
    ASSERT_EQ(m_socket.Create(SocketKind::Datagram), 0);
    m_socket.SetTimeout(100);
    EXPECT_EQ(m_socket.ReceiveFrom(buf, sizeof buf, got, from, port), SOCKET_ERROR_INTERRUPTED);
    EXPECT_GE(MsSince(start), 100);
}

TEST_F(WinSocket, ConnectRefusedOrUnanswered) {
    ASSERT_EQ(m_socket.Create(SocketKind::Stream), 0);
    m_socket.SetTimeout(3000);
    EXPECT_EQ(m_socket.Connect(Address("192.0.2.1"), 9), 10061); // nobody listens
    EXPECT_FALSE(m_socket.IsTimedOut());
    // Out of v0, where nobody answers: the deadline ends it.
    ASSERT_EQ(m_socket.Create(SocketKind::Stream), 0);
    const auto start = Clock::now();
    m_socket.SetTimeout(200);
    EXPECT_EQ(m_socket.Connect(Address("203.0.113.9"), 80), SOCKET_ERROR_INTERRUPTED);
    EXPECT_TRUE(m_socket.IsTimedOut());
    EXPECT_LT(MsSince(start), 2000);
}

// The limited broadcast out of one named interface, as a sweep sends it.
TEST_F(WinSocket, BroadcastOutOfOneInterface) {
    unsigned v0 = 0;
    for (const HOST_INTERFACE& i : SelectDiscoveryInterfaces(ListHostIPv4Addresses()))
        if (i.strName == "v0")
            v0 = i.nIndex;
    ASSERT_NE(v0, 0u);
    RawSocket listener(INADDR_ANY, 0);
    ASSERT_EQ(m_socket.Create(SocketKind::Datagram), 0);
    ASSERT_EQ(m_socket.EnableBroadcast(), 0);
    ASSERT_EQ(m_socket.SendTo("hello", 5, INADDR_BROADCAST, listener.Port(), v0), 0);
    EXPECT_EQ(listener.Receive(), "hello");
}

} // namespace
