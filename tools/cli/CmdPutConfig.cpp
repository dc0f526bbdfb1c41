// ipbuffer-cli put-config: the wizard's upload of a configuration file.
#include "CliCommand.h"
#include "CliTransfer.h"

#include "config/ConsoleTransferPoster.h"

namespace {

constexpr const char* NAME = "put-config";

int RunPutConfig(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    CLI_TRANSFER_OPTIONS options;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (CliTakeTransferOption(args, i, options, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (a.size() > 1 && a[0] == '-') {
            return CliUsageError(NAME, "unknown option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        return CliUsageError(NAME, "needs the device's IP address and the file to send");
    const auto item = CliMakeTransferObject(positional[0], options, error);
    if (!item)
        return CliUsageError(NAME, error);
    item->m_strLocalFile = positional[1];
    int32_t result = 0;
    RunTransfer(item, JOB_UPLOAD, result);
    return result == 0 ? 0 : CliTransferError(result, item->GetError());
}

} // namespace

IPB_CLI_COMMAND(put_config, NAME,
                "put-config IP FILE [--model N] [--password-stdin] [--auth SCHEME]",
                "Uploads FILE to the device at IP over HTTP (port 80) as its new configuration,\n"
                "as the wizard's apply page does: a POST whose body is the file's text (up to\n"
                "its first NUL byte in each 255-byte piece), user \"root\", the factory default\n"
                "password unless another is given. The device restarts with the new file.\n"
                "\n"
                "options:\n"
                "  --model N         the device's model code (default 49); models 49, 51, 52\n"
                "                    and 53 take /cgi-bin/uploadfile.cgi, all others\n"
                "                    /CGI/mUploadCGI\n"
                "  --password-stdin  read the device's password from the first line of\n"
                "                    standard input\n"
                "  --auth SCHEME     basic or digest: the device's scheme, when known. Basic\n"
                "                    credentials then go with the first request, which saves\n"
                "                    the round trip that learns the scheme; a device that\n"
                "                    asks for the other scheme still gets it\n"
                "\n"
                "Failures print \"error CODE: TEXT\" and exit with status 1: 400 when the device\n"
                "refused the file (TEXT holds the start of its answer), another HTTP status\n"
                "when it has no upload function, a network error number otherwise.",
                RunPutConfig);
