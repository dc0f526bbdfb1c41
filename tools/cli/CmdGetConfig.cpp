// ipbuffer-cli get-config: the wizard's download of a device's configuration.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliOutput.h"
#include "CliStream.h"
#include "CliTransfer.h"

#include "config/ConsoleTransferPoster.h"
#include "resources/LanguageKeys.h"

namespace {

// Fetches a device's configuration and writes it to a file or to standard output. RunGetConfig
// parses the arguments, opens the target and then builds the transfer object, which learns from
// the target's path and descriptor where to write. RunTransfer does both the download and the
// writing, so nothing is left to copy afterwards. The target therefore has to stay alive until the
// transfer has ended.
constexpr const char* NAME = "get-config";

int RunGetConfig(const std::vector<std::string>& args) {
    std::string ip;
    std::string output = "-";
    CLI_TRANSFER_OPTIONS options;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (CliTakeTransferOption(args, i, options, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (a == "-o" || a == "--output") {
            if (i + 1 == args.size() || args[i + 1].empty())
                return CliUsageError(NAME, CliText(IDS_CLI_SERVE_FILE,
                                                   "%s needs a file name ('-' for standard output)",
                                                   {a}));
            output = args[++i];
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else if (ip.empty()) {
            ip = a;
        } else {
            return CliUsageError(NAME, CliText(IDS_CLI_UN_SOLO_INDIRIZZO, "one address only"));
        }
    }
    if (ip.empty())
        return CliUsageError(NAME,
                             CliText(IDS_CLI_SERVE_INDIRIZZO_IP, "needs the device's IP address"));
    CCliOutput target;
    if (!target.Open(output, error)) {
        return CliFailure(1,
                          CliText(IDS_CLI_NIENTE_SCARICATO, "%s; nothing was downloaded", {error}));
    }
    const auto item = CliMakeTransferObject(ip, options, error);
    if (!item)
        return CliUsageError(NAME, error);
    // Written as it arrives: straight to a descriptor, or beside FILE and
    // moved over it once whole; nothing of a body that is no configuration.
    item->m_strDownloadFile = target.GetPath();
    item->m_nDownloadFd = target.GetDescriptor();
    item->m_bConfigurationOnly = true;
    int32_t result = 0;
    RunTransfer(item, JOB_DOWNLOAD, result);
    return result == 0 ? 0 : CliTransferError(result, item->GetError());
}

} // namespace

IPB_CLI_COMMAND(get_config, NAME,
                "get-config IP [--model N] [--password-stdin] [--auth SCHEME] [-o FILE]",
                RunGetConfig, IDS_CLI_SINTASSI_GET_CONFIG,
                {{IDS_CLI_AIUTO_GET_CONFIG,
                  "Downloads the configuration file of the device at IP over HTTP (port 80), as\n"
                  "the wizard does: user \"root\", the factory default password unless another\n"
                  "is given, Basic or Digest authentication as the device asks. A wizard's\n"
                  "working copy is never touched. The device is reached directly, never through\n"
                  "a proxy (http_proxy and the like are ignored). An answer that is not a\n"
                  "configuration file (it does not start with \"VERSION \": an HTML page, an\n"
                  "empty body) or is larger than 16 MiB is refused: nothing is written.\n"},
                 {IDS_CLI_AIUTO_GET_CONFIG_OPZIONI,
                  "options:\n"
                  "  --model N         the device's model code (default 49); models 49, 51, 52\n"
                  "                    and 53 are read from /cgi-bin/returnfile.cgi, all others\n"
                  "                    from /CGI/mReturnFileCGI\n"
                  "  --password-stdin  read the device's password from the first line of\n"
                  "                    standard input\n"
                  "  --auth SCHEME     basic or digest: the device's scheme, when known. Basic\n"
                  "                    credentials then go with the first request, which saves\n"
                  "                    the round trip that learns the scheme; a device that\n"
                  "                    asks for the other scheme still gets it\n"
                  "  -o FILE           write the file to FILE instead of standard output ('-').\n"
                  "                    A missing or regular FILE is replaced whole once the\n"
                  "                    file has arrived (created private; through a link, the\n"
                  "                    file it names); a character device or FIFO (/dev/null,\n"
                  "                    /dev/stdout) is written directly; a folder is refused\n"},
                 {IDS_CLI_AIUTO_GET_CONFIG_FINE,
                  "Failures print \"error CODE: TEXT\" (an HTTP status such as 401 or 404, or a\n"
                  "network error such as 12029 cannot connect, 12002 time-out, 12152 not a\n"
                  "configuration; 1 for an output that cannot be written) and exit with status\n"
                  "1; a wrong command line prints \"error 2: get-config: TEXT\" and the usage\n"
                  "line and exits with status 2."}});
