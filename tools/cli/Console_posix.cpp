/*
 * Handles terminal echo, interrupt signals and path resolution for the command line on POSIX
 * systems. Hiding and showing input share one saved copy of the terminal settings, so CliShowInput
 * may be called only after CliHideInput returned true. The signal handler reaches the caller's
 * flag through a shared pointer, so that flag must live as long as signals can arrive.
 */
#include "CliCommand.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace {
termios g_savedInput{};
}

bool CliHideInput() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_savedInput) != 0)
        return false;
    termios quiet = g_savedInput;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards what was typed but not yet read.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    return true;
}

void CliShowInput() {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedInput);
}

void CliStdinAsBytes() {} // POSIX streams never translate line ends

namespace {

std::atomic<bool>* g_pInterrupted = nullptr;

extern "C" void OnInterrupt(int) {
    g_pInterrupted->store(true);
}

} // namespace

void CliCatchInterrupts(std::atomic<bool>* flag) {
    // Set before the handlers are installed, since OnInterrupt uses it without a null test.
    g_pInterrupted = flag;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    // The handler works once per signal: a second Ctrl-C meets the default action and ends the
    // program.
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool CliStandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

// realpath rather than std::filesystem: an edit then runs none of its code.
std::string CliResolvedPath(const std::string& file, std::error_code& ec) {
    char* resolved = realpath(file.c_str(), nullptr);
    if (!resolved) {
        ec.assign(errno, std::generic_category());
        return {};
    }
    ec.clear();
    std::string path = resolved;
    std::free(resolved);
    return path;
}
