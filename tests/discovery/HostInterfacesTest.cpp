// Which of the PC's interfaces a broadcast goes out on, and the line that
// tells a user whose scan found nothing where it looked.
#include "app/Language.h"
#include "discovery/DeviceProtocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Describes one address as the system would list it. The defaults stand for a usable entry (up,
// not loopback, able to broadcast), so a case spells out only what departs from that. The flags
// are positional: "tun0" has to pass up and loopback to reach broadcast.
HOST_IPV4_ADDRESS Address(const char* name, unsigned index, uint32_t ip, bool up = true,
                          bool loopback = false, bool broadcast = true) {
    HOST_IPV4_ADDRESS a;
    a.iface = {name, index, ip, MakeNetworkAddress(255, 255, 255, 0)};
    a.bUp = up;
    a.bLoopback = loopback;
    a.bBroadcast = broadcast;
    return a;
}

const uint32_t LAN = MakeNetworkAddress(192, 168, 1, 10);
const uint32_t CABLE = MakeNetworkAddress(10, 0, 0, 2);
const uint32_t LINK_LOCAL = MakeNetworkAddress(169, 254, 7, 1);

TEST(HostInterfaces, OnlyInterfacesThatAreUpNotLoopbackAndBroadcastOnceEach) {
    struct Case {
        const char* name;
        std::vector<HOST_IPV4_ADDRESS> all;
        std::vector<std::pair<const char*, uint32_t>> chosen; // name, address shown
    } cases[] = {
        {"one interface",
         {Address("lo", 1, MakeNetworkAddress(127, 0, 0, 1), true, true), Address("eth0", 2, LAN)},
         {{"eth0", LAN}}},
        {"two, in the system's order",
         {Address("wlan0", 3, LAN), Address("eth0", 2, CABLE)},
         {{"wlan0", LAN}, {"eth0", CABLE}}},
        {"down, loopback and point-to-point left out",
         {Address("eth1", 4, CABLE, false), Address("lo", 1, LAN, true, true),
          Address("tun0", 5, CABLE, true, false, false)},
         {}},
        {"second address of an interface is not a second interface",
         {Address("eth0", 2, LAN), Address("eth0", 2, CABLE)},
         {{"eth0", LAN}}},
        {"a routable address is shown before a link-local one",
         {Address("eth0", 2, LINK_LOCAL), Address("eth0", 2, CABLE)},
         {{"eth0", CABLE}}},
        {"only link-local", {Address("eth0", 2, LINK_LOCAL)}, {{"eth0", LINK_LOCAL}}},
        {"no address at all", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = SelectDiscoveryInterfaces(c.all);
        // The sizes must match before the loop below, which indexes the expected list by the
        // length of the actual one.
        ASSERT_EQ(chosen.size(), c.chosen.size());
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_EQ(chosen[i].strName, c.chosen[i].first);
            EXPECT_EQ(chosen[i].ipAddress, c.chosen[i].second);
            // Each input has a nonzero index, so a zero here would mean the selection lost it.
            EXPECT_NE(chosen[i].nIndex, 0u);
        }
    }
    EXPECT_TRUE(IsLinkLocalAddress(LINK_LOCAL));
    EXPECT_TRUE(IsLinkLocalAddress(MakeNetworkAddress(169, 254, 255, 255)));
    EXPECT_FALSE(IsLinkLocalAddress(MakeNetworkAddress(169, 253, 7, 1)));
    EXPECT_FALSE(IsLinkLocalAddress(MakeNetworkAddress(254, 169, 7, 1)));
}

// The program's language file, in its own language section or in English.
class NoDeviceReason : public testing::Test {
protected:
    // The temporary copy exists only if a test asked for English; an empty path means there is
    // nothing to delete.
    void TearDown() override {
        if (!m_strEnglish.empty())
            std::remove(m_strEnglish.c_str());
    }
    std::string Line(const std::vector<HOST_INTERFACE>& sentOn, bool english) {
        CLanguage language(english ? EnglishFile() : std::string(IPB_LANG_FILE));
        return FormatNoDeviceReason(sentOn, language);
    }
    // Makes the English copy on first use and returns the same path for the rest of the test.
    const std::string& EnglishFile() {
        if (m_strEnglish.empty()) {
            std::ifstream in(IPB_LANG_FILE, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string s = text.str();
            // Both strings are ten characters long, so the rest of the file stays as it was. If
            // the entry is not found, replace throws std::out_of_range and the test fails instead
            // of quietly running in Italian.
            s.replace(s.find("Lingua=ITA"), 10, "Lingua=ENG");
            const char* tmp = std::getenv("TMPDIR");
            char path[256];
            // The process id keeps test programs that run at the same time from sharing a file. An
            // empty TMPDIR counts as unset.
            std::snprintf(path, sizeof path, "%s/ipb-lang-%d.lang", tmp && *tmp ? tmp : "/tmp",
                          int(getpid()));
            // The unnamed stream is closed at the end of this statement, so the text is on disk
            // before CLanguage opens the file.
            std::ofstream(path, std::ios::binary) << s;
            m_strEnglish = path;
        }
        return m_strEnglish;
    }
    std::string m_strEnglish;
};

TEST_F(NoDeviceReason, NamesTheInterfacesOrSaysNoneWasUpOrWhichIsLinkLocalOnly) {
    const HOST_INTERFACE wlan{"wlan0", 3, LAN, MakeNetworkAddress(255, 255, 255, 0)};
    const HOST_INTERFACE eth{"eth0", 2, CABLE, MakeNetworkAddress(255, 0, 0, 0)};
    const HOST_INTERFACE bare{"eth1", 4, LINK_LOCAL, MakeNetworkAddress(255, 255, 0, 0)};
    struct Case {
        std::vector<HOST_INTERFACE> sentOn;
        const char* english;
        const char* italian;
    } cases[] = {
        {{wlan, eth},
         "The search request was sent on: wlan0 (192.168.1.10), eth0 (10.0.0.2).",
         "La richiesta di ricerca è stata inviata su: wlan0 (192.168.1.10), eth0 (10.0.0.2)."},
        {{},
         "No network interface of this computer is up with an IPv4 address.",
         "Nessuna interfaccia di rete di questo computer è attiva con un indirizzo IPv4."},
        // The link-local one is the likely culprit, whatever else was searched.
        {{wlan, bare},
         "Interface eth1 (169.254.7.1) has only a link-local address (169.254.x.x), which "
         "usually means a cable to a device with no DHCP server.",
         "L'interfaccia eth1 (169.254.7.1) ha solo un indirizzo link-local (169.254.x.x): di "
         "solito è collegata con un cavo a un dispositivo, senza un server DHCP."},
    };
    // Both languages must choose the same kind of line for the same interfaces.
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.sentOn, true), c.english);
        EXPECT_EQ(Line(c.sentOn, false), c.italian);
    }
    // An interface name is never read as a format.
    const HOST_INTERFACE odd{"%s%n", 9, LAN, 0};
    // Formatting the finished text a second time would make %s read an argument that was never
    // passed and %n write through one.
    EXPECT_EQ(Line({odd}, true), "The search request was sent on: %s%n (192.168.1.10).");
}

} // namespace
