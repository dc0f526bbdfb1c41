// ipbuffer-cli set-address: gives a device a new address by its MAC address.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "app/ErrorText.h"
#include "app/SecretHold.h"
#include "app/Settings.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"
#include "fleet/FleetScan.h"
#include "resources/LanguageKeys.h"

#include <map>

namespace {

// Gives one device, picked by its MAC address, a new IP address and net mask. The arguments fill
// an address request and are checked first, without the password; then the password is obtained
// and one sweep of the LAN shows who holds which address. The request goes out only if that sweep
// gives no ground for refusal, and the record found for the device helps decide which sender's
// answer confirms it. Mistakes in the arguments end as usage errors, later refusals with status 1.
// The password in the request is wiped on both paths that follow its reading.
constexpr const char* NAME = "set-address";

int RunSetAddress(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    bool passwordFromStdin = false;
    // Stays without a name unless --interface is given; the interface check further down is then
    // skipped.
    HOST_INTERFACE via;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--password-stdin") {
            passwordFromStdin = true;
        } else if (arg == "--interface") {
            // Tested before the index moves on, so that a trailing --interface does not read past
            // the end of args.
            if (i + 1 == args.size())
                return CliUsageError(NAME, CliText(IDS_CLI_SERVE_NOME, "%s needs a name", {arg}));
            via.strName = args[++i];
        } else if (CliIsOption(arg)) {
            return CliUnknownArgument(NAME, arg);
        } else {
            positional.push_back(arg);
        }
    }
    // From here on the indices 0, 1 and 2 (MAC, IP, mask) are valid.
    if (positional.size() != 3)
        return CliUsageError(NAME,
                             CliText(IDS_CLI_SERVE_MAC_IP_MASCHERA, "needs MAC, IP and MASK"));

    ADDRESS_REQUEST request;
    if (!ParsePhysicalAddress(positional[0], request.record.physicalAddress))
        return CliUsageError(
            NAME, CliText(IDS_CLI_NON_MAC, "'%s' is not a MAC address", {positional[0]}));
    // A group address names no one device: every device would read it as not its own.
    if (request.record.physicalAddress[0] & 0x01)
        return CliUsageError(NAME, CliText(IDS_CLI_MAC_DI_GRUPPO,
                                           "'%s' is a broadcast or multicast MAC address, not a "
                                           "device's",
                                           {positional[0]}));
    if (!ParseIpAddress(positional[1], request.record.ipAddress))
        return CliUsageError(
            NAME, CliText(IDS_CLI_NON_IPV4, "'%s' is not an IPv4 address", {positional[1]}));
    // All zeros and all ones read the same in either byte order, so the network-order value needs
    // no conversion here.
    if (request.record.ipAddress == 0 || request.record.ipAddress == 0xFFFFFFFFu)
        return CliUsageError(NAME, CliText(IDS_CLI_NON_INDIRIZZO_DISPOSITIVO,
                                           "'%s' cannot be a device's address", {positional[1]}));
    if (!ParseIpAddress(positional[2], request.record.netMask))
        return CliUsageError(
            NAME, CliText(IDS_CLI_NON_MASCHERA, "'%s' is not a net mask", {positional[2]}));
    // Ones from the left, then zeros only: 255.255.0.255 is no net mask.
    const uint32_t hostBits = ~NetworkToHostAddress(request.record.netMask);
    if (request.record.netMask == 0 || (hostBits & (hostBits + 1)) != 0)
        return CliUsageError(NAME, CliText(IDS_CLI_MASCHERA_NON_CONTIGUA,
                                           "'%s' is not a net mask (ones from the left, then "
                                           "zeros, at least one network bit)",
                                           {positional[2]}));
    // The request carries this fixed code, not the model code of the record that the sweep finds.
    request.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
    // A name that is not an interface the request can go out on would
    // silently widen it to every interface.
    if (via.IsKnown() &&
        !FindHostInterface(SelectDiscoveryInterfaces(ListHostIPv4Addresses()), via.strName))
        return CliUsageError(NAME, CliText(IDS_CLI_INTERFACCIA_NON_ATTIVA,
                                           "no interface '%s' is up with an IPv4 address and "
                                           "broadcast",
                                           {via.strName}));
    // The rules of the wizard's network page, in its words.
    if (const SEND_REFUSAL why =
            CheckDeviceNetwork(request.record.ipAddress, request.record.netMask, 0);
        why.IsRefused())
        return CliUsageError(NAME, GetRefusalText(why));
    // Must stand before the password is read. The request was declared earlier and so outlives
    // this object, which is why the returns below wipe the password themselves first.
    const CSecretHold noDumps; // while the password is held
    // Read only after the arguments have passed, so a mistyped command never prompts.
    // CliReadPasswordStdin ends the process itself when the input is empty; a blank line counts as
    // an empty password.
    request.password = passwordFromStdin ? CliReadPasswordStdin() : GetFactoryPassword();

    // One whole sweep first: whose the address is, and where the device
    // answers from, the only sender whose confirmation counts besides the
    // new address.
    std::map<std::string, DeviceRecordPtr> found;
    // Fills found with the records that the address checks and the confirmation rule below work
    // from.
    ScanFleet({}, 1, found, nullptr, true);
    DEVICE_RECORD device;
    // Set before the search results are looked at: if the device did not answer the sweep, the
    // record still names it by its MAC address and the checks can go on.
    device.physicalAddress = request.record.physicalAddress;
    ADDRESS_HOLDERS holders;
    holders.pcAddresses = GetPcAddresses();
    for (const auto& [mac, record] : found) {
        // Every record found is added, the target's own included; CheckAddressFree therefore also
        // gets the device itself to compare with.
        holders.devices.push_back(*record);
        if (record->physicalAddress == device.physicalAddress)
            device = *record;
    }
    // The MAC check comes first and its refusal stands: the address check runs only when it found
    // nothing, so one reason is reported.
    SEND_REFUSAL why = CheckOneDevicePerMac(device);
    if (!why.IsRefused())
        why = CheckAddressFree(request.record.ipAddress, device, holders);
    if (why.IsRefused()) {
        WipeSecret(request.password);
        // Status 1, not the usage status: the command line was well formed, and it is the state of
        // the LAN or of this PC that forbids the address.
        return CliFailure(1, GetRefusalText(why));
    }

    CDeviceProtocol protocol;
    const uint32_t target = request.record.ipAddress;
    // The callback judges each sender it is handed. The device record dates from before the
    // request, so it still holds the address the device answered the sweep from, while target is
    // the new one. Both are captured by reference and live until the call returns.
    const int rc = protocol.SetAddress(request, via, [&](uint32_t sender) {
        return IsAddressConfirmation(device, target, sender);
    });
    // Done before the result is looked at, so success and failure both pass through it.
    WipeSecret(request.password);
    return rc == 0 ? 0 : CliError(rc);
}

} // namespace

