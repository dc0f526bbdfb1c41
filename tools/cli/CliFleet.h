#pragma once
// What provision, backup and diff share: their common options and the
// terminal's progress line.
#include "CliCommand.h"

#include "fleet/FleetPasswords.h"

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
            error = "--parallel takes a number from 1 to " + std::to_string(CLI_FLEET_MAX_PARALLEL);
        return true;
    }
    if (args[i] == "--password-file") {
        if (i + 1 == args.size() || args[i + 1].empty())
            error = "--password-file needs a file";
        else
            options.strPasswordFile = args[++i];
        return true;
    }
    return false;
}

// The password file of the options, when one was given. False, with the
// reason on standard error, when it cannot be used.
inline bool CliLoadPasswords(const CLI_FLEET_OPTIONS& options, CFleetPasswords& passwords) {
    if (options.strPasswordFile.empty())
        return true;
    std::string error;
    if (passwords.Load(options.strPasswordFile, error))
        return true;
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return false;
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
