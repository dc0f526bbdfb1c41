// ipbuffer-cli scan: the wizard's device search on the console.
#include "CliCommand.h"
#include "CliJson.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "app/Language.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceList.h"
#include "discovery/DeviceProtocol.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

// Returned when the last sweep failed. A sweep that succeeded but leaves nothing to list still
// exits with 0.
constexpr int SCAN_EXIT_NO_LIST = 3;

// One device ready for output. FromRow fills it, and both printers read nothing else about a
// device, so the JSON and the table cannot differ in their data.
struct ScanLine {
    std::string name;
    std::string ip; // without the duplicate suffix
    // Kept apart from ip so that JSON gives a plain address and a flag, while the table joins the
    // two into one text.
    bool duplicate;
    std::string mac;
    uint16_t model;
    std::string modelName;
    int image;
    std::string iface; // the PC's interface the answer came in by; "" unknown
};

// The values are matched to the fields of ScanLine by position, so a change of order there must be
// made here too. The address is formatted from the record to get it without the duplicate suffix.
// row.record must not be null.
ScanLine FromRow(const DEVICE_LIST_ROW& row) {
    return {row.name,
            FormatIpAddress(row.record->ipAddress),
            row.duplicate,
            row.macText,
            row.record->modelCode,
            GetModelName(*row.record),
            row.image,
            row.record->receivedOn.strName};
}

// Every record, listed or not, by the same rules as the rows; a record that
// gets no row goes by its model name.
ScanLine FromRecord(const ADDRESS_COUNTS& counts, const DeviceRecordPtr& record) {
    // The counts cover the whole sweep, so a shared address is also recognised for a device that
    // gets no row in the normal list.
    DEVICE_LIST_ROW row = MakeRecordRow(counts, record);
    if (!HasDeviceRow(*record))
        row.name = GetModelName(*record);
    return FromRow(row);
}

// The separator goes before each object except the first, so no comma trails. Two lines give "[",
// a newline and the first object, a comma, a newline and the second, then "]" on its own line; no
// lines give "[]".
void PrintJson(const std::vector<ScanLine>& lines) {
    CliOut() << "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        CliOut() << (i ? ",\n " : "\n ") << "{\"name\":" << CliJsonString(l.name)
                 << ",\"ip\":" << CliJsonString(l.ip)
                 << ",\"duplicate\":" << (l.duplicate ? "true" : "false")
                 << ",\"mac\":" << CliJsonString(l.mac) << ",\"model\":" << l.model
                 << ",\"model_name\":" << CliJsonString(l.modelName) << ",\"image\":" << l.image
                 << ",\"interface\":" << CliJsonString(l.iface) << "}";
    }
    CliOut() << (lines.empty() ? "]\n" : "\n]\n");
}

// A column of at least width characters that fits its heading, padded by
// characters, not bytes (the headings are translated).
struct COLUMN {
    std::string heading;
    std::size_t width;
};

COLUMN Column(const char* key, const char* english, std::size_t width) {
    std::string heading = CliText(key, english);
    return {heading, std::max(width, CliTextWidth(heading))};
}

// text left-aligned in the column and a blank after it (right-aligned for
// numbers); the last column is not padded.
std::string Cell(const COLUMN& column, const std::string& text, bool right = false) {
    const std::string fill(column.width - std::min(column.width, CliTextWidth(text)), ' ');
    return (right ? fill + text : text + fill) + " ";
}

// withInterface: a first column with the PC's interface, for a PC that
// searched on more than one.
void PrintTable(const std::vector<ScanLine>& lines, bool all, bool withInterface) {
    // The blank before it is ours: the language file keeps none at a text's start.
    const std::string duplicate = " " + CliText(IDS_CLI_IP_DUPLICATO, "(duplicate IP)");
    auto ipText = [&duplicate](const ScanLine& l) { return l.duplicate ? l.ip + duplicate : l.ip; };
    const COLUMN iface = Column(IDS_CLI_COLONNA_INTERFACCIA, "Interface", 15);
    const COLUMN ip = Column(IDS_CLI_COLONNA_INDIRIZZO_IP, "IP address", 32);
    const COLUMN mac = Column(IDS_CLI_COLONNA_INDIRIZZO_ETHERNET, "Ethernet address", 17);
    std::string out;
    auto ifaceColumn = [&](const std::string& text) {
        if (withInterface)
            out += Cell(iface, text.empty() ? "?" : text);
    };
    ifaceColumn(iface.heading);
    if (all) {
        const COLUMN model = Column(IDS_CLI_COLONNA_MODELLO, "Model", 5);
        out += Cell(ip, ip.heading) + Cell(mac, mac.heading) + Cell(model, model.heading, true) +
               " " + CliText(IDS_CLI_COLONNA_NOME_MODELLO, "Model name") + "\n";
        const std::string unknown = CliText(IDS_CLI_MODELLO_SCONOSCIUTO, "(unknown)");
        for (const auto& l : lines) {
            ifaceColumn(l.iface);
            out += Cell(ip, ipText(l)) + Cell(mac, l.mac) +
                   Cell(model, std::to_string(l.model), true) + " " +
                   (l.modelName.empty() ? unknown : l.modelName) + "\n";
        }
    } else {
        const COLUMN device = Column(IDS_CLI_COLONNA_DISPOSITIVO, "Device", 18);
        out += Cell(device, device.heading) + Cell(ip, ip.heading) + mac.heading + "\n";
        for (const auto& l : lines) {
            ifaceColumn(l.iface);
            out += Cell(device, l.name) + Cell(ip, ipText(l)) + l.mac + "\n";
        }
    }
    std::fputs(out.c_str(), stdout);
}

