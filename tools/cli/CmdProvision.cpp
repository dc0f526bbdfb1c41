// ipbuffer-cli provision: carries out a plan of many devices.
#include "CliCommand.h"
#include "CliFleet.h"
#include "CliJson.h"
#include "CliLanguage.h"
#include "CliStream.h"
#include "ScratchFolder.h"

#include "app/TextTemplate.h"
#include "app/Timing.h"
#include "config/ConfigFile.h"
#include "fleet/FleetProvision.h"
#include "fleet/FleetRunLock.h"
#include "resources/LanguageKeys.h"

#include <atomic>

namespace {

// Configures the devices of a CSV plan and reports what became of each. RunProvision reads the
// options, the plan, the passwords and the state file, and stops at the first that is wrong,
// before anything is sent. CFleetProvision then does the work with the state, the scratch folder
// and the interrupt flag it is handed, and those have to outlive it. Its reports go either to
// PrintJson or to PrintSummary, and they also decide the exit status. A dry run takes the same
// path, but is judged by whether each device could be shown, not by verification.
constexpr const char* NAME = "provision";
// 86400 seconds, the figure the error text and the check share. In milliseconds that is 86400000,
// which still fits the int the timeout is multiplied in.
constexpr int PROVISION_MAX_TIMEOUT_S = 24 * 3600;

// Ctrl-C lets the devices in progress end their step and keeps the state;
// a second one ends the program at once.
std::atomic<bool> g_bInterrupted{false};

// Declared ahead because PrintJson, which comes first, calls it.
std::string JsonChanges(const std::vector<CONFIG_DIFF_ENTRY>& changes);

const char* KindName(ConfigDiffKind kind) {
    return kind == DIFF_ADDED ? "added" : kind == DIFF_REMOVED ? "removed" : "changed";
}

// What went wrong, in the console's words: HTTP statuses by their meaning.
std::string ErrorWords(const FLEET_DEVICE_REPORT& r) {
    return r.nFailedStep == FLEET_STEP_NONE ? r.strError : CliResultText(r.nCode, r.strError);
}

std::string Result(const FLEET_DEVICE_REPORT& r, bool dry) {
    if (r.bResumed)
        return CliText(IDS_FLT_ESITO_VERIFICATO_PRIMA, "verified earlier");
    if (r.bUnchanged)
        return CliText(IDS_FLT_ESITO_INVARIATO, "verified, unchanged");
    if (r.bVerified)
        return CliText(IDS_FLT_ESITO_VERIFICATO, "verified");
    if (r.nFailedStep != FLEET_STEP_NONE)
        return CliText(IDS_FLT_ESITO_FALLITO, "failed: %s", {GetFleetStepName(r.nFailedStep)});
    if (dry)
        return CliText(IDS_FLT_ESITO_DA_CAMBIARE, "%s keys to change",
                       {std::to_string(r.changes.size())});
    return CliText(IDS_FLT_ESITO_NON_FATTO, "not done");
}

void PrintJson(const std::string& plan, bool dry, bool interrupted,
               const std::vector<FLEET_DEVICE_REPORT>& reports) {
    int verified = 0, failed = 0;
    for (const auto& r : reports) {
        verified += r.bVerified;
        failed += r.nFailedStep != FLEET_STEP_NONE;
    }
    CliOut() << "{\"plan\":" << CliJsonString(plan) << ",\"dry_run\":" << (dry ? "true" : "false")
             << ",\"interrupted\":" << (interrupted ? "true" : "false")
             << ",\"devices_planned\":" << reports.size() << ",\"verified\":" << verified
             << ",\"failed\":" << failed << ",\"devices\":[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const auto& r = reports[i];
        auto flag = [](bool b) { return b ? "true" : "false"; };
        CliOut() << (i ? ",\n " : "\n ") << "{\"row\":" << r.nRow
                 << ",\"mac\":" << CliJsonString(r.strMac) << ",\"found\":" << flag(r.bFound)
                 << ",\"found_ip\":" << CliJsonString(r.strFoundIp)
                 << ",\"ip\":" << CliJsonString(r.strIp) << ",\"model\":" << r.nModel
                 << ",\"assigned\":" << flag(r.bAssigned) << ",\"uploaded\":" << flag(r.bUploaded)
                 << ",\"verified\":" << flag(r.bVerified) << ",\"resumed\":" << flag(r.bResumed)
                 << ",\"failed_step\":"
                 << (r.nFailedStep == FLEET_STEP_NONE
                         ? std::string("null")
                         : CliJsonString(GetFleetStepName(r.nFailedStep)))
                 << ",\"code\":" << r.nCode << ",\"error\":" << CliJsonString(ErrorWords(r))
                 << ",\"differing\":[";
        for (std::size_t k = 0; k < r.differing.size(); ++k)
            CliOut() << (k ? "," : "") << CliJsonString(r.differing[k]);
        CliOut() << "],\"note\":" << CliJsonString(r.strNote)
                 << ",\"unchanged\":" << flag(r.bUnchanged)
                 << ",\"changes\":" << JsonChanges(r.changes);
        CliOut() << "}";
    }
    CliOut() << (reports.empty() ? "]}\n" : "\n]}\n");
}

