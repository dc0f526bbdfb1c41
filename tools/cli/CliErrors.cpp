// The console program's error lines: every one says what went wrong in words.
#include "CliCommand.h"

#include "app/ErrorText.h"
#include "config/HttpRequest.h"
#include "discovery/DeviceMessage.h"

#include <iostream>

std::string CliResultText(int code, const std::string& text) {
    if (IsAccessRefused(code))
        return "the device refused the password (user \"root\")";
    if (code == DISCOVERY_RC_NO_SOCKET)
        return "the request could not be sent: no network interface is up, or the network "
               "refused it";
    if (!text.empty())
        return text;
    const std::string table = GetErrorText(code);
    // The table knows a few statuses; others come out as a bare number.
    if (code >= 100 && code <= 599 && table.rfind("Unknown Error", 0) == 0)
        return "the device answered with HTTP status " + std::to_string(code);
    return table;
}

int CliError(int code, const std::string& text) {
    std::cerr << "error " << code << ": " << CliResultText(code, text) << "\n";
    return 1;
}

int CliUnknownArgument(const char* command, const std::string& arg) {
    return CliUsageError(
        command, (arg.size() > 1 && arg[0] == '-' ? "unknown option '" : "unexpected argument '") +
                     arg + "'");
}
