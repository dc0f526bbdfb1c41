// The rules of what may be sent to a device, on their own: the shared table of
// addresses, the holders of addresses, values for the file, whose answer a
// set-address confirmation is, the password kept, a body that is a
// configuration.
#include "SendRuleCases.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "discovery/DeviceFormats.h"

#include <gtest/gtest.h>

namespace {

// Empty text skips the parse and gives 0, which is how the table's "" for no gateway becomes a
// value. Text that does not parse is reported with its own words, but the test runs on with
// whatever was left in a.
uint32_t Ip(const char* text) {
    uint32_t a = 0;
    EXPECT_TRUE(*text == 0 || ParseIpAddress(text, a)) << text;
    return a;
}

// The MAC ends in last and is otherwise fixed, so Device(2, ...) is expected below as
// "02:00:00:00:00:02".
DEVICE_RECORD Device(uint8_t last, const char* ip) {
    DEVICE_RECORD r;
    r.physicalAddress = {0x02, 0, 0, 0, 0, last};
    r.ipAddress = Ip(ip);
    r.netMask = Ip("255.255.255.0");
    return r;
}

// Takes the sentence from the language table under the same key, so a comparison with it checks
// the key and the order of the values, not the wording itself.
std::string Words(const char* key, const std::vector<std::string>& values) {
    CLanguage language;
    return FormatTextTemplate(language.GetString(key), values);
}

TEST(SendRules, AddressMaskAndGatewayFollowTheSharedTable) {
    for (const SEND_RULE_CASE& c : SendRuleCases()) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        const SEND_REFUSAL r = CheckDeviceNetwork(Ip(c.address), Ip(c.mask), Ip(c.gateway));
        // Fatal on purpose of the lines after it: they need a key on both sides, so a row that is
        // refused or allowed against its entry ends the whole table here.
        ASSERT_EQ(r.IsRefused(), c.key != nullptr);
        if (!c.key)
            continue;
        EXPECT_STREQ(r.pszKey, c.key);
        EXPECT_EQ(r.values, c.values);
        // Rows that stop before the last member have it zero-initialised, so for them the expected
        // field is the SendField whose value is 0.
        EXPECT_EQ(r.nField, c.field);
        EXPECT_EQ(GetRefusalText(r), Words(c.key, c.values));
    }
}

TEST(SendRules, AnAddressHeldByThePcOrAnotherDeviceIsRefusedNamingIt) {
    ADDRESS_HOLDERS holders;
    holders.pcAddresses = {Ip("192.0.2.1")};
    holders.devices = {Device(1, "192.0.2.21"), Device(2, "192.0.2.22")};
    // A separate record with the MAC and address of the first holder: the check has to know a
    // device by its contents, not by which object it is given.
    const DEVICE_RECORD self = Device(1, "192.0.2.21");
    EXPECT_FALSE(CheckAddressFree(Ip("192.0.2.21"), self, holders).IsRefused()); // its own
    EXPECT_FALSE(CheckAddressFree(Ip("192.0.2.60"), self, holders).IsRefused());
    SEND_REFUSAL r = CheckAddressFree(Ip("192.0.2.22"), self, holders);
    EXPECT_STREQ(r.pszKey, IDS_WIZ6_MSG_INDIRIZZO_IN_USO);
    EXPECT_EQ(r.values, (std::vector<std::string>{"192.0.2.22", "02:00:00:00:00:02"}));
    r = CheckAddressFree(Ip("192.0.2.1"), self, holders);
    EXPECT_STREQ(r.pszKey, IDS_WIZ6_MSG_INDIRIZZO_DEL_PC);
    EXPECT_EQ(r.values, (std::vector<std::string>{"192.0.2.1"}));
}

TEST(SendRules, OneMacTwiceAndOneAddressTwiceAreNoOneDevice) {
    DEVICE_RECORD twin = Device(3, "192.0.2.23");
    EXPECT_FALSE(CheckOneDevicePerMac(twin).IsRefused());
    // One record carries both addresses of the doubled MAC; the refusal names the MAC, then
    // ipAddress, then twinAddress.
    twin.twinAddress = Ip("192.0.2.24");
    SEND_REFUSAL r = CheckOneDevicePerMac(twin);
    EXPECT_STREQ(r.pszKey, IDS_INVIO_MSG_MAC_DOPPIO);
    EXPECT_EQ(r.values,
              (std::vector<std::string>{"02:00:00:00:00:03", "192.0.2.23", "192.0.2.24"}));

    // Two pairs: the first shares a real address and must be refused with both MACs, the second
    // shares only 0.0.0.0.
    const std::vector<DEVICE_RECORD> scanned = {Device(1, "192.0.2.21"), Device(2, "192.0.2.21"),
                                                Device(4, "0.0.0.0"), Device(5, "0.0.0.0")};
    r = CheckOneDevicePerAddress(scanned[0], scanned);
    EXPECT_STREQ(r.pszKey, IDS_INVIO_MSG_INDIRIZZO_CONDIVISO);
    EXPECT_EQ(r.values,
              (std::vector<std::string>{"192.0.2.21", "02:00:00:00:00:01", "02:00:00:00:00:02"}));
    // Devices without an address share none.
    EXPECT_FALSE(CheckOneDevicePerAddress(scanned[2], scanned).IsRefused());
}

