#pragma once
#include <atomic>
#include <string>
#include <system_error>
#include <vector>

// A text of the console program: its key in the language file, and the
// English words for a run without it.
struct CLI_TEXT {
    const char* key;
    const char* english;
};

// A subcommand of ipbuffer-cli. Each command lives in its own file and
// registers itself with IPB_CLI_COMMAND, so commands are added without
// touching the dispatcher.
struct CliCommand {
    const char* name;                                 // "scan"
    const char* synopsis;                             // "scan [--sweeps N] [--all] [--json]"
    int (*run)(const std::vector<std::string>& args); // args after the command name
    // The synopsis in the run's language, and what the command does and its
    // options, shown by "CMD --help": parts one after the other, since a text
    // of the language file holds at most 2047 characters.
    const char* synopsisKey;
    std::vector<CLI_TEXT> helpParts;
};

bool RegisterCliCommand(const CliCommand& command);

#define IPB_CLI_COMMAND(id, ...)                                                                   \
    static const bool ipb_cli_registered_##id = RegisterCliCommand(CliCommand{__VA_ARGS__})

// Exit status for a command line that cannot be understood.
inline constexpr int CLI_EXIT_USAGE = 2;

// Prints "error 2: CMD: message" and the command's synopsis to standard
// error; returns CLI_EXIT_USAGE.
int CliUsageError(const char* command, const std::string& message);
// The synopsis and the help of a command in the run's language.
std::string CliSynopsis(const CliCommand& command);
std::string CliHelp(const CliCommand& command);
// The same for an argument the command does not take: "unknown option '-x'"
// or "unexpected argument 'x'".
int CliUnknownArgument(const char* command, const std::string& arg);
// arg is an option ("-x", "--x"); "-" alone names standard input or output.
inline bool CliIsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// Reads a password from standard input: the first line, without its line end;
// not echoed when standard input is a terminal. An empty line is an empty
// password; standard input at its end before any line is an error that ends
// the program (exit 2).
std::string CliReadPasswordStdin();
// Typing at a terminal or console is not echoed until CliShowInput; false
// when standard input is no terminal (nothing changed).
bool CliHideInput();
void CliShowInput();

// Standard input gives its bytes as they stand from now on: a configuration
// keeps its own line ends (on Windows no CR is dropped before each LF).
void CliStdinAsBytes();

// The first interrupt (Ctrl-C, or a request to end) sets *flag; a second one
// ends the program at once.
void CliCatchInterrupts(std::atomic<bool>* flag);

// Standard error is a terminal (someone watches it).
bool CliStandardErrorIsTerminal();

// The absolute name of the file that file names, every link resolved; "",
// with why in ec, when it cannot be resolved.
std::string CliResolvedPath(const std::string& file, std::error_code& ec);

// The words for a result code of an exchange or transfer: text when given,
// else the code's message; for codes whose message says nothing to a user
// (-1, a refused password, a bare HTTP status) what went wrong.
std::string CliResultText(int code, const std::string& text = {});
// "error CODE: TEXT" (CliResultText) on standard error; returns 1.
int CliError(int code, const std::string& text = {});
// "error N: text" on standard error; returns N. For a failure of the
// program's own (a file it cannot read, a value it refuses, a lock) N is the
// exit status the run ends with; text is in the run's language already.
int CliFailure(int status, const std::string& text);
// "warning: text" on standard error: told, and the run goes on.
void CliWarning(const std::string& text);
