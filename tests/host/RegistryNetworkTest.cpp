/*
 * Checks which registry key and value each of the PC's network settings is read from, using a
 * registry held in memory. The fixture's helpers fill in keys, then ReadAll fetches address, mask,
 * gateway and DNS server through CHostNetworkInfo and checks after each that no key was left open.
 * The system version set in the registry selects the layout: network cards that name interface
 * keys for NT, numbered transports and the MSTCP key for Windows 9x. A test that swaps in a new
 * registry must also build a new reader, since m_info was made on the first one.
 */
#include "host/AddressProposal.h"
#include "host/HostNetworkInfo.h"
#include "host/MemoryRegistry.h"
#include "host/RegistryNetworkSource.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// CARDS, INTERFACES and NETTRANS end in a backslash because a card number, service name or
// transport number is appended to them; MSTCP is a complete key path.
const std::string CARDS = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\";
const std::string INTERFACES =
    "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
const std::string NETTRANS = "System\\CurrentControlSet\\Services\\Class\\NetTrans\\";
const std::string MSTCP = "SYSTEM\\CurrentControlSet\\Services\\VxD\\MSTCP";

// The two arrays run in parallel. A true ok with an empty value is a valid outcome: the adapter
// was found but has no such setting.
struct READINGS {
    bool ok[4];
    std::string value[4]; // address, mask, gateway, DNS server
};

class RegistryNetworkTest : public ::testing::Test {
protected:
    // Must stay declared before m_info: members are initialised in order of declaration, and
    // m_info's source is built from this pointer.
    std::shared_ptr<CMemoryRegistry> m_pRegistry = std::make_shared<CMemoryRegistry>();
    CHostNetworkInfo m_info{std::make_shared<CRegistryNetworkSource>(m_pRegistry)};

    // A network card n bound to the interface key of service.
    void AddCard(int n, const std::string& service) {
        // The card holds nothing but the service name. Its settings are stored separately under
        // INTERFACES, so a card whose interface key was never made is passed over.
        m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, CARDS + std::to_string(n), "ServiceName",
                               service);
    }
    void SetInterface(const std::string& service, const std::string& name,
                      const std::string& value) {
        m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, INTERFACES + service, name, value);
    }
    void SetInterfaceMulti(const std::string& service, const std::string& name,
                           const std::vector<std::string>& values) {
        m_pRegistry->SetMultiString(REGROOT_LOCAL_MACHINE, INTERFACES + service, name, values);
    }
    void SetTransport(const char* key, const std::string& name, const std::string& value) {
        m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, NETTRANS + key, name, value);
    }
    // A new CMemoryRegistry is read in the NT layout, so the NT tests set no version, and a test
    // that replaces the registry has to call this again.
    void UseWin9x() { m_pRegistry->SetVersion(OS_PLATFORM_WIN9X, 4, 10); }

    // Each reader into an empty text, as every caller does; every key closed after each.
    READINGS ReadAll() {
        READINGS r{};
        r.ok[0] = m_info.GetIPAddress(r.value[0]);
        EXPECT_EQ(m_pRegistry->OpenKeyCount(), 0u);
        r.ok[1] = m_info.GetSubnetMask(r.value[1]);
        EXPECT_EQ(m_pRegistry->OpenKeyCount(), 0u);
        r.ok[2] = m_info.GetDefaultGateway(r.value[2]);
        EXPECT_EQ(m_pRegistry->OpenKeyCount(), 0u);
        r.ok[3] = m_info.GetNameServer(r.value[3]);
        EXPECT_EQ(m_pRegistry->OpenKeyCount(), 0u);
        return r;
    }
};