TEST(SendRules, AValueForTheFileHasNoControlCharacterNoApostropheAndItsBound) {
    // For a control character the values are its code and its position counted from 1: the NUL of
    // "Ha\0ll" is at index 2 and is told as "3". Only the first one is named, so "a\r\nb" gives
    // the CR at 2. A tab passes.
    struct CASE {
        std::string value;
        const char* key;
        std::vector<std::string> values;
    } cases[] = {
        {"Hall 2\twest", nullptr, {}},
        {std::string("Ha\0ll", 5), IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x00", "3"}},
        {"a\r\nb", IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x0D", "2"}},
        {"bell\a", IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x07", "5"}},
        {"del\x7F", IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {"\\x7F", "4"}},
        {"it's", IDS_INVIO_MSG_APOSTROFO, {}},
        {std::string(13, 'x'), IDS_INVIO_MSG_TROPPO_LUNGO, {"12"}},
        {std::string(12, 'x'), nullptr, {}},
        {"Caf\xC3\xA9", nullptr, {}}, // UTF-8 is text
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.value);
        // With a bound of 12, twelve characters pass and thirteen are refused, and the refusal
        // carries the bound "12", not the length found.
        const SEND_REFUSAL r = CheckFileValue(c.value, 12);
        ASSERT_EQ(r.IsRefused(), c.key != nullptr);
        if (c.key) {
            EXPECT_STREQ(r.pszKey, c.key);
            EXPECT_EQ(r.values, c.values);
        }
    }
    const SEND_REFUSAL r = CheckLinesFound({"|mngt|location", "|mngt|contact"});
    // Several missing lines become one value, joined with a comma and a space.
    EXPECT_EQ(GetRefusalText(r),
              Words(IDS_INVIO_MSG_RIGA_MANCANTE, {"|mngt|location, |mngt|contact"}));
    EXPECT_FALSE(CheckLinesFound({}).IsRefused());
}

TEST(SendRules, ASetAddressConfirmationCountsOnlyFromTheDevice) {
    DEVICE_RECORD fresh = Device(1, "0.0.0.0");
    fresh.answeredFrom = Ip("192.0.2.1"); // a device without an address answers from the PC's
    const uint32_t target = Ip("192.0.2.60");
    EXPECT_TRUE(IsAddressConfirmation(fresh, target, Ip("192.0.2.1")));
    EXPECT_TRUE(IsAddressConfirmation(fresh, target, target));
    // Neither where the device answered from nor the target, so it is some other host; 0 below is
    // no sender at all and does not count either.
    EXPECT_FALSE(IsAddressConfirmation(fresh, target, Ip("192.0.2.66")));
    EXPECT_FALSE(IsAddressConfirmation(fresh, target, 0));

    DEVICE_RECORD seen = Device(1, "192.0.2.60");
    EXPECT_FALSE(CheckSeenAtNewAddress(&seen, target).IsRefused());
    // Null stands for a device that was not seen again. It gives the same refusal as one seen
    // without an address, and the value is the wanted address, not the current one.
    SEND_REFUSAL r = CheckSeenAtNewAddress(nullptr, target);
    EXPECT_STREQ(r.pszKey, IDS_INVIO_MSG_INDIRIZZO_NON_PRESO);
    EXPECT_EQ(r.values, (std::vector<std::string>{"192.0.2.60"}));
    seen.ipAddress = 0; // still without one
    EXPECT_STREQ(CheckSeenAtNewAddress(&seen, target).pszKey, IDS_INVIO_MSG_INDIRIZZO_NON_PRESO);
}

TEST(SendRules, TheDeviceKeepsThePasswordItWasReachedWithUnlessANewOneIsSet) {
    const std::string factory = GetFactoryPassword();
    // With an empty factory password the case below that expects an empty result would hold
    // without proving anything.
    ASSERT_FALSE(factory.empty());
    EXPECT_EQ(GetPasswordToKeep("Own-pw1", "", std::nullopt), "Own-pw1");
    EXPECT_EQ(GetPasswordToKeep("Own-pw1", "served", std::nullopt), "Own-pw1");
    EXPECT_EQ(GetPasswordToKeep("Own-pw1", "", std::string("New-pw2")), "New-pw2");
    EXPECT_EQ(GetPasswordToKeep(factory, "", std::nullopt), ""); // none stays none
    // Reached with the factory password, the second argument decides: empty gives an empty result,
    // "old" gives the factory password.
    EXPECT_EQ(GetPasswordToKeep(factory, "old", std::nullopt), factory);
}

TEST(SendRules, OnlyABodyThatBeginsAsAConfigurationIsOne) {
    EXPECT_TRUE(IsConfigurationBody("VERSION 1\r\n"));
    EXPECT_FALSE(IsConfigurationBody(""));
    EXPECT_FALSE(IsConfigurationBody("<html>VERSION 1"));
    // The blank after the word belongs to the start that is required. The looser
    // CanBeConfigurationStart accepts what may still grow into it, "VERS" and even nothing, but
    // not "<ht", which no further bytes can mend.
    EXPECT_FALSE(IsConfigurationBody("VERSION"));
    EXPECT_TRUE(CanBeConfigurationStart("VERS"));
    EXPECT_TRUE(CanBeConfigurationStart(""));
    EXPECT_FALSE(CanBeConfigurationStart("<ht"));
}

} // namespace
