// ipbuffer-cli backup: every device's configuration into a folder.
#include "CliCommand.h"
#include "CliFleet.h"
#include "CliJson.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "config/ConfigFile.h"
#include "config/Nodrix.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "fleet/ConfigDiff.h"
#include "fleet/FleetFiles.h"
#include "fleet/FleetScan.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr const char* NAME = "backup";
constexpr int BACKUP_EXIT_NO_DEVICE = 3;
constexpr const char* MANIFEST_NAME = "manifest.csv";
// A device not asked at all, since which device would answer is not certain
// (-1 is a request that could not leave).
constexpr int32_t BACKUP_CODE_REFUSED = -2;

// RunBackup fills the record, the MAC and the file name before the threads start; Download fills
// the rest. nCode 0 means saved, so it says nothing until Download has run on the entry.
struct BACKUP_ENTRY {
    DeviceRecordPtr record;
    std::string strMac;
    std::string strFile; // the name inside the folder
    std::string strTime; // when the download ended, UTC
    int32_t nCode = 0;
    std::string strError;
};

// A CSV cell: quoted when it holds a comma, a quote or a line break.
std::string CsvCell(const std::string& v) {
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    std::string out = "\"";
    // A quote inside the cell is doubled: a"b becomes "a""b".
    for (char c : v)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void Download(BACKUP_ENTRY& e, const std::string& folder, const CFleetPasswords& passwords,
              const std::vector<DEVICE_RECORD>& scanned) {
    // By MAC, never by address alone: what answers at a shared address, or
    // for a shared MAC, may be the other device's file.
    SEND_REFUSAL why = CheckOneDevicePerMac(*e.record);
    if (!why.IsRefused())
        why = CheckOneDevicePerAddress(*e.record, scanned);
    if (why.IsRefused()) {
        e.nCode = BACKUP_CODE_REFUSED;
        e.strError = GetRefusalText(why);
        return;
    }
    if (e.record->ipAddress == 0) {
        e.nCode = HTTP_ERR_CANNOT_CONNECT;
        e.strError = CliText(IDS_FLT_COPIA_SENZA_INDIRIZZO, "the device has no address");
        return;
    }
    const std::string path = folder + "/" + e.strFile;
    if (!IsReplaceableFile(path)) {
        e.nCode = 5;
        e.strError =
            CliText(IDS_FLT_COPIA_NON_REGOLARE, "%s is not a regular file; left alone", {path});
        return;
    }
    auto item = std::make_shared<CNodrix>();
    item->m_pDevice = e.record;
    item->m_strUser = GetTransferUser();
    item->m_strPassword = passwords.AccessPassword(e.strMac);
    item->m_strDownloadFile = path;
    // An answer that is no configuration never replaces an older backup.
    item->m_bConfigurationOnly = true;
    e.nCode = item->TransferOutsideQueue(JOB_DOWNLOAD);
    e.strTime = FormatUtcNow();
    if (e.nCode != 0)
        e.strError = item->GetError();
}

int RunBackup(const std::vector<std::string>& args) {
    std::string folder;
    CLI_FLEET_OPTIONS common;
    int sweeps = 3;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (CliTakeFleetOption(args, i, common, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (a == "--sweeps") {
            if (i + 1 == args.size() || !CliParseCount(args[++i], 1, 100, sweeps))
                return CliUsageError(NAME, CliFleetSweepsUsage());
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else if (folder.empty()) {
            folder = a;
        } else {
            return CliUsageError(NAME, CliText(IDS_FLT_USO_UNA_CARTELLA, "one folder only"));
        }
    }
    if (folder.empty())
        return CliUsageError(
            NAME, CliText(IDS_FLT_USO_SERVE_CARTELLA, "needs the folder to write the backups to"));
    CFleetPasswords passwords;
    if (!CliLoadPasswords(common, passwords, error))
        return CliFailure(CLI_EXIT_USAGE, error);
    // The files hold the devices' passwords: a new folder is private.
    if (!MakeFolder(folder, error))
        return CliFailure(1, folder + ": " + error);

    std::map<std::string, DeviceRecordPtr> found;
    const int rc = ScanFleet({}, sweeps, found);
    if (found.empty()) {
        // A scan that heard nothing is "no answer in time".
        CliError(rc == 0 ? 5 : rc);
        return BACKUP_EXIT_NO_DEVICE;
    }
    std::vector<BACKUP_ENTRY> entries;
    std::vector<DEVICE_RECORD> scanned;
    for (const auto& [mac, record] : found)
        scanned.push_back(*record);
    for (const auto& [mac, record] : found) {
        BACKUP_ENTRY e;
        e.record = record;
        e.strMac = mac;
        e.strFile = mac + ".txt";
        std::replace(e.strFile.begin(), e.strFile.end(), ':', '-');
        entries.push_back(std::move(e));
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < common.nParallel && std::size_t(t) < entries.size(); ++t)
        threads.emplace_back([&] {
            for (std::size_t k = next++; k < entries.size(); k = next++)
                Download(entries[k], folder, passwords, scanned);
        });
    for (auto& t : threads)
        t.join();
    for (auto& e : entries)
        if (e.nCode != 0)
            e.strError = CliResultText(e.nCode, e.strError);

    std::string manifest = "mac,ip,model,model_name,time,file,result\r\n";
    bool ok = true;
    for (const auto& e : entries) {
        ok = ok && e.nCode == 0;
        manifest += CsvCell(e.strMac) + "," + FormatIpAddress(e.record->ipAddress) + "," +
                    std::to_string(e.record->modelCode) + "," + CsvCell(GetModelName(*e.record)) +
                    "," + e.strTime + "," + (e.nCode == 0 ? e.strFile : std::string()) + "," +
                    CsvCell(e.nCode == 0 ? "saved" : e.strError) + "\r\n";
    }
    const std::string manifestPath = folder + "/" + MANIFEST_NAME;
    if (!IsReplaceableFile(manifestPath) || !ReplaceFileContent(manifestPath, manifest)) {
        CliFailure(1, CliText(IDS_FLT_COPIA_ELENCO, "%s cannot be written", {manifestPath}));
        ok = false;
    }

    if (common.bJson) {
        CliOut() << "[";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            CliOut() << (i ? ",\n " : "\n ") << "{\"mac\":" << CliJsonString(e.strMac)
                     << ",\"ip\":" << CliJsonString(FormatIpAddress(e.record->ipAddress))
                     << ",\"model\":" << e.record->modelCode
                     << ",\"file\":" << CliJsonString(e.nCode == 0 ? e.strFile : "")
                     << ",\"code\":" << e.nCode << ",\"error\":" << CliJsonString(e.strError)
                     << "}";
        }
        CliOut() << "\n]\n";
    } else {
        CliOut() << CliFleetCell("MAC", 17) << " "
                 << CliFleetCell(CliText(IDS_FLT_TABELLA_INDIRIZZO, "Address"), 15) << " "
                 << CliFleetCell(CliText(IDS_FLT_TABELLA_MODELLO, "Model"), 5, true) << "  "
                 << CliText(IDS_FLT_TABELLA_ESITO, "Result") << "\n";
        for (const auto& e : entries)
            CliOut() << CliFleetCell(e.strMac, 17) << " "
                     << CliFleetCell(FormatIpAddress(e.record->ipAddress), 15) << " "
                     << CliFleetCell(std::to_string(e.record->modelCode), 5, true) << "  "
                     << EscapeControlCharacters(e.nCode == 0 ? folder + "/" + e.strFile
                                                             : e.strError)
                     << "\n";
    }
    return ok ? 0 : 1;
}

} // namespace

IPB_CLI_COMMAND(backup, NAME, "backup DIR [--parallel N] [--password-file FILE] [--json]",
                RunBackup, IDS_FLT_BACKUP_SINTASSI,
                {{IDS_FLT_BACKUP_AIUTO,
                  "Scans the LAN and downloads every device's configuration into DIR/<mac>.txt\n"
                  "(the MAC with dashes, e.g. DIR/00-0A-1B-2C-3D-4E.txt), each written beside\n"
                  "and moved over the old one only when complete, and DIR/manifest.csv with\n"
                  "each device's address, model, the time of its download (UTC) and its\n"
                  "result. A new DIR is made private to you: the files hold the devices'\n"
                  "passwords.\n"
                  "\n"
                  "options:\n"
                  "  --parallel N          downloads at once (default 8, at most 64)\n"
                  "  --password-file FILE  lines \"MAC access-password\", private to you; other\n"
                  "                        devices are asked with the factory password\n"
                  "  --sweeps N            discovery sweeps (default 3), whose answers add up\n"
                  "  --json                the result per device as a JSON array\n"
                  "\n"
                  "exit status: 0 every device saved, 1 one was not, 2 a wrong command line,\n"
                  "3 no device found"}});
