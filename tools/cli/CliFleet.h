#pragma once
// What provision, backup and diff share: their common options and the
// terminal's progress line.
#include "CliCommand.h"
#include "CliLanguage.h"

#include "fleet/FleetPasswords.h"
#include "resources/LanguageKeys.h"

#include <cstdio>
#include <string>
#include <vector>

inline constexpr int CLI_FLEET_MAX_PARALLEL = 64;

// A decimal number from lo to hi.
inline bool CliParseCount(const std::string& text, int lo, int hi, int& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long v = std::stol(text);
    if (v < lo || v > hi)
        return false;
    value = int(v);
    return true;
}

struct CLI_FLEET_OPTIONS {
    int nParallel = 8;
    bool bJson = false;
    std::string strPasswordFile;
};

// --parallel N, --json and --password-file FILE. True when args[i] is one of
// them (i then stands on its last word); error tells a bad value.
inline bool CliTakeFleetOption(const std::vector<std::string>& args, std::size_t& i,
                               CLI_FLEET_OPTIONS& options, std::string& error) {
    if (args[i] == "--json") {
        options.bJson = true;
        return true;
    }
    if (args[i] == "--parallel") {
        if (i + 1 == args.size() ||
            !CliParseCount(args[++i], 1, CLI_FLEET_MAX_PARALLEL, options.nParallel))
            error = CliText(IDS_FLT_USO_PARALLELO, "--parallel takes a number from 1 to %s",
                            {std::to_string(CLI_FLEET_MAX_PARALLEL)});
        return true;
    }
    if (args[i] == "--password-file") {
        if (i + 1 == args.size() || args[i + 1].empty())
            error = CliText(IDS_FLT_USO_FILE_PASSWORD, "--password-file needs a file");
        else
            options.strPasswordFile = args[++i];
        return true;
    }
    return false;
}

inline std::string CliFleetSweepsUsage() {
    return CliText(IDS_CLI_RICERCHE_DA_1_A_100, "--sweeps takes a number from 1 to 100");
}

// The password file of the options, when one was given. False, with why in
// error ("FILE: line 3: ..."), when it cannot be used.
inline bool CliLoadPasswords(const CLI_FLEET_OPTIONS& options, CFleetPasswords& passwords,
                             std::string& error) {
    return options.strPasswordFile.empty() || passwords.Load(options.strPasswordFile, error);
}

// A column of a table: text padded to width characters (not bytes: the words
// may be Italian), on the left or, for numbers, on the right.
inline std::string CliFleetCell(const std::string& text, std::size_t width, bool right = false) {
    const std::size_t characters = CliTextWidth(text);
    const std::string pad(characters < width ? width - characters : 0, ' ');
    return right ? pad + text : text + pad;
}

// One line on standard error that rewrites itself, only on a terminal.
class CCliProgressLine {
public:
    CCliProgressLine() : m_bTerminal(CliStandardErrorIsTerminal()) {}
    void Show(const std::string& text) {
        if (m_bTerminal)
            std::fprintf(stderr, "\r\033[K%s", text.c_str());
    }
    void End() {
        if (m_bTerminal)
            std::fputs("\r\033[K", stderr);
    }

private:
    bool m_bTerminal;
};
