#include "CliCommand.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

// A password typed at a terminal is not echoed; one piped in is read as is.
std::string CliReadPasswordStdin() {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "Password: " << std::flush;
    }
    std::string line;
    line.reserve(1024); // not moved while it grows: no stray copies of the start
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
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

void CliStdinAsBytes() {} // POSIX streams never translate line ends

namespace {

std::atomic<bool>* g_pInterrupted = nullptr;

extern "C" void OnInterrupt(int) {
    g_pInterrupted->store(true);
}

} // namespace

void CliCatchInterrupts(std::atomic<bool>* flag) {
    g_pInterrupted = flag;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool CliStandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
