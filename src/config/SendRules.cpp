/*
 * Decides whether settings may be sent to a device and which answers count as confirmation. The
 * Check functions return an empty SEND_REFUSAL when a value passes, otherwise a message key, the
 * values for its text and the field at fault; GetRefusalText turns that into words. Addresses
 * travel in network order: equality is tested on them as they are, while mask arithmetic converts
 * to host order first. The checks hold no state and stop at the first rule broken, so their order
 * decides which message appears.
 */
#include "config/SendRules.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/TextTemplate.h"
#include "discovery/DeviceFormats.h"
#include "discovery/HostInterfaces.h"
#include "resources/LanguageKeys.h"

#include <cstdio>

namespace {

SEND_REFUSAL Refuse(const char* key, std::vector<std::string> values,
                    SendField field = SEND_FIELD_ADDRESS) {
    return {key, std::move(values), field};
}

std::string Dotted(uint32_t networkOrder) {
    return FormatIpAddress(networkOrder);
}

std::string MacOf(const DEVICE_RECORD& record) {
    return FormatPhysicalAddress(record);
}

} // namespace

std::string GetRefusalText(const SEND_REFUSAL& refusal) {
    if (!refusal.IsRefused())
        return {};
    CLanguage language;
    language.m_bFatalIfMissing = false;
    const std::string text = language.GetString(refusal.pszKey);
    if (!text.empty())
        return FormatTextTemplate(text, refusal.values);
    // Without a template the key and its values, joined by spaces, still show which rule refused.
    std::string fallback = refusal.pszKey;
    for (const auto& v : refusal.values)
        fallback += " " + v;
    return fallback;
}

SEND_REFUSAL CheckDeviceMask(uint32_t mask) {
    const uint32_t hosts = ~NetworkToHostAddress(mask);
    if ((hosts & (hosts + 1)) == 0 && hosts >= 3 && mask != 0)
        return {};
    return Refuse(IDS_WIZ6_MSG_MASCHERA_NON_VALIDA, {Dotted(mask)}, SEND_FIELD_MASK);
}

SEND_REFUSAL CheckDeviceAddress(uint32_t address) {
    // The top octet in host order; 127 is loopback, and 224 upwards covers multicast, reserved and
    // broadcast addresses.
    const uint32_t first = NetworkToHostAddress(address) >> 24;
    if (first == 0 || first == 127 || first >= 224)
        return Refuse(IDS_WIZ6_MSG_INDIRIZZO_RISERVATO, {Dotted(address)});
    return {};
}

// The mask is checked first because the host-part tests below rely on its being contiguous.
SEND_REFUSAL CheckDeviceNetwork(uint32_t address, uint32_t mask, uint32_t gateway) {
    if (SEND_REFUSAL r = CheckDeviceMask(mask); r.IsRefused())
        return r;
    if (SEND_REFUSAL r = CheckDeviceAddress(address); r.IsRefused())
        return r;
    const uint32_t a = NetworkToHostAddress(address);
    const uint32_t m = NetworkToHostAddress(mask);
    if ((a & ~m) == 0)
        return Refuse(IDS_WIZ6_MSG_INDIRIZZO_DI_RETE, {Dotted(address), Dotted(mask)});
    if ((a & ~m) == ~m)
        return Refuse(IDS_WIZ6_MSG_INDIRIZZO_BROADCAST, {Dotted(address), Dotted(mask)});
    // No gateway is no default route; one the device cannot reach, or the
    // device itself, is a default route that leads nowhere.
    if (gateway == 0)
        return {};
    const uint32_t g = NetworkToHostAddress(gateway);
    // Tested before the network comparison, which the device's own address would pass.
    if (g == a)
        return Refuse(IDS_WIZ6_MSG_GATEWAY_UGUALE_INDIRIZZO, {Dotted(gateway)}, SEND_FIELD_GATEWAY);
    if ((g & m) != (a & m))
        return Refuse(IDS_WIZ6_MSG_GATEWAY_FUORI_RETE,
                      {Dotted(gateway), Dotted(address), Dotted(mask)}, SEND_FIELD_GATEWAY);
    return {};
}

std::vector<uint32_t> GetPcAddresses() {
    std::vector<uint32_t> addresses;
    for (const HOST_IPV4_ADDRESS& a : ListHostIPv4Addresses())
        if (!a.bLoopback && a.iface.ipAddress != 0)
            addresses.push_back(a.iface.ipAddress);
    return addresses;
}

