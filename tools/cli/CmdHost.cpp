// ipbuffer-cli host: the PC's own settings as the wizard reads them.
#include "CliCommand.h"
#include "CliJson.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "discovery/HostInterfaces.h"
#include "host/AddressProposal.h"
#include "host/HostNetworkInfo.h"
#include "host/MailAccounts.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <utility>

namespace {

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
                return CliUsageError(
                    "host", CliText(IDS_CLI_SERVE_INDIRIZZO, "%s needs an address", {args[i]}));
            deviceIp = args[++i];
            if (!IsDottedIPv4(deviceIp))
                return CliUsageError(
                    "host", CliText(IDS_CLI_NON_IPV4, "'%s' is not an IPv4 address", {deviceIp}));
            haveDevice = true;
        } else if (args[i] == "--interface") {
            if (i + 1 == args.size())
                return CliUsageError("host",
                                     CliText(IDS_CLI_SERVE_NOME, "%s needs a name", {args[i]}));
            seenOn.strName = args[++i];
            if (!HostInterfaceExists(seenOn.strName))
                return CliUsageError("host",
                                     CliText(IDS_CLI_INTERFACCIA_INESISTENTE,
                                             "the PC has no interface '%s'", {seenOn.strName}));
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
        CliOut() << "{\"ip\":" << CliJsonString(ip) << ",\"mask\":" << CliJsonString(mask)
                 << ",\"gateway\":" << CliJsonString(gateway) << ",\"dns\":" << CliJsonString(dns)
                 << ",\"mail_server\":" << CliJsonString(mailServer);
        if (haveDevice)
            CliOut() << ",\"proposed_ip\":" << CliJsonString(FormatDottedAddress(proposal))
                     << ",\"on_subnet\":" << (onSubnet ? "true" : "false");
        CliOut() << "}\n";
        return 0;
    }

    const std::string none = CliText(IDS_CLI_NESSUNO, "(none)");
    const auto shown = [&none](const std::string& text) { return text.empty() ? none : text; };
    // Label and value, the values in one column whatever the language.
    std::vector<std::pair<std::string, std::string>> rows = {
        {CliText(IDS_CLI_HOST_INDIRIZZO_PC, "PC address:"), shown(ip)},
        {CliText(IDS_CLI_HOST_MASCHERA, "Subnet mask:"), shown(mask)},
        {CliText(IDS_CLI_HOST_GATEWAY, "Default gateway:"), shown(gateway)},
        {CliText(IDS_CLI_HOST_DNS, "DNS server:"), shown(dns)},
        {CliText(IDS_CLI_HOST_POSTA, "Mail server:"), shown(mailServer)}};
    if (haveDevice) {
        rows.push_back({CliText(IDS_CLI_HOST_PROPOSTO, "Proposed address:"),
                        FormatDottedAddress(proposal) +
                            (IsCompleteProposal(proposal)
                                 ? ""
                                 : " " + CliText(IDS_CLI_HOST_PROPOSTO_INCOMPLETO,
                                                 "(incomplete: last number to be typed)"))});
        rows.push_back({CliText(IDS_CLI_HOST_NELLA_SOTTORETE, "On PC's subnet:"),
                        onSubnet ? CliText(IDS_CLI_SI, "yes") : CliText(IDS_CLI_NO, "no")});
    }
    // 17 columns as before; wider when a label needs it (counted in characters).
    std::size_t column = 17;
    for (const auto& row : rows)
        column = std::max(column, CliTextWidth(row.first) + 1);
    for (const auto& [label, value] : rows)
        CliOut() << label << std::string(column - CliTextWidth(label), ' ') << value << "\n";
    return 0;
}

} // namespace

IPB_CLI_COMMAND(host, "host", "host [--device-ip IP] [--interface NAME] [--json]", RunHost,
                IDS_CLI_SINTASSI_HOST,
                {{IDS_CLI_AIUTO_HOST,
                  "Shows the PC's own network settings as the wizard reads them to propose the\n"
                  "device's parameters: the PC's IPv4 address, subnet mask, default gateway and\n"
                  "DNS server, and the outgoing mail server of the PC's mail accounts. Nothing is\n"
                  "sent on the network.\n"
                  "\n"
                  "On Linux the settings are those of the interface that carries the default\n"
                  "route and the first IPv4 name server of /etc/resolv.conf (systemd-resolved's\n"
                  "upstream server when that is only the local stub); a PC without a default\n"
                  "route shows none. The mail server comes from Thunderbird, Evolution\n"
                  "or msmtp, in this order; on Windows from the registry's mail accounts.\n"},
                 {IDS_CLI_AIUTO_HOST_OPZIONI,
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
                  "                  (true/false); a setting not found is \"\""}});
