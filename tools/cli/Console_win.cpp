#include "CliCommand.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>

// A password typed at the console is not echoed; one piped in is read as is.
std::string CliReadPasswordStdin() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    const bool console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &saved);
    if (console) {
        SetConsoleMode(input, saved & ~DWORD(ENABLE_ECHO_INPUT));
        std::cerr << "Password: " << std::flush;
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (console) {
        SetConsoleMode(input, saved);
        std::cerr << "\n";
    }
    if (!read && line.empty()) {
        // Nothing at all: a script whose pipe delivered nothing, not a blank password.
        std::cerr << "ipbuffer-cli: standard input is empty: no password was read\n";
        std::exit(CLI_EXIT_USAGE);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void CliStdinAsBytes() {
    _setmode(_fileno(stdin), _O_BINARY);
}

bool CliStandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

namespace {

std::atomic<bool>* g_pInterrupted = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The second one goes to the system's handler, which ends the program.
    if (g_pInterrupted->exchange(true))
        return FALSE;
    return TRUE;
}

} // namespace

void CliCatchInterrupts(std::atomic<bool>* flag) {
    g_pInterrupted = flag;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
