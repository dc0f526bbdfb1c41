// ipbuffer-cli: the wizard's core for scripts and technicians.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "resources/LanguageKeys.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Keeps the table of commands and hands the command line to the right one. Commands are entered by
// name through RegisterCliCommand; the table is created on first use, so even a registration that
// runs before main finds it ready. main answers help and version requests itself, looks up any
// other name and returns the status of the command's run function. CliUsageError uses the same
// table to add the usage line to a command's complaint.
std::map<std::string, CliCommand>& Commands() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake. The map lists the commands in name order.
void PrintOverview(CCliStream out) {
    out << CliText(IDS_CLI_PANORAMICA,
                   "usage: ipbuffer-cli COMMAND [ARGS...]\n"
                   "       ipbuffer-cli COMMAND --help (or: help COMMAND)\n"
                   "       ipbuffer-cli --version (or: -V)\n\n"
                   "Finds, addresses and configures Sarvik IP Buffer devices on the LAN.\n\n"
                   "commands:")
        << "\n";
    for (const auto& [name, cmd] : Commands())
        out << "  " << CliSynopsis(cmd) << "\n";
    out << "\n"
        << CliText(IDS_CLI_PANORAMICA_ERRORI,
                   "Errors go to standard error as \"error CODE: TEXT\" (CODE: the device's or\n"
                   "the transfer's error code, else the exit status), warnings as \"warning:\n"
                   "TEXT\"; exit status 0 means success.")
        << "\n";
}

std::string UsageLine(const CliCommand& command) {
    return CliText(IDS_CLI_USO, "usage: %s", {"ipbuffer-cli " + CliSynopsis(command)});
}

} // namespace

// A second command with the same name replaces the first. The result is always true, so a call can
// serve as an initialiser.
bool RegisterCliCommand(const CliCommand& command) {
    Commands()[command.name] = command;
    return true;
}

std::string CliSynopsis(const CliCommand& command) {
    return CliText(command.synopsisKey, command.synopsis);
}

std::string CliHelp(const CliCommand& command) {
    std::string help;
    // The added newline turns into a blank line between parts when the earlier part ends with its
    // own; the last part needs none, as main adds it.
    for (const CLI_TEXT& part : command.helpParts)
        help += (help.empty() ? "" : "\n") + CliText(part.key, part.english);
    return help;
}

int CliUsageError(const char* command, const std::string& message) {
    CliFailure(CLI_EXIT_USAGE, std::string(command) + ": " + message);
    // Uses find because operator[] would enter an empty command under an unknown name; such a name
    // just gets no usage line.
    if (auto it = Commands().find(command); it != Commands().end())
        CliErr() << UsageLine(it->second) << "\n";
    return CLI_EXIT_USAGE;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintOverview(CliErr());
        return CLI_EXIT_USAGE;
    }
    std::string name = argv[1];
    // "help COMMAND" is "COMMAND --help".
    const bool helpFor = name == "help" && argc > 2;
    // A bare "help" keeps its name and gets the overview below.
    if (helpFor)
        name = argv[2];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintOverview(CliOut());
        return 0;
    }
    if (name == "--version" || name == "-V") {
        CliOut() << "ipbuffer-cli " << IPB_VERSION << "\n";
        return 0;
    }
    auto it = Commands().find(name);
    if (it == Commands().end()) {
        CliFailure(CLI_EXIT_USAGE,
                   name[0] == '-'
                       ? CliText(IDS_CLI_OPZIONE_SCONOSCIUTA, "unknown option '%s'", {name})
                       : CliText(IDS_CLI_COMANDO_SCONOSCIUTO, "unknown command '%s'", {name}));
        CliErr() << "\n";
        PrintOverview(CliErr());
        return CLI_EXIT_USAGE;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // A help flag anywhere wins before the command sees its arguments: "scan --sweeps --help"
    // prints help.
    if (helpFor || std::find_if(args.begin(), args.end(), [](const std::string& a) {
                       return a == "--help" || a == "-h";
                   }) != args.end()) {
        CliOut() << UsageLine(it->second) << "\n\n" << CliHelp(it->second) << "\n";
        return 0;
    }
    return it->second.run(args);
}
