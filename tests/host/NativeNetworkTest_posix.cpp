#include "HostTestFolder.h"
#include "host/HostNetworkInfo.h"
#include "host/NativeNetworkSource.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const char ROUTE_TITLES[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask"
                            "\t\tMTU\tWindow\tIRTT                                   \n";

// An address as the route table prints it: the value in memory, in hex.
std::string RouteHex(const char* dotted) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", inet_addr(dotted));
    return buf;
}

std::string Route(const char* iface, const char* dest, const char* gateway, const char* flags,
                  int metric, const char* mask) {
    return std::string(iface) + "\t" + RouteHex(dest) + "\t" + RouteHex(gateway) + "\t" + flags +
           "\t0\t0\t" + std::to_string(metric) + "\t" + RouteHex(mask) +
           "\t0\t0\t0                                                                  \n";
}

struct READINGS {
    bool ok[4];
    std::string value[4]; // address, mask, gateway, DNS server
};

class NativeNetworkTest : public ::testing::Test {
protected:
    CHostTestFolder m_folder;

    READINGS Read(const std::string& routes, const std::string& resolv = "nameserver 192.0.2.53\n",
                  const std::string& upstream = "", const std::string& interfaceName = "") {
        CNativeNetworkSource::PATHS paths;
        paths.strRouteFile = m_folder.Write("route", ROUTE_TITLES + routes);
        paths.strResolvConf = m_folder.Write("resolv.conf", resolv);
        paths.strUpstreamResolvConf = upstream.empty() ? (m_folder.Path() / "absent").string()
                                                       : m_folder.Write("upstream.conf", upstream);
        CHostNetworkInfo info(std::make_shared<CNativeNetworkSource>(paths, interfaceName));
        READINGS r{};
        r.ok[0] = info.GetIPAddress(r.value[0]);
        r.ok[1] = info.GetSubnetMask(r.value[1]);
        r.ok[2] = info.GetDefaultGateway(r.value[2]);
        r.ok[3] = info.GetNameServer(r.value[3]);
        return r;
    }
};

// The loopback interface is real on every Linux PC, so its address stands in
// for the one the default route leaves by.
TEST_F(NativeNetworkTest, DefaultRouteGivesItsInterfaceAndGateway) {
    const READINGS r = Read(Route("lo", "127.0.0.0", "0.0.0.0", "0001", 0, "255.0.0.0") +
                            Route("lo", "0.0.0.0", "192.168.2.1", "0003", 100, "0.0.0.0"));
    for (bool ok : r.ok)
        EXPECT_TRUE(ok);
    EXPECT_EQ(r.value[0], "127.0.0.1");
    EXPECT_EQ(r.value[1], "255.0.0.0");
    EXPECT_EQ(r.value[2], "192.168.2.1");
    EXPECT_EQ(r.value[3], "192.0.2.53");
}

TEST_F(NativeNetworkTest, LowestMetricDefaultRouteWins) {
    const READINGS r = Read(Route("nosuch0", "0.0.0.0", "10.0.0.1", "0003", 600, "0.0.0.0") +
                            Route("lo", "0.0.0.0", "192.168.2.1", "0003", 100, "0.0.0.0") +
                            Route("nosuch1", "0.0.0.0", "10.1.1.1", "0003", 100, "0.0.0.0"));
    EXPECT_EQ(r.value[0], "127.0.0.1");
    EXPECT_EQ(r.value[2], "192.168.2.1");
}

TEST_F(NativeNetworkTest, RouteOntoTheLinkHasNoGateway) {
    const READINGS r = Read(Route("lo", "0.0.0.0", "0.0.0.0", "0001", 0, "0.0.0.0"));
    EXPECT_EQ(r.value[0], "127.0.0.1");
    EXPECT_TRUE(r.ok[2]);
    EXPECT_EQ(r.value[2], "");
}