std::string JsonChanges(const std::vector<CONFIG_DIFF_ENTRY>& changes) {
    std::string out = "[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& c = changes[i];
        out += (i ? "," : "");
        out += "{\"kind\":\"" + std::string(KindName(c.nKind)) +
               "\",\"key\":" + CliJsonString(c.strKey);
        // A secret entry keeps its kind and key, so the change is still counted and seen, but
        // neither the old nor the new value is printed.
        if (c.bSecret)
            out += ",\"secret\":true";
        else
            out += ",\"old\":" + CliJsonString(c.strOld) + ",\"new\":" + CliJsonString(c.strNew);
        out += "}";
    }
    return out + "]";
}

void PrintSummary(bool dry, const std::vector<FLEET_DEVICE_REPORT>& reports) {
    if (dry) {
        for (const auto& r : reports) {
            CliOut() << (r.strIp.empty() ? CliText(IDS_FLT_PROVA_DISPOSITIVO, "%s (row %s)",
                                                   {r.strMac, std::to_string(r.nRow)})
                                         : CliText(IDS_FLT_PROVA_DISPOSITIVO_A, "%s (row %s) at %s",
                                                   {r.strMac, std::to_string(r.nRow), r.strIp}))
                     << "\n";
            if (!r.strNote.empty())
                CliOut() << "  " << EscapeControlCharacters(r.strNote) << "\n";
            // Why is told once, in the table below.
            if (r.nFailedStep != FLEET_STEP_NONE)
                CliOut() << "  "
                         << CliText(IDS_FLT_PROVA_NON_MOSTRABILE,
                                    "cannot be shown (%s): the table below says why",
                                    {GetFleetStepName(r.nFailedStep)})
                         << "\n";
            else if (r.bResumed)
                CliOut() << "  "
                         << CliText(IDS_FLT_PROVA_VERIFICATO_PRIMA,
                                    "verified by an earlier run: nothing to send")
                         << "\n";
            else if (r.changes.empty())
                CliOut() << "  " << CliText(IDS_FLT_PROVA_NIENTE, "nothing would change") << "\n";
            else
                CliOut() << FormatConfigDiff(r.changes, "  ");
        }
        CliOut() << "\n";
    }
    // Row, MAC and address are the columns a script may cut out; the words
    // come in the run's language.
    CliOut() << CliFleetCell(CliText(IDS_FLT_TABELLA_RIGA, "Row"), 4) << " "
             << CliFleetCell("MAC", 17) << " "
             << CliFleetCell(CliText(IDS_FLT_TABELLA_INDIRIZZO, "Address"), 15) << " "
             << CliFleetCell(CliText(IDS_FLT_TABELLA_ESITO, "Result"), 24) << " "
             << CliText(IDS_FLT_TABELLA_ERRORE, "Error") << "\n";
    for (const auto& r : reports) {
        const std::string line =
            CliFleetCell(std::to_string(r.nRow), 4) + " " + CliFleetCell(r.strMac, 17) + " " +
            CliFleetCell(r.strIp.empty() ? "-" : r.strIp, 15) + " " +
            CliFleetCell(Result(r, dry), 24) + " " + EscapeControlCharacters(ErrorWords(r));
        // No blanks at the end of a line without an error.
        CliOut() << line.substr(0, line.find_last_not_of(' ') + 1) << "\n";
    }
}

// "PLAN: text; nothing was sent" for each line of text: the run ends with
// CLI_EXIT_USAGE before anything is sent.
int RefusedBeforeSending(const std::string& prefix, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = prefix + text.substr(start, end - start);
        if (end == std::string::npos) {
            // A refusal ends in a full stop of its own.
            if (!line.empty() && line.back() == '.')
                line.pop_back();
            return CliFailure(CLI_EXIT_USAGE,
                              CliText(IDS_CLI_NIENTE_INVIATO, "%s; nothing was sent", {line}));
        }
        CliFailure(CLI_EXIT_USAGE, line);
        start = end + 1;
    }
}

