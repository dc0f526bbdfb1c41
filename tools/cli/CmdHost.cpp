// ipbuffer-cli host: the PC's own settings as the wizard reads them.
#include "CliCommand.h"
#include "CliJson.h"
#include "CliStream.h"

#include "discovery/HostInterfaces.h"
#include "host/AddressProposal.h"
#include "host/HostNetworkInfo.h"
#include "host/MailAccounts.h"

namespace {

// Prints the PC's network settings and, when a device address is given, the address the wizard
// would propose for that device. The arguments are checked in full before anything is looked up.
// CHostNetworkInfo then supplies the settings of the default route's interface or of the one
// named, and FindHostMailServer the mail server. Both output forms, JSON and table, are written
// from the same texts, in which an empty one means not found. A missing setting is not an error:
// once the arguments are accepted, the exit status is 0.
int RunHost(const std::vector<std::string>& args) {
    bool json = false;
    bool haveDevice = false;
    std::string deviceIp;
    HOST_INTERFACE seenOn;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--device-ip") {
            if (i + 1 == args.size())
                return CliUsageError("host", "--device-ip needs an address");
            deviceIp = args[++i];
            // Checked while parsing, so the proposal and the subnet test further down can count on
            // a dotted address whenever haveDevice is set.
            if (!IsDottedIPv4(deviceIp))
                return CliUsageError("host", "'" + deviceIp + "' is not an IPv4 address");
            haveDevice = true;
        } else if (args[i] == "--interface") {
            if (i + 1 == args.size())
                return CliUsageError("host", "--interface needs a name");
            seenOn.strName = args[++i];
            // A misspelt name is refused here. Otherwise the default route's settings could be
            // shown as if they belonged to the interface asked for.
            if (!HostInterfaceExists(seenOn.strName))
                return CliUsageError("host", "the PC has no interface '" + seenOn.strName + "'");
        } else {
            return CliUnknownArgument("host", args[i]);
        }
    }

    // Read as the network page does: each into an empty text.
    const CHostNetworkInfo info(seenOn);
    std::string ip, mask, gateway, dns;
    info.GetIPAddress(ip);
    info.GetSubnetMask(mask);
    info.GetDefaultGateway(gateway);
    info.GetNameServer(dns);
    const std::string mailServer = FindHostMailServer();

    DottedAddress proposal{};
    bool onSubnet = false;
    if (haveDevice) {
        proposal = ProposeDeviceAddress(ip, deviceIp);
        onSubnet = IsOnHostSubnet(deviceIp, ip);
    }

    if (json) {
        // The object is put together by hand, so each text goes through CliJsonString for its
        // quotes and escapes. The two device keys are left out, not set to null, when no device
        // address was given.
        CliOut() << "{\"ip\":" << CliJsonString(ip) << ",\"mask\":" << CliJsonString(mask)
                 << ",\"gateway\":" << CliJsonString(gateway) << ",\"dns\":" << CliJsonString(dns)
                 << ",\"mail_server\":" << CliJsonString(mailServer);
        if (haveDevice)
            CliOut() << ",\"proposed_ip\":" << CliJsonString(FormatDottedAddress(proposal))
                     << ",\"on_subnet\":" << (onSubnet ? "true" : "false");
        CliOut() << "}\n";
        return 0;
    }

    // For the table alone: the JSON form keeps the empty text, so that a script need not know the
    // word "(none)".
    const auto shown = [](const std::string& text) {
        return text.empty() ? std::string("(none)") : text;
    };
    CliOut() << "PC address:       " << shown(ip) << "\n"
             << "Subnet mask:      " << shown(mask) << "\n"
             << "Default gateway:  " << shown(gateway) << "\n"
             << "DNS server:       " << shown(dns) << "\n"
             << "Mail server:      " << shown(mailServer) << "\n";
    if (haveDevice) {
        // A proposal with an open last number is still printed, with a remark behind it, because
        // its first three numbers are already the right ones for the PC's subnet. The JSON form
        // carries no such remark.
        CliOut() << "Proposed address: " << FormatDottedAddress(proposal)
                 << (IsCompleteProposal(proposal) ? "" : " (incomplete: last number to be typed)")
                 << "\n"
                 << "On PC's subnet:   " << (onSubnet ? "yes" : "no") << "\n";
    }
    return 0;
}

} // namespace

// The key names listed under --json are the ones RunHost writes out literally; both places have to
// change together.
IPB_CLI_COMMAND(host, "host", "host [--device-ip IP] [--interface NAME] [--json]",
                "Shows the PC's own network settings as the wizard reads them to propose the\n"
                "device's parameters: the PC's IPv4 address, subnet mask, default gateway and\n"
                "DNS server, and the outgoing mail server of the PC's mail accounts. Nothing is\n"
                "sent on the network.\n"
                "\n"
                "On Linux the settings are those of the interface that carries the default\n"
                "route and the first IPv4 name server of /etc/resolv.conf (systemd-resolved's\n"
                "upstream server when that is only the local stub); a PC without a default\n"
                "route shows none. The mail server comes from Thunderbird, Evolution\n"
                "or msmtp, in this order; on Windows from the registry's mail accounts.\n"
                "\n"
                "options:\n"
                "  --interface NAME  the settings of the PC's interface NAME instead, as the\n"
                "                  wizard uses them for a device seen there (\"scan\" names\n"
                "                  it): its address and mask, the gateway of a default route\n"
                "                  through it (none when the default route leaves elsewhere),\n"
                "                  the same DNS server; an interface without an IPv4 address\n"
                "                  shows the default route's settings\n"
                "  --device-ip IP  also show the address the wizard would propose for a device\n"
                "                  that now has the address IP: the PC's first three numbers\n"
                "                  with the device's last one when the device is already in the\n"
                "                  PC's subnet, else with 0 for the user to complete; and\n"
                "                  whether the device counts as on the PC's subnet (same first\n"
                "                  three numbers, whatever the mask)\n"
                "  --json          print one JSON object with the keys ip, mask, gateway, dns,\n"
                "                  mail_server and, with --device-ip, proposed_ip and on_subnet\n"
                "                  (true/false); a setting not found is \"\"",
                RunHost);
