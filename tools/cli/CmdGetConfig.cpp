// ipbuffer-cli get-config: the wizard's download of a device's configuration.
#include "CliCommand.h"
#include "CliTransfer.h"
#include "ScratchFolder.h"

#include "config/ConfigFile.h"
#include "config/ConsoleTransferPoster.h"

#include <iostream>

namespace {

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
                return CliUsageError(NAME, a + " needs a file name ('-' for standard output)");
            output = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return CliUsageError(NAME, "unknown option '" + a + "'");
        } else if (ip.empty()) {
            ip = a;
        } else {
            return CliUsageError(NAME, "one address only");
        }
    }
    if (ip.empty())
        return CliUsageError(NAME, "needs the device's IP address");
    const auto item = CliMakeTransferObject(ip, options, error);
    if (!item)
        return CliUsageError(NAME, error);
    int32_t result = 0;
    if (output != "-") {
        // Saved straight to FILE, beside it first and moved over it when whole.
        item->m_strDownloadFile = output;
        RunTransfer(item, JOB_DOWNLOAD, result);
        return result == 0 ? 0 : CliTransferError(result, item->GetError());
    }

    const CCliScratchFolder scratch;
    if (scratch.GetPath().empty()) {
        std::cerr << "error: no private temporary folder can be made\n";
        return 1;
    }
    RunTransfer(item, JOB_DOWNLOAD, result);
    if (result != 0)
        return CliTransferError(result, item->GetError());
    CConfigReadFile file;
    std::string bytes;
    if (!file.Open(item->m_strLocalFile) || !file.ReadAll(bytes)) {
        std::cerr << "error: the downloaded file " << item->m_strLocalFile << " cannot be read\n";
        return 1;
    }
    std::cout.flush();
    CliStdoutAsBytes();
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace

IPB_CLI_COMMAND(get_config, NAME,
                "get-config IP [--model N] [--password-stdin] [--auth SCHEME] [-o FILE]",
                "Downloads the configuration file of the device at IP over HTTP (port 80), as\n"
                "the wizard does: user \"root\", the factory default password unless another\n"
                "is given, Basic or Digest authentication as the device asks. A wizard's\n"
                "working copy is never touched: with -o the file is saved straight to FILE,\n"
                "otherwise it goes through a folder of its own.\n"
                "\n"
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
                "  -o FILE           write the file to FILE (created private, replaced whole)\n"
                "                    instead of standard output\n"
                "\n"
                "Failures print \"error CODE: TEXT\" (an HTTP status such as 401 or 404, or a\n"
                "network error such as 12029 cannot connect) and exit with status 1.",
                RunGetConfig);
