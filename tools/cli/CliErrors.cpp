// The console program's error lines: every one says what went wrong in words.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "app/ErrorText.h"
#include "config/HttpRequest.h"
#include "discovery/DeviceMessage.h"
#include "resources/LanguageKeys.h"

#include <cstdint>
#include <cstdio>

// In the chosen language: the program's own words, and those of the device
// error table; a transfer's own text (which names its details) as it is
// unless it is the table's.
std::string CliResultText(int code, const std::string& text) {
    if (IsAccessRefused(code))
        return CliText(IDS_CLI_MSG_PASSWORD_RIFIUTATA,
                       "the device refused the password (user \"root\")");
    // Whatever the transfer wrote for it: a redirect is never followed (the
    // answer would come from another host).
    if (code >= 300 && code <= 399)
        return CliText(IDS_CLI_MSG_REINDIRIZZAMENTO,
                       "the device answered with a redirect (HTTP status %s), which is not "
                       "followed",
                       {std::to_string(code)});
    if (code == HTTP_ERR_OUT_OF_HANDLES)
        return CliText(IDS_CLI_MSG_TROPPI_FILE_APERTI,
                       "too many open files: the program reached its limit of open files "
                       "(ulimit -n)");
    if (code == DISCOVERY_RC_NO_SOCKET)
        return CliText(IDS_CLI_MSG_RICHIESTA_NON_INVIATA,
                       "the request could not be sent: no network interface is up, or the "
                       "network refused it");
    const std::string table = GetErrorText(code);
    if (!text.empty() && text != table)
        return CliTransferText(code, text);
    if (std::string words = CliErrorTableText(code); !words.empty())
        return words;
    // The table knows a few statuses; others come out as a bare number.
    if (code >= 100 && code <= 599 && table.rfind("Unknown Error", 0) == 0)
        return CliText(IDS_CLI_MSG_STATO_HTTP, "the device answered with HTTP status %s",
                       {std::to_string(code)});
    if (table.rfind("Unknown Error", 0) == 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(static_cast<uint32_t>(code)));
        return CliText(IDS_CLI_ERRORE_SCONOSCIUTO, "unknown error (code %s)", {hex});
    }
    return table;
}

int CliError(int code, const std::string& text) {
    // The words first: the first text of a run may bring notices, each a
    // line of its own.
    const std::string words = CliResultText(code, text);
    CliErr() << "error " << code << ": " << words << "\n";
    return 1;
}

int CliFailure(int status, const std::string& text) {
    CliTellStartupNotices();
    CliErr() << "error " << status << ": " << text << "\n";
    return status;
}

void CliWarning(const std::string& text) {
    CliTellStartupNotices();
    CliErr() << "warning: " << text << "\n";
}

int CliUnknownArgument(const char* command, const std::string& arg) {
    return CliUsageError(
        command, CliIsOption(arg)
                     ? CliText(IDS_CLI_OPZIONE_SCONOSCIUTA, "unknown option '%s'", {arg})
                     : CliText(IDS_CLI_ARGOMENTO_INATTESO, "unexpected argument '%s'", {arg}));
}
