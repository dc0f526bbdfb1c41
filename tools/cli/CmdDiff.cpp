// ipbuffer-cli diff: what differs between two configurations, files or devices.
#include "CliCommand.h"
#include "CliJson.h"
#include "CliLanguage.h"
#include "CliStream.h"
#include "CliTransfer.h"
#include "ScratchFolder.h"

#include "config/ConfigFile.h"
#include "config/ConfigText.h"
#include "fleet/ConfigDiff.h"
#include "resources/LanguageKeys.h"

#include <cstdio>

namespace {

constexpr const char* NAME = "diff";
constexpr int DIFF_EXIT_DIFFERENT = 1;
// 1 is taken by a difference and 2 by CLI_EXIT_USAGE, so a script can tell a failed fetch from
// both.
constexpr int DIFF_EXIT_TROUBLE = 3;
constexpr std::size_t DIFF_MAX_FILE_BYTES = 16 * 1024 * 1024;

// The configuration text of a file, or of the device at an address (a text
// that reads as one).
bool Fetch(const std::string& source, const CLI_TRANSFER_OPTIONS& options,
           const std::string& password, const std::string& folder, int index, std::string& text) {
    uint32_t address = 0;
    std::string bytes;
    if (ParseIpAddress(source, address)) {
        std::string error;
        CLI_TRANSFER_OPTIONS once = options; // standard input was read already
        once.passwordStdin = false;
        const auto item = CliMakeTransferObject(source, once, error);
        if (!item) {
            CliFailure(DIFF_EXIT_TROUBLE, error);
            return false;
        }
        if (options.passwordStdin)
            item->m_strPassword = password;
        item->m_strDownloadFile = folder + "/diff-" + std::to_string(index) + ".txt";
        if (const int32_t rc = item->TransferOutsideQueue(JOB_DOWNLOAD); rc != 0) {
            CliFailure(rc, source + ": " + CliResultText(rc, item->GetError()));
            return false;
        }
        int err = 0;
        if (!ReadWholeFile(item->m_strDownloadFile, bytes, err)) {
            CliFailure(DIFF_EXIT_TROUBLE, CliText(IDS_CLI_SCARICATO_ILLEGGIBILE,
                                                  "%s: the downloaded file cannot be read (%s)",
                                                  {source, ErrnoText(err)}));
            return false;
        }
    } else {
        int err = 0;
        if (!ReadRegularFile(source, bytes, err, DIFF_MAX_FILE_BYTES)) {
            CliFailure(DIFF_EXIT_TROUBLE,
                       source + ": " + FileReadErrorText(err, DIFF_MAX_FILE_BYTES));
            return false;
        }
    }
    text = ConfigTextFromBytes(bytes.data(), bytes.size());
    if (!HasVersionHeader(text)) {
        CliFailure(DIFF_EXIT_TROUBLE,
                   CliText(IDS_CLI_NON_CONFIGURAZIONE,
                           "%s is not a configuration file (it does not start with \"VERSION \")",
                           {source}));
        return false;
    }
    return true;
}

void PrintJson(const std::vector<CONFIG_DIFF_ENTRY>& entries) {
    CliOut() << "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const char* kind = e.nKind == DIFF_ADDED     ? "added"
                           : e.nKind == DIFF_REMOVED ? "removed"
                                                     : "changed";
        CliOut() << (i ? ",\n " : "\n ") << "{\"kind\":\"" << kind
                 << "\",\"key\":" << CliJsonString(e.strKey);
        // A secret entry carries no old or new member at all, so a reader of the JSON must look
        // for "secret" before using them.
        if (e.bSecret)
            CliOut() << ",\"secret\":true";
        else
            CliOut() << ",\"old\":" << CliJsonString(e.strOld)
                     << ",\"new\":" << CliJsonString(e.strNew);
        CliOut() << "}";
    }
    // The opening bracket is already out, so no entries give [] on one line.
    CliOut() << (entries.empty() ? "]\n" : "\n]\n");
}

int RunDiff(const std::vector<std::string>& args) {
    std::vector<std::string> sources;
    CLI_TRANSFER_OPTIONS options;
    bool json = false;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (CliTakeTransferOption(args, i, options, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (a == "--json") {
            json = true;
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else {
            sources.push_back(a);
        }
    }
    if (sources.size() != 2)
        return CliUsageError(NAME, CliText(IDS_CLI_SERVONO_DUE_CONFIGURAZIONI,
                                           "needs two configurations: files or device addresses"));
    // One password for both devices, read once.
    const std::string password = options.passwordStdin ? CliReadPasswordStdin() : std::string();
    const CCliScratchFolder scratch;
    if (scratch.GetPath().empty()) {
        return CliFailure(DIFF_EXIT_TROUBLE, CliText(IDS_CLI_NESSUNA_CARTELLA_TEMPORANEA,
                                                     "no private temporary folder can be made"));
    }
    std::string a, b;
    if (!Fetch(sources[0], options, password, scratch.GetPath(), 0, a) ||
        !Fetch(sources[1], options, password, scratch.GetPath(), 1, b))
        return DIFF_EXIT_TROUBLE;
    const auto entries = DiffConfigTexts(a, b);
    if (json)
        PrintJson(entries);
    else
        std::fputs(FormatConfigDiff(entries).c_str(), stdout);
    return entries.empty() ? 0 : DIFF_EXIT_DIFFERENT;
}

} // namespace

IPB_CLI_COMMAND(diff, NAME, "diff A B [--json] [--model N] [--password-stdin] [--auth SCHEME]",
                RunDiff, IDS_CLI_SINTASSI_DIFF,
                {{IDS_CLI_AIUTO_DIFF,
                  "Compares two device configurations key by key. A and B are each a\n"
                  "configuration file or the IPv4 address of a device, whose configuration is\n"
                  "downloaded as get-config does. Prints one line per key, in the files' own\n"
                  "order (B's, with the keys only A has where they stood in A):\n"
                  "  + KEY = 'value'          only in B\n"
                  "  - KEY = 'value'          only in A\n"
                  "  ~ KEY: 'old' -> 'new'    a value that changed\n"
                  "The values of password keys are never shown: \"~ KEY: changed\".\n"},
                 {IDS_CLI_AIUTO_DIFF_OPZIONI,
                  "options:\n"
                  "  --json            a JSON array of objects with kind (added, removed,\n"
                  "                    changed), key, old and new (or secret: true)\n"
                  "  --model N, --password-stdin, --auth SCHEME  as for get-config, for the\n"
                  "                    devices given by address (one password for both)\n"
                  "\n"
                  "A configuration that cannot be had prints \"error CODE: TEXT\" (the\n"
                  "transfer's code for a device, else 3).\n"
                  "exit status: 0 the same, 1 different, 2 a wrong command line, 3 a\n"
                  "configuration that cannot be had"}});