TEST_F(RegistryNetworkTest, NtFirstAdapterWhoseKeysBothOpenWins) {
    // No interface key is made for this card, so the search moves on to card 2. Card 3 has an
    // address of its own to show that the search ends at the first card that works.
    AddCard(1, "{MISSING-INTERFACE}");
    AddCard(2, "{B}");
    SetInterfaceMulti("{B}", "IPAddress", {"192.168.1.10", "192.168.1.11"});
    SetInterfaceMulti("{B}", "SubnetMask", {"255.255.255.0", "255.255.0.0"});
    SetInterfaceMulti("{B}", "DefaultGateway", {"192.168.1.1"});
    SetInterface("{B}", "NameServer", "192.168.1.2 192.168.1.3");
    AddCard(3, "{C}");
    SetInterface("{C}", "IPAddress", "10.9.9.9");

    const READINGS r = ReadAll();
    for (bool ok : r.ok)
        EXPECT_TRUE(ok);
    EXPECT_EQ(r.value[0], "192.168.1.10"); // a multi-string gives its first string
    EXPECT_EQ(r.value[1], "255.255.255.0");
    EXPECT_EQ(r.value[2], "192.168.1.1");
    EXPECT_EQ(r.value[3], "192.168.1.2 192.168.1.3"); // a list is returned whole
}

TEST_F(RegistryNetworkTest, NtDhcpAddressReplacesOnlyTheAddress) {
    AddCard(1, "{DHCP}");
    SetInterfaceMulti("{DHCP}", "IPAddress", {"0.0.0.0"});
    SetInterface("{DHCP}", "DhcpIPAddress", "10.0.0.7");
    SetInterfaceMulti("{DHCP}", "SubnetMask", {"0.0.0.0"});
    SetInterface("{DHCP}", "DhcpSubnetMask", "255.0.0.0");
    // A later adapter is never looked at, though the first has no gateway.
    AddCard(2, "{STATIC}");
    SetInterface("{STATIC}", "DefaultGateway", "10.0.0.1");

    const READINGS r = ReadAll();
    EXPECT_EQ(r.value[0], "10.0.0.7");
    EXPECT_EQ(r.value[1], "0.0.0.0"); // no DHCP fallback for the mask
    // Success means that the adapter's key opened, not that the value exists, so a missing gateway
    // or DNS server is true with an empty text.
    EXPECT_TRUE(r.ok[2]);
    EXPECT_EQ(r.value[2], "");
    EXPECT_TRUE(r.ok[3]);
    EXPECT_EQ(r.value[3], "");
}

TEST_F(RegistryNetworkTest, NtZeroAddressWithoutDhcpValueIsEmpty) {
    AddCard(1, "{A}");
    SetInterfaceMulti("{A}", "IPAddress", {"0.0.0.0"});
    std::string ip;
    EXPECT_TRUE(m_info.GetIPAddress(ip));
    EXPECT_EQ(ip, "");
}

TEST_F(RegistryNetworkTest, NtWithoutAnyCardLeavesTheTextsAlone) {
    SetInterface("{ORPHAN}", "IPAddress", "192.168.1.10"); // no card points at it
    AddCard(101, "{ORPHAN}");                              // beyond the cards visited
    const READINGS r = ReadAll();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(r.ok[i]);
        EXPECT_EQ(r.value[i], "");
    }
    // ReadAll starts from empty texts, so it cannot tell an untouched text from a cleared one; a
    // text with contents can.
    std::string untouched = "kept";
    EXPECT_FALSE(m_info.GetIPAddress(untouched));
    EXPECT_EQ(untouched, "kept");

    // Cards 1 to 100, in order, under HKEY_LOCAL_MACHINE with read access.
    m_pRegistry->ClearLog();
    m_info.GetSubnetMask(untouched);
    const auto& log = m_pRegistry->OpenAttempts();
    // Failed attempts are logged too. None of the 100 card keys exists, so no interface key is
    // tried in between and the log holds card paths only.
    ASSERT_EQ(log.size(), 100u);
    EXPECT_EQ(log.front().strPath, CARDS + "1");
    EXPECT_EQ(log.back().strPath, CARDS + "100");
    for (const auto& a : log) {
        EXPECT_EQ(a.nRoot, REGROOT_LOCAL_MACHINE);
        EXPECT_EQ(a.nAccess, REGACCESS_READ);
    }
}