int RunProvision(const std::vector<std::string>& args) {
    std::string planPath, statePath;
    CLI_FLEET_OPTIONS common;
    FLEET_OPTIONS options;
    std::string error;
    int timeoutS = TIMING_FLEET_PLAN_MS / 1000;
    int waitS = TIMING_FLEET_LOCK_WAIT_MS / 1000;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (CliTakeFleetOption(args, i, common, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (a == "--dry-run") {
            options.bDryRun = true;
        } else if (a == "--skip-unchanged") {
            options.bSkipUnchanged = true;
        } else if (a == "--state") {
            if (i + 1 == args.size() || args[i + 1].empty())
                return CliUsageError(NAME, CliText(IDS_FLT_USO_STATO, "--state needs a file"));
            statePath = args[++i];
        } else if (a == "--timeout") {
            if (i + 1 == args.size() ||
                !CliParseCount(args[++i], 1, PROVISION_MAX_TIMEOUT_S, timeoutS))
                return CliUsageError(NAME, CliText(IDS_FLT_USO_TIMEOUT,
                                                   "--timeout takes seconds from 1 to %s",
                                                   {std::to_string(PROVISION_MAX_TIMEOUT_S)}));
        } else if (a == "--wait") {
            if (i + 1 == args.size() || !CliParseCount(args[++i], 0, 3600, waitS))
                return CliUsageError(
                    NAME, CliText(IDS_FLT_USO_ATTESA, "--wait takes seconds from 0 to 3600"));
        } else if (a == "--sweeps") {
            if (i + 1 == args.size() || !CliParseCount(args[++i], 1, 100, options.nSweeps))
                return CliUsageError(NAME, CliFleetSweepsUsage());
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else if (planPath.empty()) {
            planPath = a;
        } else {
            return CliUsageError(NAME, CliText(IDS_FLT_USO_UN_PIANO, "one plan only"));
        }
    }
    if (planPath.empty())
        return CliUsageError(NAME, CliText(IDS_FLT_USO_SERVE_PIANO, "needs the plan (a CSV file)"));

    // Everything is checked before anything is sent.
    std::string text;
    int err = 0;
    if (!ReadRegularFile(planPath, text, err, PLAN_MAX_BYTES))
        return RefusedBeforeSending(planPath + ": ", FileReadErrorText(err, PLAN_MAX_BYTES));
    std::vector<PLAN_ROW> rows;
    if (!ParseFleetPlan(text, rows, error) || !CheckPlanAgainstPc(rows, GetPcAddresses(), error))
        return RefusedBeforeSending(planPath + ": ", error);
    CFleetPasswords passwords;
    if (!CliLoadPasswords(common, passwords, error))
        return RefusedBeforeSending("", error);
    CFleetState state;
    if (statePath.empty())
        statePath = planPath + ".state";
    // Before the state is read: a run that held it has then written its last.
    CFleetRunLock lock;
    if (!options.bDryRun && !lock.Lock(planPath, statePath, waitS * 1000, error))
        return RefusedBeforeSending("", error);
    if (!state.Load(statePath, error) || (!options.bDryRun && !state.Save(error)))
        return RefusedBeforeSending("", error);
    const CCliScratchFolder scratch;
    if (scratch.GetPath().empty())
        return CliFailure(1, CliText(IDS_CLI_NESSUNA_CARTELLA_TEMPORANEA,
                                     "no private temporary folder can be made"));

    options.nParallel = common.nParallel;
    options.nTimeoutMs = timeoutS * 1000;
    options.strWorkFolder = scratch.GetPath();
    options.pState = &state;
    options.pCancel = &g_bInterrupted;
    CliCatchInterrupts(&g_bInterrupted);
    CFleetProvision provision(std::move(rows), passwords, options);
    CCliProgressLine line;
    // The words looked up once, not at every step: the placeholders stay.
    const std::string progress =
        CliText(IDS_FLT_AVANZAMENTO, "provision: %s done, %s failed, %s in progress, of %s",
                {"%s", "%s", "%s", "%s"});
    provision.SetProgressCallback([&line, &progress](const FLEET_PROGRESS& p) {
        line.Show(
            FormatTextTemplate(progress, {std::to_string(p.nDone), std::to_string(p.nFailed),
                                          std::to_string(p.nRunning), std::to_string(p.nTotal)}));
    });
    provision.Run();
    line.End();

    const auto& reports = provision.GetReports();
    if (common.bJson)
        PrintJson(planPath, options.bDryRun, g_bInterrupted, reports);
    else
        PrintSummary(options.bDryRun, reports);
    if (g_bInterrupted)
        CliFailure(1, CliText(IDS_FLT_INTERROTTO,
                              "interrupted: the devices verified so far are in %s; run the "
                              "plan again to go on with the rest",
                              {statePath}));
    bool ok = true;
    if (const std::string why = state.GetWriteError(); !why.empty()) {
        CliFailure(1, CliText(IDS_FLT_STATO_NON_REGISTRATO,
                              "%s; the devices verified since are not recorded and a next run "
                              "configures them again",
                              {why}));
        ok = false;
    }
    for (const auto& r : reports)
        ok = ok && (options.bDryRun ? r.nFailedStep == FLEET_STEP_NONE : r.bVerified);
    return ok && !g_bInterrupted ? 0 : 1;
}

} // namespace

IPB_CLI_COMMAND(
    provision, NAME,
    "provision PLAN.csv [--password-file FILE] [--parallel N] [--state FILE] [--wait SECONDS] "
    "[--dry-run] [--skip-unchanged] [--json]",
    RunProvision, IDS_FLT_PROVISION_SINTASSI,
    {{IDS_FLT_PROVISION_AIUTO_1,
      "Configures every device of the plan PLAN.csv and checks what each one took.\n"
      "\n"
      "The plan is a CSV file (RFC 4180) whose header row names its columns: mac\n"
      "(required) and any of ip, mask, gateway, dns1, dns2, name, location, speed,\n"
      "databits, parity (none/odd/even), stopbits (1/2), flow (none/software/hardware),\n"
      "alarms (on/off), mail_to, mail_server, model. One row a device, found by its\n"
      "MAC address; an empty cell keeps the device's value. Unknown columns, a\n"
      "malformed value, a MAC or a target address twice are refused with the row and\n"
      "column named, before anything is sent.\n"
      "\n"
      "Each device, in order: one scan finds every planned MAC (one not found is\n"
      "reported, the rest go on); the address is given by MAC when the device has none\n"
      "or another one (one set-address exchange at a time); the device is reached\n"
      "there, its configuration downloaded, the row applied as the wizard applies its\n"
      "answers, uploaded; the restart is awaited and the configuration downloaded\n"
      "again: every key the row set is compared.\n"},
     {IDS_FLT_PROVISION_AIUTO_2,
      "options:\n"
      "  --password-file FILE  lines \"MAC access-password [new-password]\"; FILE must be\n"
      "                        private to you (chmod 600). Devices without a line are\n"
      "                        reached with the factory password and keep their own.\n"
      "  --parallel N          transfers at once (default 8, at most 64)\n"
      "  --state FILE          the state file (default PLAN.csv.state): each verified\n"
      "                        device is recorded, and a later run leaves it alone unless\n"
      "                        its row changed. Ctrl-C lets the steps in progress end.\n"
      "  --dry-run             prints what each device would receive, key by key against\n"
      "                        its configuration, and sends nothing\n"
      "  --skip-unchanged      a device at its planned address whose configuration holds\n"
      "                        every value of its row already is left alone: reported\n"
      "                        \"verified, unchanged\" (its download is the check), nothing\n"
      "                        sent, no restart"},
     {IDS_FLT_PROVISION_AIUTO_3,
      "  --json                the report as JSON: per device found, assigned, uploaded,\n"
      "                        verified, unchanged, failed_step and error, differing keys,\n"
      "                        changes (key by key; a password only as \"secret\")\n"
      "  --timeout SECONDS     the whole plan's bound (default 1800)\n"
      "  --sweeps N            discovery sweeps at most (default 3; the scan ends as soon\n"
      "                        as every planned MAC has answered)\n"
      "  --wait SECONDS        how long to wait for another run on the same plan or state\n"
      "                        file to end (default 10); then the run is refused, naming\n"
      "                        the run that holds it. One run at a time: two would send\n"
      "                        to and restart every device twice\n"},
     {IDS_FLT_PROVISION_AIUTO_4,
      "A progress line shows on a terminal; then a summary table (or the JSON report).\n"
      "exit status: 0 when every device verified (dry run: could be shown), 1 when one\n"
      "did not, 2 a wrong command line, plan or password file (nothing sent)"}});
