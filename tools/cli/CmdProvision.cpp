// ipbuffer-cli provision: carries out a plan of many devices.
#include "CliCommand.h"
#include "CliFleet.h"
#include "CliJson.h"
#include "CliStream.h"
#include "ScratchFolder.h"

#include "app/Timing.h"
#include "config/ConfigFile.h"
#include "fleet/FleetProvision.h"
#include "fleet/FleetRunLock.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr const char* NAME = "provision";
constexpr int PROVISION_MAX_TIMEOUT_S = 24 * 3600;

// Ctrl-C lets the devices in progress end their step and keeps the state;
// a second one ends the program at once.
std::atomic<bool> g_bInterrupted{false};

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
        return "verified earlier";
    if (r.bUnchanged)
        return "verified, unchanged";
    if (r.bVerified)
        return "verified";
    if (r.nFailedStep != FLEET_STEP_NONE)
        return std::string("failed: ") + GetFleetStepName(r.nFailedStep);
    if (dry)
        return std::to_string(r.changes.size()) + " keys to change";
    return "not done";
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
            std::printf("%s (row %d)%s%s\n", r.strMac.c_str(), r.nRow,
                        r.strIp.empty() ? "" : " at ", r.strIp.c_str());
            if (!r.strNote.empty())
                std::printf("  %s\n", EscapeControlCharacters(r.strNote).c_str());
            if (r.nFailedStep != FLEET_STEP_NONE)
                std::printf("  cannot be shown (%s): %s\n", GetFleetStepName(r.nFailedStep),
                            EscapeControlCharacters(ErrorWords(r)).c_str());
            else if (r.bResumed)
                std::printf("  verified by an earlier run: nothing to send\n");
            else if (r.changes.empty())
                std::printf("  nothing would change\n");
            else
                std::fputs(FormatConfigDiff(r.changes, "  ").c_str(), stdout);
        }
        std::printf("\n");
    }
    std::printf("%-4s %-17s %-15s %-18s %s\n", "Row", "MAC", "Address", "Result", "Error");
    for (const auto& r : reports)
        std::printf("%-4d %-17s %-15s %-18s %s\n", r.nRow, r.strMac.c_str(),
                    r.strIp.empty() ? "-" : r.strIp.c_str(), Result(r, dry).c_str(),
                    EscapeControlCharacters(ErrorWords(r)).c_str());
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
                return CliUsageError(NAME, "--state needs a file");
            statePath = args[++i];
        } else if (a == "--timeout") {
            if (i + 1 == args.size() ||
                !CliParseCount(args[++i], 1, PROVISION_MAX_TIMEOUT_S, timeoutS))
                return CliUsageError(NAME, "--timeout takes seconds from 1 to 86400");
        } else if (a == "--wait") {
            if (i + 1 == args.size() || !CliParseCount(args[++i], 0, 3600, waitS))
                return CliUsageError(NAME, "--wait takes seconds from 0 to 3600");
        } else if (a == "--sweeps") {
            if (i + 1 == args.size() || !CliParseCount(args[++i], 1, 100, options.nSweeps))
                return CliUsageError(NAME, "--sweeps takes a number from 1 to 100");
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else if (planPath.empty()) {
            planPath = a;
        } else {
            return CliUsageError(NAME, "one plan only");
        }
    }
    if (planPath.empty())
        return CliUsageError(NAME, "needs the plan (a CSV file)");

    // Everything is checked before anything is sent.
    std::string text;
    int err = 0;
    if (!ReadRegularFile(planPath, text, err, PLAN_MAX_BYTES)) {
        CliErr() << "error: " << planPath << ": " << FileReadErrorText(err, PLAN_MAX_BYTES)
                 << "; nothing was sent\n";
        return CLI_EXIT_USAGE;
    }
    std::vector<PLAN_ROW> rows;
    if (!ParseFleetPlan(text, rows, error) || !CheckPlanAgainstPc(rows, GetPcAddresses(), error)) {
        CliErr() << "error: " << planPath << ": " << error << "; nothing was sent\n";
        return CLI_EXIT_USAGE;
    }
    CFleetPasswords passwords;
    if (!CliLoadPasswords(common, passwords)) {
        CliErr() << "nothing was sent\n";
        return CLI_EXIT_USAGE;
    }
    CFleetState state;
    if (statePath.empty())
        statePath = planPath + ".state";
    // Before the state is read: a run that held it has then written its last.
    CFleetRunLock lock;
    if (!options.bDryRun && !lock.Lock(planPath, statePath, waitS * 1000, error)) {
        CliErr() << "error: " << error << "; nothing was sent\n";
        return CLI_EXIT_USAGE;
    }
    if (!state.Load(statePath, error) || (!options.bDryRun && !state.Save(error))) {
        CliErr() << "error: " << error << "; nothing was sent\n";
        return CLI_EXIT_USAGE;
    }
    const CCliScratchFolder scratch;
    if (scratch.GetPath().empty()) {
        CliErr() << "error: no private temporary folder can be made\n";
        return 1;
    }

    options.nParallel = common.nParallel;
    options.nTimeoutMs = timeoutS * 1000;
    options.strWorkFolder = scratch.GetPath();
    options.pState = &state;
    options.pCancel = &g_bInterrupted;
    CliCatchInterrupts(&g_bInterrupted);
    CFleetProvision provision(std::move(rows), passwords, options);
    CCliProgressLine line;
    provision.SetProgressCallback([&line](const FLEET_PROGRESS& p) {
        line.Show("provision: " + std::to_string(p.nDone) + " done, " + std::to_string(p.nFailed) +
                  " failed, " + std::to_string(p.nRunning) + " in progress, of " +
                  std::to_string(p.nTotal));
    });
    provision.Run();
    line.End();

    const auto& reports = provision.GetReports();
    if (common.bJson)
        PrintJson(planPath, options.bDryRun, g_bInterrupted, reports);
    else
        PrintSummary(options.bDryRun, reports);
    if (g_bInterrupted)
        CliErr() << "interrupted: the devices verified so far are in " << statePath
                 << "; run the plan again to go on with the rest\n";
    bool ok = true;
    if (const std::string why = state.GetWriteError(); !why.empty()) {
        CliErr() << "error: " << why
                 << "; the devices verified since are not recorded and a next run configures "
                    "them again\n";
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
    "again: every key the row set is compared.\n"
    "\n"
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
    "                        sent, no restart\n"
    "  --json                the report as JSON: per device found, assigned, uploaded,\n"
    "                        verified, unchanged, failed_step and error, differing keys,\n"
    "                        changes (key by key; a password only as \"secret\")\n"
    "  --timeout SECONDS     the whole plan's bound (default 1800)\n"
    "  --sweeps N            discovery sweeps at most (default 3; the scan ends as soon\n"
    "                        as every planned MAC has answered)\n"
    "  --wait SECONDS        how long to wait for another run on the same plan or state\n"
    "                        file to end (default 10); then the run is refused, naming\n"
    "                        the run that holds it. One run at a time: two would send\n"
    "                        to and restart every device twice\n"
    "\n"
    "A progress line shows on a terminal; then a summary table (or the JSON report).\n"
    "exit status: 0 when every device verified (dry run: could be shown), 1 when one\n"
    "did not, 2 a wrong command line, plan or password file (nothing sent)",
    RunProvision);