// A record with the same physical address is the device itself, so keeping its present address is
// no conflict.
SEND_REFUSAL CheckAddressFree(uint32_t address, const DEVICE_RECORD& device,
                              const ADDRESS_HOLDERS& holders) {
    for (uint32_t pc : holders.pcAddresses)
        if (pc == address)
            return Refuse(IDS_WIZ6_MSG_INDIRIZZO_DEL_PC, {Dotted(address)});
    // Two devices at one address: the transfers would reach the other one.
    for (const DEVICE_RECORD& other : holders.devices)
        if (other.ipAddress == address && other.physicalAddress != device.physicalAddress)
            return Refuse(IDS_WIZ6_MSG_INDIRIZZO_IN_USO, {Dotted(address), MacOf(other)});
    return {};
}

SEND_REFUSAL CheckOneDevicePerMac(const DEVICE_RECORD& device) {
    if (device.twinAddress == 0)
        return {};
    // A record without an address is shown by where its answer came from.
    const uint32_t here = device.ipAddress ? device.ipAddress : device.answeredFrom;
    return Refuse(IDS_INVIO_MSG_MAC_DOPPIO,
                  {MacOf(device), Dotted(here), Dotted(device.twinAddress)});
}

SEND_REFUSAL CheckOneDevicePerAddress(const DEVICE_RECORD& device,
                                      const std::vector<DEVICE_RECORD>& scanned) {
    // Zero means no address, so devices still without one do not clash.
    if (device.ipAddress == 0)
        return {};
    for (const DEVICE_RECORD& other : scanned)
        if (other.ipAddress == device.ipAddress && other.physicalAddress != device.physicalAddress)
            return Refuse(IDS_INVIO_MSG_INDIRIZZO_CONDIVISO,
                          {Dotted(device.ipAddress), MacOf(device), MacOf(other)});
    return {};
}

SEND_REFUSAL CheckFileValue(std::string_view value, std::size_t maxLength) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could be negative and pass for control characters.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char shown[8];
            std::snprintf(shown, sizeof shown, "\\x%02X", c);
            // The position counts from 1: a line feed after "ab" is reported as \x0A at 3.
            return Refuse(IDS_INVIO_MSG_CARATTERE_DI_CONTROLLO, {shown, std::to_string(i + 1)},
                          SEND_FIELD_VALUE);
        }
    }
    if (value.find('\'') != std::string_view::npos)
        return Refuse(IDS_INVIO_MSG_APOSTROFO, {}, SEND_FIELD_VALUE);
    // Counts bytes, not characters; exactly maxLength still passes.
    if (value.size() > maxLength)
        return Refuse(IDS_INVIO_MSG_TROPPO_LUNGO, {std::to_string(maxLength)}, SEND_FIELD_VALUE);
    return {};
}

SEND_REFUSAL CheckLinesFound(const std::vector<std::string>& missingKeys) {
    if (missingKeys.empty())
        return {};
    std::string keys;
    for (const auto& k : missingKeys)
        keys += (keys.empty() ? "" : ", ") + k;
    return Refuse(IDS_INVIO_MSG_RIGA_MANCANTE, {keys}, SEND_FIELD_VALUE);
}

// Either the old or the new address may answer; the zero test keeps an unknown sender from
// matching an empty answeredFrom.
bool IsAddressConfirmation(const DEVICE_RECORD& device, uint32_t newAddress, uint32_t sender) {
    return sender != 0 && (sender == device.answeredFrom || sender == newAddress);
}

SEND_REFUSAL CheckSeenAtNewAddress(const DEVICE_RECORD* seen, uint32_t newAddress) {
    if (seen && seen->ipAddress == newAddress && seen->twinAddress == 0)
        return {};
    // A twin is reported even when the address is right, since the answer may be the other
    // device's.
    if (seen && seen->twinAddress != 0)
        return CheckOneDevicePerMac(*seen);
    return Refuse(IDS_INVIO_MSG_INDIRIZZO_NON_PRESO, {Dotted(newAddress)});
}

std::string GetPasswordToKeep(const std::string& reachedWith, const std::string& fileValue,
                              const std::optional<std::string>& newPassword) {
    if (newPassword)
        return *newPassword;
    // An empty file value stays empty when the factory password worked, instead of being written
    // out.
    if (fileValue.empty() && reachedWith == GetFactoryPassword())
        return fileValue;
    return reachedWith;
}

// Accepts a partial start, even an empty one, so a download can be refused at its first wrong
// byte.
bool CanBeConfigurationStart(std::string_view head) {
    const std::size_t n = std::min(head.size(), CONFIGURATION_BODY_START.size());
    return head.substr(0, n) == CONFIGURATION_BODY_START.substr(0, n);
}

// Needs the whole start: a shorter body compares unequal.
bool IsConfigurationBody(std::string_view body) {
    return body.substr(0, CONFIGURATION_BODY_START.size()) == CONFIGURATION_BODY_START;
}