TEST_F(NativeNetworkTest, InterfaceWithoutIPv4AddressGivesEmptyAddress) {
    const READINGS r = Read(Route("nosuch0", "0.0.0.0", "10.0.0.1", "0003", 0, "0.0.0.0"));
    EXPECT_TRUE(r.ok[0]);
    EXPECT_EQ(r.value[0], "");
    EXPECT_EQ(r.value[1], "");
    EXPECT_EQ(r.value[2], "10.0.0.1");
}

TEST_F(NativeNetworkTest, WithoutUsableDefaultRouteThereAreNoSettings) {
    const std::string tables[] = {
        "",
        Route("lo", "192.168.2.0", "0.0.0.0", "0001", 0, "255.255.255.0"),
        Route("lo", "0.0.0.0", "192.168.2.1", "0002", 0, "0.0.0.0"),   // not up
        Route("lo", "0.0.0.0", "192.168.2.1", "0003", 0, "128.0.0.0"), // half the space only
        "lo\tgarbage\n",
    };
    for (const auto& table : tables) {
        const READINGS r = Read(table);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(r.ok[i]) << table;
            EXPECT_EQ(r.value[i], "") << table;
        }
    }

    CNativeNetworkSource::PATHS paths;
    paths.strRouteFile = (m_folder.Path() / "no-route-file").string();
    CNativeNetworkSource source(paths);
    std::string kept = "kept";
    EXPECT_FALSE(source.GetIPAddress(kept));
    EXPECT_FALSE(source.GetNameServer(kept));
    EXPECT_EQ(kept, "kept");
}

