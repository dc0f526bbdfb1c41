#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "resources/LanguageKeys.h"

#include <cstdio>
#include <cstdlib>

// A password typed at a terminal is not echoed; one piped in is read as is.
std::string CliReadPasswordStdin() {
    // Read byte by byte: no stdio buffer keeps a copy of the password, and
    // what follows its line stays in the pipe.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    const bool terminal = CliHideInput();
    if (terminal)
        CliErr() << "Password: ";
    std::string line;
    line.reserve(1024); // not moved while it grows: no stray copies of the start
    bool read = false;
    for (int c; (c = std::getc(stdin)) != EOF;) {
        read = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (terminal) {
        CliShowInput();
        CliErr() << "\n";
    }
    if (!read) {
        // Nothing at all: a script whose pipe delivered nothing, not a blank password.
        std::exit(CliFailure(CLI_EXIT_USAGE, CliText(IDS_CLI_STDIN_VUOTO,
                                                     "standard input is empty: no password was "
                                                     "read")));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
