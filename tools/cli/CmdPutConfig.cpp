// ipbuffer-cli put-config: the wizard's upload of a configuration file.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"
#include "CliTransfer.h"

#include "config/ConfigFile.h"
#include "config/ConfigText.h"
#include "config/ConsoleTransferPoster.h"
#include "resources/LanguageKeys.h"

#include <cerrno>
#include <cstdio>

namespace {

// Sends a configuration text to one device and turns the outcome into an exit status. The
// arguments are sorted into transfer options and two positionals, the whole text is brought into
// memory from a file or standard input, and its header is checked. Only then is the transfer
// object built, given that same text and run as an upload. A wrong command line goes through
// CliUsageError, an unusable text through CliFailure with status 1, and a failed transfer through
// CliTransferError.
constexpr const char* NAME = "put-config";

// Standard input to its end, up to the body cap; false, with errno in err.
bool ReadStandardInput(std::string& text, int& err) {
    // Has to come before the first fread, so that the whole input is read under the same mode.
    CliStdinAsBytes();
    char buf[65536];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, stdin)) {
        text.append(buf, n);
        // Tested after each piece, so an endless pipe stops at most one buffer past the cap; a
        // text of exactly the cap still passes.
        if (text.size() > CONFIG_BODY_MAX_BYTES) {
            err = EFBIG;
            return false;
        }
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. An empty
    // input is no error: it returns true with no text.
    if (std::ferror(stdin)) {
        err = EIO;
        return false;
    }
    return true;
}

int RunPutConfig(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    CLI_TRANSFER_OPTIONS options;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A true result with error text means the option was recognised but is unusable; false
        // means the argument is not a transfer option and the branches below decide.
        if (CliTakeTransferOption(args, i, options, error)) {
            if (!error.empty())
                return CliUsageError(NAME, error);
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else {
            // A lone "-" has to end up here, since it stands for standard input as the file.
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        return CliUsageError(NAME, CliText(IDS_CLI_SERVE_INDIRIZZO_E_FILE,
                                           "needs the device's IP address and the file to send"));
    const std::string& file = positional[1];
    // Both would draw on the same stream. The test precedes ReadStandardInput, which would consume
    // everything up to the end.
    if (file == "-" && options.passwordStdin)
        return CliUsageError(NAME,
                             CliText(IDS_CLI_STDIN_PASSWORD_E_FILE,
                                     "standard input cannot give both the password and the file"));
    // Read and checked before anything travels: a regular file (a FIFO or
    // device is refused at once) or standard input, up to the body cap.
    std::string text;
    int err = 0;
    // Used in the messages and as the item's file name, so "-" shows up as readable words.
    const std::string name = file == "-" ? CliText(IDS_CLI_STANDARD_INPUT, "standard input") : file;
    if (file == "-" ? !ReadStandardInput(text, err) : !ReadRegularFile(file, text, err))
        return CliFailure(1, CliText(IDS_CLI_NIENTE_INVIATO, "%s; nothing was sent",
                                     {name + ": " + FileReadErrorText(err)}));
    // Empty standard input gets as far as this check, because reading it succeeded. The inner
    // sentence becomes the %s of the outer one, which adds that nothing was sent.
    if (!HasVersionHeader(text))
        return CliFailure(1, CliText(IDS_CLI_NIENTE_INVIATO, "%s; nothing was sent",
                                     {CliText(IDS_CLI_NON_CONFIGURAZIONE,
                                              "%s is not a configuration file (it does not start "
                                              "with \"VERSION \")",
                                              {name})}));
    const auto item = CliMakeTransferObject(positional[0], options, error);
    if (!item)
        return CliUsageError(NAME, error);
    item->m_strLocalFile = name;
    item->m_bUploadText = true;
    // The text that passed the check is the one handed over; the local string must not be used
    // after the move.
    item->m_strUploadText = std::move(text);
    int32_t result = 0;
    RunTransfer(item, JOB_UPLOAD, result);
    // The item must outlive the run, as its error text is read here.
    return result == 0 ? 0 : CliTransferError(result, item->GetError());
}

} // namespace

// The synopsis starts with the command word because the usage line and the command list print it
// as it stands, with nothing but a prefix.
IPB_CLI_COMMAND(
    put_config, NAME, "put-config IP FILE [--model N] [--password-stdin] [--auth SCHEME]",
    RunPutConfig, IDS_CLI_SINTASSI_PUT_CONFIG,
    {{IDS_CLI_AIUTO_PUT_CONFIG,
      "Uploads FILE ('-': standard input) to the device at IP over HTTP (port 80) as\n"
      "its new configuration, as the wizard's apply page does: a POST whose body is\n"
      "the file's text (up to its first NUL byte in each 255-byte piece), user\n"
      "\"root\", the factory default password unless another is given, straight to\n"
      "the device (never through a proxy). The device restarts with the new file.\n"
      "FILE must be a regular file of at most 16 MiB that starts with \"VERSION \";\n"
      "anything else is refused before anything is sent (\"error 1: FILE: TEXT;\n"
      "nothing was sent\").\n"},
     {IDS_CLI_AIUTO_PUT_CONFIG_OPZIONI,
      "options:\n"
      "  --model N         the device's model code (default 49); models 49, 51, 52\n"
      "                    and 53 take /cgi-bin/uploadfile.cgi, all others\n"
      "                    /CGI/mUploadCGI\n"
      "  --password-stdin  read the device's password from the first line of\n"
      "                    standard input\n"
      "  --auth SCHEME     basic or digest: the device's scheme, when known. Basic\n"
      "                    credentials then go with the first request, which saves\n"
      "                    the round trip that learns the scheme; a device that\n"
      "                    asks for the other scheme still gets it\n"},
     {IDS_CLI_AIUTO_PUT_CONFIG_FINE,
      "Failures print \"error CODE: TEXT\" and exit with status 1: 400 when the device\n"
      "refused the file (TEXT holds the start of its answer), another HTTP status\n"
      "when it has no upload function, a network error number otherwise; a wrong\n"
      "command line prints \"error 2: put-config: TEXT\" and the usage line and\n"
      "exits with status 2."}});