// Keep the exit statuses in this text in step with RunSetAddress: 2 comes from the returns before
// the password is read, 1 from a refusal after the sweep or a failed request.
IPB_CLI_COMMAND(set_address, NAME, "set-address MAC IP MASK [--password-stdin] [--interface NAME]",
                RunSetAddress, IDS_CLI_SINTASSI_SET_ADDRESS,
                {{IDS_CLI_AIUTO_SET_ADDRESS,
                  "Gives the device with the Ethernet address MAC (e.g. 00:0A:1B:2C:3D:4E) the\n"
                  "IPv4 address IP and net mask MASK, as the wizard does for a device without a\n"
                  "usable address: one search of the LAN (4.4 s), then one request broadcast to\n"
                  "UDP port 8375 (on every IPv4 interface of the PC that is up), then up to 4 s\n"
                  "of silence for the answer, 30 s in all however many other answers come.\n"
                  "The device obeys only with its root password. MAC must be a device's own\n"
                  "(not a broadcast or multicast address); IP and MASK follow the wizard's\n"
                  "rules (not reserved, not the network's or its broadcast address, MASK ones\n"
                  "from the left then zeros, /1 to /30). An address of this PC or of another\n"
                  "device the search found is refused, and so is a MAC that two devices answer\n"
                  "with. Only the device's own confirmation counts: from where it answered the\n"
                  "search, or from its new address.\n"
                  "Prints nothing on success; otherwise \"error CODE: TEXT\" on standard error\n"
                  "(5000: wrong password, 5: no answer, 1: an address refused after the\n"
                  "search).\n"},
                 {IDS_CLI_AIUTO_SET_ADDRESS_OPZIONI,
                  "options:\n"
                  "  --password-stdin  read the device's password from the first line of\n"
                  "                    standard input (only 31 characters travel); without it\n"
                  "                    the factory default password is used. A password is\n"
                  "                    never taken from the command line.\n"
                  "  --interface NAME  broadcast on the PC's interface NAME only (the one\n"
                  "                    \"scan\" listed the device on)\n"
                  "\n"
                  "exit status: 0 when the device confirmed, 1 otherwise, 2 a wrong command\n"
                  "line"}});