// Where the search went, as the wizard's no-device warning says it, in the
// language of the language file beside the program (nothing without one).
void PrintNoDeviceReason(const CDeviceProtocol& protocol) {
    CliTellStartupNotices();
    CLanguage language;
    language.m_bFatalIfMissing = false;
    if (const std::string line = protocol.GetNoDeviceReason(language); !line.empty())
        CliErr() << line << "\n";
}

int RunScan(const std::vector<std::string>& args) {
    int sweeps = 3;
    bool all = false;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--all") {
            all = true;
        } else if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--sweeps") {
            if (i + 1 == args.size())
                return CliUsageError("scan",
                                     CliText(IDS_CLI_SERVE_NUMERO, "%s needs a number", {args[i]}));
            const std::string& v = args[++i];
            if (v.empty() || v.size() > 3 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1 ||
                std::stoi(v) > 100)
                return CliUsageError("scan", CliText(IDS_CLI_RICERCHE_DA_1_A_100,
                                                     "--sweeps takes a number from 1 to 100"));
            sweeps = std::stoi(v);
        } else {
            return CliUnknownArgument("scan", args[i]);
        }
    }

    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    int count = 0;
    int rc = 0;
    // Someone watching a terminal sees the search go on; scripts see nothing.
    const bool progress = !json && CliStandardErrorIsTerminal();
    const auto clearProgress = [progress] {
        if (progress)
            CliErr() << "\r\033[K";
    };
    // A failure that every sweep meets is told once.
    std::vector<int> told;
    // Each sweep starts from an empty table: the list is the last sweep's.
    for (int s = 0; s < sweeps; ++s) {
        if (progress)
            CliErr() << "\r"
                     << CliText(IDS_CLI_MSG_AVANZAMENTO_RICERCA,
                                "sweep %s of %s, devices so far: %s",
                                {std::to_string(s + 1), std::to_string(sweeps),
                                 std::to_string(s == 0 ? 0 : count)})
                     << "\033[K";
        rc = protocol.Discover(*table, count);
        if (rc != 0 && std::find(told.begin(), told.end(), rc) == told.end()) {
            clearProgress();
            CliError(rc);
            told.push_back(rc);
        }
        if (rc == DISCOVERY_RC_NO_SOCKET)
            break; // no network: further sweeps cannot do better
    }
    clearProgress();
    if (rc != 0) {
        PrintNoDeviceReason(protocol);
        if (json)
            CliOut() << "[]\n";
        return SCAN_EXIT_NO_LIST;
    }

    const std::span<const DeviceRecordPtr> records(table->data(), std::size_t(count));
    std::vector<ScanLine> lines;
    if (all) {
        const ADDRESS_COUNTS counts = CountAddresses(records);
        for (const auto& record : records)
            lines.push_back(FromRecord(counts, record));
    } else {
        for (const auto& row : BuildDeviceList(records))
            lines.push_back(FromRow(row));
    }
    if (lines.empty())
        PrintNoDeviceReason(protocol);
    if (json)
        PrintJson(lines);
    else
        PrintTable(lines, all, protocol.GetSentInterfaces().size() > 1);
    return 0;
}

} // namespace

IPB_CLI_COMMAND(
    scan, "scan", "scan [--sweeps N] [--all] [--json]", RunScan, IDS_CLI_SINTASSI_SCAN,
    {{IDS_CLI_AIUTO_SCAN,
      "Searches the LAN for devices as the wizard does: discovery sweeps of 4.4 s\n"
      "each, broadcast to UDP port 8375 on every IPv4 interface of the PC that is\n"
      "up, and prints the device list of the last sweep: the Sarvik IP Buffers\n"
      "(model 53) in ascending address order, an address that more than one device\n"
      "reported marked \" (duplicate IP)\". When the search went out on more than\n"
      "one interface, a first column names the interface each device answered on.\n"
      "A failed sweep is reported on standard error as \"error CODE: TEXT\" (a failure\n"
      "that every sweep meets, once); when nothing is listed, a line there also says\n"
      "which interfaces were searched (or that none was up, or that one has only a\n"
      "link-local address).\n"},
     {IDS_CLI_AIUTO_SCAN_OPZIONI,
      "options:\n"
      "  --sweeps N  number of sweeps (default 3, as the wizard)\n"
      "  --all       every device of the last sweep, in the order its answer came,\n"
      "              with its model code and model name\n"
      "  --json      a JSON array of objects with the keys name, ip, duplicate\n"
      "              (true/false), mac, model, model_name and image (1: usable\n"
      "              address, 0: none or duplicated) and interface (the PC's\n"
      "              interface the answer came in by)\n"},
     {IDS_CLI_AIUTO_SCAN_FINE,
      "On a terminal, standard error shows the progress (sweep n of N, devices so\n"
      "far); never with --json or when standard error is not a terminal.\n"
      "\n"
      "exit status: 0 when the last sweep found devices, 3 otherwise (--json then\n"
      "prints [])"}});