TEST_F(RegistryNetworkTest, NtValueThatDoesNotFitIsMissing) {
    // 1998 characters and the zero fit the 1999 bytes given to the registry; 1999 do not.
    AddCard(1, "{A}");
    SetInterface("{A}", "NameServer", std::string(1998, '1'));
    SetInterface("{A}", "DefaultGateway", std::string(1999, '1'));
    const READINGS r = ReadAll();
    EXPECT_EQ(r.value[3].size(), 1998u);
    // A value that is too long is not cut short: it reads like a missing one, true with an empty
    // text.
    EXPECT_TRUE(r.ok[2]);
    EXPECT_EQ(r.value[2], "");
}

TEST_F(RegistryNetworkTest, NtServiceNameThatDoesNotFitIsAnEmptyName) {
    // 598 characters and the zero fit the 599 bytes given for the name.
    const std::string fits(598, 'S');
    AddCard(1, fits);
    SetInterface(fits, "IPAddress", "10.2.2.2");
    std::string ip;
    EXPECT_TRUE(m_info.GetIPAddress(ip));
    EXPECT_EQ(ip, "10.2.2.2");

    // One character more reads as "": the card then opens the Interfaces key
    // itself, which holds no address, and still wins over card 2.
    m_pRegistry = std::make_shared<CMemoryRegistry>();
    // m_info still reads the registry made for the first half of the test, so the new one needs
    // its own reader.
    CHostNetworkInfo info(std::make_shared<CRegistryNetworkSource>(m_pRegistry));
    const std::string tooLong(599, 'L');
    AddCard(1, tooLong);
    SetInterface(tooLong, "IPAddress", "10.1.1.1");
    AddCard(2, fits);
    SetInterface(fits, "IPAddress", "10.2.2.2");
    ip.clear();
    EXPECT_TRUE(info.GetIPAddress(ip));
    EXPECT_EQ(ip, "");
    // Card 1 wins with its empty name, so the last key opened is its interface key, which is
    // INTERFACES with nothing appended.
    std::string opened = m_pRegistry->OpenAttempts().back().strPath, expected = INTERFACES;
    for (std::string* text : {&opened, &expected})
        for (char& c : *text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(opened, expected); // the registry compares without regard to case
}

TEST_F(RegistryNetworkTest, Win9xFirstTransportValueOtherThanZeroWins) {
    UseWin9x();
    SetTransport("0000", "IPAddress", "10.10.10.10"); // "0000" is never visited
    SetTransport("0001", "IPAddress", "0.0.0.0");
    SetTransport("0001", "IPMask", "0.0.0.0");
    SetTransport("0002", "IPAddress", "192.168.0.5");
    SetTransport("0002", "IPMask", "255.255.255.0");
    // Each setting is searched for on its own, so one set of readings can mix transports: address
    // and mask come from "0002", while the gateway search passes it, as it has none, and stops
    // here.
    SetTransport("0003", "IPAddress", "172.16.0.1");
    SetTransport("0003", "DefaultGateway", "172.16.0.254");

    const READINGS r = ReadAll();
    for (bool ok : r.ok)
        EXPECT_TRUE(ok);
    EXPECT_EQ(r.value[0], "192.168.0.5");
    EXPECT_EQ(r.value[1], "255.255.255.0");
    EXPECT_EQ(r.value[2], "172.16.0.254"); // the first transport with a gateway
    EXPECT_EQ(r.value[3], "0.0.0.0");      // no MSTCP key
}

TEST_F(RegistryNetworkTest, Win9xEmptyValueEndsTheSearch) {
    UseWin9x();
    SetTransport("0001", "IPAddress", "");
    SetTransport("0002", "IPAddress", "192.168.0.5");
    std::string ip;
    EXPECT_TRUE(m_info.GetIPAddress(ip));
    EXPECT_EQ(ip, "");
}

TEST_F(RegistryNetworkTest, Win9xWithoutTransportsGivesZeroAddress) {
    UseWin9x();
    m_pRegistry->ClearLog();
    const READINGS r = ReadAll();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(r.ok[i]);
        EXPECT_EQ(r.value[i], "0.0.0.0");
    }
    // Three readers of the transports "0001" to "0100" and one open of MSTCP.
    const auto& log = m_pRegistry->OpenAttempts();
    // In ReadAll's order the address search fills entries 0 to 99, the mask 100 to 199 and the
    // gateway 200 to 299; the MSTCP key is entry 300. The assertion ends the test before a shorter
    // log could be indexed.
    ASSERT_EQ(log.size(), 301u);
    EXPECT_EQ(log[0].strPath, NETTRANS + "0001");
    EXPECT_EQ(log[99].strPath, NETTRANS + "0100");
}