// The interface where a device was seen: lo stands in for a second port of
// the PC, the default route leaving by another interface.
TEST_F(NativeNetworkTest, NamedInterfaceGivesItsOwnAddressAndTheGatewayOfItsDefaultRoute) {
    const std::string elsewhere = Route("nosuch0", "0.0.0.0", "10.0.0.1", "0003", 0, "0.0.0.0");
    struct Case {
        const char* name;
        std::string routes;
        const char* gateway;
    } const cases[] = {
        {"default route elsewhere", elsewhere, ""},
        {"no default route at all", "", ""},
        {"a default route of its own, of a higher metric",
         elsewhere + Route("lo", "0.0.0.0", "127.0.0.254", "0003", 600, "0.0.0.0"), "127.0.0.254"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const READINGS r = Read(c.routes, "nameserver 192.0.2.53\n", "", "lo");
        for (bool ok : r.ok)
            EXPECT_TRUE(ok);
        EXPECT_EQ(r.value[0], "127.0.0.1");
        EXPECT_EQ(r.value[1], "255.0.0.0");
        EXPECT_EQ(r.value[2], c.gateway);
        EXPECT_EQ(r.value[3], "192.0.2.53"); // the resolver serves the whole PC
    }
    // An interface that has gone reads as the default route's.
    const READINGS gone = Read(Route("lo", "0.0.0.0", "192.168.2.1", "0003", 100, "0.0.0.0"),
                               "nameserver 192.0.2.53\n", "", "nosuch1");
    EXPECT_EQ(gone.value[0], "127.0.0.1");
    EXPECT_EQ(gone.value[2], "192.168.2.1");
}

TEST_F(NativeNetworkTest, NameServerIsTheFirstIPv4One) {
    const std::string routes = Route("lo", "0.0.0.0", "192.168.2.1", "0003", 0, "0.0.0.0");
    struct {
        const char* resolv;
        const char* upstream;
        const char* expected;
    } const cases[] = {
        {"# Generated by NetworkManager\nsearch example.org\nnameserver 192.168.2.1\n"
         "nameserver 192.168.2.2\n",
         "", "192.168.2.1"},
        {"nameserver 2001:db8::1\nnameserver fe80::1%eth0\n  nameserver\t10.0.0.53  # office\n", "",
         "10.0.0.53"},
        {"#nameserver 10.9.9.9\n; nameserver 10.8.8.8\noptions edns0\n", "", ""},
        {"", "", ""},
        // systemd-resolved's stub is no use to the device: its upstream servers are.
        {"nameserver 127.0.0.53\noptions edns0 trust-ad\n",
         "# This is /run/systemd/resolve/resolv.conf\nnameserver 2001:db8::53\n"
         "nameserver 192.168.2.53\n",
         "192.168.2.53"},
        {"nameserver 127.0.0.53\n", "", "127.0.0.53"},
        {"nameserver 127.0.0.53\n", "nameserver 127.0.0.1\n", "127.0.0.53"},
    };
    for (const auto& c : cases) {
        const READINGS r = Read(routes, c.resolv, c.upstream);
        EXPECT_TRUE(r.ok[3]) << c.resolv;
        EXPECT_EQ(r.value[3], c.expected) << c.resolv;
    }
}

// The real reading inside the test LAN: the PC is 192.0.2.1/24 on v0, whose
// default route goes straight onto the link.
TEST(HostTestLan, ReadsThePcsOwnSettings) {
    if (!std::getenv("IPB_TESTLAN")) // set by tools/testlan/run
        GTEST_SKIP() << "runs only inside the test LAN";
    const CHostNetworkInfo info;
    std::string ip, mask, gateway, dns;
    EXPECT_TRUE(info.GetIPAddress(ip));
    EXPECT_TRUE(info.GetSubnetMask(mask));
    EXPECT_TRUE(info.GetDefaultGateway(gateway));
    EXPECT_TRUE(info.GetNameServer(dns));
    EXPECT_EQ(ip, "192.0.2.1");
    EXPECT_EQ(mask, "255.255.255.0");
    EXPECT_EQ(gateway, "");
    EXPECT_FALSE(info.UsesWin9xLayout());
    EXPECT_TRUE(IsOnHostSubnet("192.0.2.77"));
    EXPECT_FALSE(IsOnHostSubnet("198.51.100.7"));
}

// The two-interface test LAN: v0 192.0.2.1/24 holds the default route, w0
// 198.51.100.1/24 none. A device seen on w0 is judged by w0's settings.
TEST(HostTwoInterfaceLan, ADeviceSeenOnTheOtherInterfaceGetsThatInterfacesSettings) {
    if (!std::getenv("IPB_TESTLAN_BEHIND_W0")) // set by tools/testlan/run --two-interfaces
        GTEST_SKIP() << "runs only inside the two-interface test LAN";
    DEVICE_RECORD device;
    device.ipAddress = MakeNetworkAddress(198, 51, 100, 60);
    device.receivedOn = {"w0", 0, MakeNetworkAddress(198, 51, 100, 1), 0};
    const CHostNetworkInfo seen(device.receivedOn);
    std::string ip, mask, gateway = "kept", dns;
    EXPECT_TRUE(seen.GetIPAddress(ip));
    EXPECT_TRUE(seen.GetSubnetMask(mask));
    EXPECT_TRUE(seen.GetDefaultGateway(gateway));
    EXPECT_TRUE(seen.GetNameServer(dns));
    EXPECT_EQ(ip, "198.51.100.1");
    EXPECT_EQ(mask, "255.255.255.0");
    EXPECT_EQ(gateway, ""); // the default route leaves by v0
    EXPECT_TRUE(IsOnHostSubnet(device));
    EXPECT_FALSE(IsOnHostSubnet("198.51.100.60")); // by the default route's interface

    // Seen on v0, or not seen at all (a typed address): the default route's.
    for (const HOST_INTERFACE& iface : {HOST_INTERFACE{"v0", 0, 0, 0}, HOST_INTERFACE{}}) {
        std::string other;
        CHostNetworkInfo(iface).GetIPAddress(other);
        EXPECT_EQ(other, "192.0.2.1") << iface.strName;
        device.receivedOn = iface;
        EXPECT_FALSE(IsOnHostSubnet(device)) << iface.strName;
    }
}

} // namespace
