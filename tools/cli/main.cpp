// ipbuffer-cli: the wizard's core for scripts and technicians.
#include "CliCommand.h"
#include "CliStream.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The map is built on the first call, so a command may register from a static initializer in
// another file, whatever order those run in.
std::map<std::string, CliCommand>& Commands() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

void PrintOverview(CCliStream out) {
    out << "usage: ipbuffer-cli COMMAND [ARGS...]\n"
           "       ipbuffer-cli COMMAND --help (or: help COMMAND)\n"
           "       ipbuffer-cli --version (or: -V)\n\n"
           "Finds, addresses and configures Sarvik IP Buffer devices on the LAN.\n\n"
           "commands:\n";
    for (const auto& [name, cmd] : Commands())
        out << "  " << cmd.synopsis << "\n";
    out << "\nErrors go to standard error as \"error CODE: TEXT\"; exit status 0 means success.\n";
}

} // namespace

// A later command of the same name replaces the earlier one. The constant result lets a call
// initialize a static variable.
bool RegisterCliCommand(const CliCommand& command) {
    Commands()[command.name] = command;
    return true;
}

// Returns the exit status so that a command can end with "return CliUsageError(...)". For a name
// that is not registered only the message is printed.
int CliUsageError(const char* command, const std::string& message) {
    CliErr() << "ipbuffer-cli " << command << ": " << message << "\n";
    if (auto it = Commands().find(command); it != Commands().end())
        CliErr() << "usage: ipbuffer-cli " << it->second.synopsis << "\n";
    return CLI_EXIT_USAGE;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        // A missing command is an error, so the text goes to standard error; when asked for, it
        // goes to standard output with status 0.
        PrintOverview(CliErr());
        return CLI_EXIT_USAGE;
    }
    std::string name = argv[1];
    // "help COMMAND" is "COMMAND --help".
    const bool helpFor = name == "help" && argc > 2;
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
        CliErr() << "ipbuffer-cli: unknown " << (name[0] == '-' ? "option" : "command") << " '"
                 << name << "'\n\n";
        PrintOverview(CliErr());
        return CLI_EXIT_USAGE;
    }
    // For "help COMMAND" the first element is the command's own name; run never sees it, because
    // the help branch returns first.
    std::vector<std::string> args(argv + 2, argv + argc);
    // A help option anywhere among the arguments wins, even after valid ones, and the command does
    // not run.
    if (helpFor || std::find_if(args.begin(), args.end(), [](const std::string& a) {
                       return a == "--help" || a == "-h";
                   }) != args.end()) {
        CliOut() << "usage: ipbuffer-cli " << it->second.synopsis << "\n\n"
                 << it->second.help << "\n";
        return 0;
    }
    return it->second.run(args);
}