TEST_F(RegistryNetworkTest, Win9xNameServerNeedsEnableDnsExactlyOne) {
    UseWin9x();
    // A null pointer means the value is not written at all. "01" is refused because EnableDNS is
    // compared as text, not as a number.
    struct {
        const char* enable;
        const char* server;
        const char* expected;
    } const cases[] = {
        {"1", "192.168.0.1", "192.168.0.1"}, {"0", "192.168.0.1", "0.0.0.0"},
        {"01", "192.168.0.1", "0.0.0.0"},    {"1", "0.0.0.0", "0.0.0.0"},
        {nullptr, "192.168.0.1", "0.0.0.0"}, {"1", nullptr, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        // A fresh registry for each case keeps a value written by an earlier case from standing in
        // for one that this case leaves out.
        m_pRegistry = std::make_shared<CMemoryRegistry>();
        UseWin9x();
        m_pRegistry->CreateKey(REGROOT_LOCAL_MACHINE, MSTCP);
        if (c.enable)
            m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, MSTCP, "EnableDNS", c.enable);
        if (c.server)
            m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, MSTCP, "NameServer", c.server);
        CHostNetworkInfo info(std::make_shared<CRegistryNetworkSource>(m_pRegistry));
        std::string dns;
        EXPECT_TRUE(info.GetNameServer(dns));
        EXPECT_EQ(dns, c.expected)
            << (c.enable ? c.enable : "(none)") << " / " << (c.server ? c.server : "(none)");
        EXPECT_EQ(m_pRegistry->OpenKeyCount(), 0u);
    }
}

TEST_F(RegistryNetworkTest, NumericValueIsNotAText) {
    UseWin9x();
    // These are the four bytes of the number 1, lowest first. The length has to be given, or the
    // string would end at the first zero byte. DNS stays off because of the value's type, although
    // the number itself is 1.
    m_pRegistry->SetValue(REGROOT_LOCAL_MACHINE, MSTCP, "EnableDNS", REGTYPE_DWORD,
                          std::string("\x01\0\0\0", 4));
    m_pRegistry->SetString(REGROOT_LOCAL_MACHINE, MSTCP, "NameServer", "192.168.0.1");
    std::string dns;
    m_info.GetNameServer(dns);
    EXPECT_EQ(dns, "0.0.0.0");
}

