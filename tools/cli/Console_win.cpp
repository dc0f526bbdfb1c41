/*
 * Handles console echo, console events, binary input and path resolution for the command line on
 * Windows. CliShowInput restores the mode that a successful CliHideInput saved, so the two are
 * called in that order. Console events set the caller's flag through a shared pointer, so the flag
 * must outlive them.
 */
#include "CliCommand.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <io.h>

namespace {
DWORD g_savedInputMode = 0;
}

bool CliHideInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // GetConsoleMode fails for a pipe or a file, which is how redirected input is told from a
    // console.
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &g_savedInputMode))
        return false;
    SetConsoleMode(input, g_savedInputMode & ~DWORD(ENABLE_ECHO_INPUT));
    return true;
}

void CliShowInput() {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_savedInputMode);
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

// Windows calls this on a thread of its own, hence the atomic flag.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The second one goes to the system's handler, which ends the program.
    if (g_pInterrupted->exchange(true))
        return FALSE;
    // Marks the event as handled, so that after Ctrl-C the program runs on and can react to the
    // flag.
    return TRUE;
}

} // namespace

void CliCatchInterrupts(std::atomic<bool>* flag) {
    g_pInterrupted = flag;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

std::string CliResolvedPath(const std::string& file, std::error_code& ec) {
    return std::filesystem::canonical(file, ec).string();
}
