#pragma once
// What may be sent to a device, and to which: the one set of rules that the
// wizard, set-address, provision and backup all ask, so that a rule mended
// here holds on every path. A refusal names the language key of its words and
// the values they show; the wizard puts them in a message box, the console
// program prints them.
//
// Addresses are in network order, as DEVICE_RECORD keeps them.
#include "discovery/DeviceRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The field a refusal asks the user to correct.
enum SendField : int {
    SEND_FIELD_ADDRESS = 0,
    SEND_FIELD_MASK,
    SEND_FIELD_GATEWAY,
    SEND_FIELD_VALUE,
};

struct SEND_REFUSAL {
    const char* pszKey = nullptr;    // language key of the words; none: allowed
    std::vector<std::string> values; // what the words' "%s" show, in order
    SendField nField = SEND_FIELD_ADDRESS;

    bool IsRefused() const { return pszKey != nullptr; }
};

// The words of a refusal in the user's language ("" for none); without the
// language file, the key and its values.
std::string GetRefusalText(const SEND_REFUSAL& refusal);

// A mask of ones then zeros with room for a network, a broadcast and a
// device's address besides (/1 to /30).
SEND_REFUSAL CheckDeviceMask(uint32_t mask);
// 0.x.x.x, loopback, multicast and the reserved addresses up to
// 255.255.255.255 reach no device.
SEND_REFUSAL CheckDeviceAddress(uint32_t address);
// Address, mask and gateway together: each rule above, the network's own and
// its broadcast address, and a gateway (0: none) that lies outside
// address/mask or is the address itself.
SEND_REFUSAL CheckDeviceNetwork(uint32_t address, uint32_t mask, uint32_t gateway);

// Where the other holders of addresses are: the PC and the devices seen by the
// last scan, each at the address it keeps (a planned move already taken).
struct ADDRESS_HOLDERS {
    std::vector<uint32_t> pcAddresses;
    std::vector<DEVICE_RECORD> devices;
};
// The PC's own IPv4 addresses, loopback aside.
std::vector<uint32_t> GetPcAddresses();
// address for the device with mac: not the PC's, not another device's. The
// device's own entry (its MAC) is no conflict.
SEND_REFUSAL CheckAddressFree(uint32_t address, const DEVICE_RECORD& device,
                              const ADDRESS_HOLDERS& holders);
// A device that answered with another's MAC too: neither is one device.
SEND_REFUSAL CheckOneDevicePerMac(const DEVICE_RECORD& device);
// The devices of a scan other than device that answered at its address: a
// download from there may come from any of them.
SEND_REFUSAL CheckOneDevicePerAddress(const DEVICE_RECORD& device,
                                      const std::vector<DEVICE_RECORD>& scanned);

// Whether value can go into the file: no control character but tab (a NUL
// would end the file's text, a line break start a new line), no apostrophe
// (the file format has no escape for it), at most maxLength bytes.
SEND_REFUSAL CheckFileValue(std::string_view value, std::size_t maxLength);
// Planned values whose key has no line in the device's file (the result of
// ApplyWizardAnswers): nothing is sent to such a device.
SEND_REFUSAL CheckLinesFound(const std::vector<std::string>& missingKeys);

// Whose answer a set-address confirmation is: the device's only, from the
// address it answered discovery from or from the new address it took.
bool IsAddressConfirmation(const DEVICE_RECORD& device, uint32_t newAddress, uint32_t sender);
// After a set-address, before anything is uploaded: the device (its MAC) was
// seen by discovery at the new address. seen: its record in that sweep, none
// when it did not answer.
SEND_REFUSAL CheckSeenAtNewAddress(const DEVICE_RECORD* seen, uint32_t newAddress);

// The password the device's file is to hold: the new one when one is set,
// else the one it was reached with. A device reached with the factory
// password whose file holds none keeps none (both mean the same).
std::string GetPasswordToKeep(const std::string& reachedWith, const std::string& fileValue,
                              const std::optional<std::string>& newPassword);

// A configuration file begins with this; an HTML page or an empty body does
// not, and is never taken for one.
inline constexpr std::string_view CONFIGURATION_BODY_START = "VERSION ";
// body (or its first bytes, so far as they came) can be a configuration.
bool CanBeConfigurationStart(std::string_view head);
bool IsConfigurationBody(std::string_view body);