TEST_F(RegistryNetworkTest, LayoutFollowsTheSystemVersion) {
    // The 9x layout needs the 9x platform and a version above 4.0, with major and minor compared
    // together: 5.0 qualifies despite its minor 0, and 3.95 does not despite its minor 95.
    struct {
        unsigned long platform, major, minor;
        bool win9x;
    } const cases[] = {
        {OS_PLATFORM_WIN9X, 4, 0, false}, // Windows 95 reads the NT layout
        {OS_PLATFORM_WIN9X, 4, 10, true}, // 98
        {OS_PLATFORM_WIN9X, 4, 90, true}, // Me
        {OS_PLATFORM_WIN9X, 5, 0, true},
        {OS_PLATFORM_WIN9X, 3, 95, false},
        {OS_PLATFORM_NT, 4, 10, false},
        {OS_PLATFORM_NT, 10, 0, false},
        {0, 4, 10, false}, // Win32s
    };
    for (const auto& c : cases) {
        // The same m_info serves all cases, so the version must be asked for at each call and not
        // remembered from construction.
        m_pRegistry->SetVersion(c.platform, c.major, c.minor);
        EXPECT_EQ(m_info.UsesWin9xLayout(), c.win9x)
            << c.platform << " " << c.major << "." << c.minor;
    }
    m_pRegistry->SetVersionFails(true);
    EXPECT_FALSE(m_info.UsesWin9xLayout());
}

TEST_F(RegistryNetworkTest, Win95VersionFourZeroReadsTheNtLayout) {
    m_pRegistry->SetVersion(OS_PLATFORM_WIN9X, 4, 0);
    // Both layouts are given an address, so the result shows which one was read.
    SetTransport("0001", "IPAddress", "192.168.0.5");
    AddCard(1, "{A}");
    SetInterface("{A}", "IPAddress", "10.0.0.3");
    std::string ip;
    m_info.GetIPAddress(ip);
    EXPECT_EQ(ip, "10.0.0.3");
}

// On the interface where a device was seen, a registry without the PC's
// address (a fresh Windows installation) gives that interface's own address
// and mask, with which the device's address is judged; the gateway and DNS
// server stay the registry's. A registry that has an address is read as it is.
TEST_F(RegistryNetworkTest, InterfaceOfTheDeviceStandsInForAMissingAddress) {
    HOST_INTERFACE seenOn;
    seenOn.strName = "v0";
    seenOn.ipAddress = MakeNetworkAddress(192, 0, 2, 1);
    seenOn.netMask = MakeNetworkAddress(255, 255, 255, 0);
    const auto source = std::make_shared<CRegistryNetworkSource>(m_pRegistry);
    // Replaces the fixture's reader so that ReadAll goes through the one that knows the interface;
    // the registry behind it stays the same.
    m_info = CHostNetworkInfo(source, seenOn);
    READINGS r = ReadAll();
    EXPECT_TRUE(r.ok[0] && r.ok[1]);
    EXPECT_EQ(r.value[0], "192.0.2.1");
    EXPECT_EQ(r.value[1], "255.255.255.0");
    // No card exists yet, so these two fail as in the plain NT case: the interface supplies an
    // address and a mask only.
    EXPECT_FALSE(r.ok[2] || r.ok[3]);
    EXPECT_TRUE(IsOnHostSubnet("192.0.2.30", r.value[0]));

    AddCard(1, "{A}");
    // The adapter is now found, but its address reads as empty, and that too brings in the
    // interface's address. The zero mask gives way with it, while the gateway is taken from the
    // registry.
    SetInterfaceMulti("{A}", "IPAddress", {"0.0.0.0"}); // no address, no DHCP one
    SetInterfaceMulti("{A}", "SubnetMask", {"0.0.0.0"});
    SetInterfaceMulti("{A}", "DefaultGateway", {"192.0.2.254"});
    r = ReadAll();
    EXPECT_EQ(r.value[0], "192.0.2.1");
    EXPECT_EQ(r.value[1], "255.255.255.0");
    EXPECT_EQ(r.value[2], "192.0.2.254");

    // Once the registry has an address it wins, even on another network than the interface's
    // 192.0.2.1. The existing reader sees the change because each reading goes back to the
    // registry.
    SetInterfaceMulti("{A}", "IPAddress", {"10.1.2.3"});
    SetInterfaceMulti("{A}", "SubnetMask", {"255.0.0.0"});
    r = ReadAll();
    EXPECT_EQ(r.value[0], "10.1.2.3");
    EXPECT_EQ(r.value[1], "255.0.0.0");
}

} // namespace
