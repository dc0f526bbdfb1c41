// ipbuffer-cli edit: the apply page's edits on a configuration file.
#include "CliCommand.h"
#include "CliLanguage.h"
#include "CliStream.h"

#include "app/Timing.h"
#include "config/ConfigFile.h"
#include "config/ConfigStore.h"
#include "config/SerialLine.h"
#include "config/WizardAnswers.h"
#include "discovery/DeviceFormats.h"
#include "host/MailValidation.h"
#include "resources/LanguageKeys.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

namespace {

// Changes chosen values of a configuration file in place, under a lock. RunEdit gathers the
// command line into EDIT_OPTIONS and checks the values before it touches the file. It then
// resolves links, takes the lock, looks at the file's names and mode, loads it and lets
// WhyUnreadable refuse a text the reader would misread. The values given, completed from the file
// through Or, become wizard answers, which ApplyWizardAnswers puts into the store's text. That
// text replaces the file if it is still the one the lock identified, so the lock is held from
// before the load until after the commit.
constexpr const char* NAME = "edit";

// Unset and empty differ: an unset member keeps the file's value, while an empty text is a value
// of its own, such as the empty password line.
struct EDIT_OPTIONS {
    std::optional<std::string> name, location, password;
    std::optional<std::string> ip, mask, gateway, dns1, dns2;
    std::optional<std::string> speed, databits, parity, stopbits, flow;
    std::optional<std::string> mailFrom, mailTo, mailServer;
};

// A value goes between apostrophes on one line of the file, and the format has
// no escape.
// option: nullptr for the device password (named only when it is refused:
// an edit that goes well reads no text).
std::string CheckText(const char* option, const std::string& value) {
    const auto name = [option] {
        return option ? std::string(option)
                      : CliText(IDS_CLI_PASSWORD_DISPOSITIVO, "the device password");
    };
    if (value.find('\'') != std::string::npos)
        return CliText(IDS_CLI_VALORE_APOSTROFO, "%s: a value may not contain an apostrophe (')",
                       {name()});
    if (value.find_first_of("\r\n") != std::string::npos)
        return CliText(IDS_CLI_VALORE_A_CAPO, "%s: a value may not contain a line break", {name()});
    return {};
}

std::string CheckAddress(const std::string& option, std::string& value) {
    uint32_t address = 0;
    if (!ParseIpAddress(value, address))
        return CliText(IDS_CLI_NON_IPV4_PUNTATO, "%s: '%s' is not a dotted IPv4 address",
                       {option, value});
    value = FormatIpAddress(address);
    return {};
}

// Why the reader would not see the file's values, "" when it does. The wizard
// reads such files as the format says (every value empty, or the text cut at
// the NUL); a script would write those empty values back, so they are refused.
std::string WhyUnreadable(const CConfigStore& store) {
    const std::string& text = store.GetText();
    if (!store.GetTail().empty() && text.size() < 8)
        return CliText(IDS_CLI_FILE_NUL, "holds a NUL byte at offset %s",
                       {std::to_string(text.size())});
    if (!HasVersionHeader(text))
        return CliText(IDS_CLI_FILE_NON_CONFIGURAZIONE,
                       "is not a configuration file (it does not start with \"VERSION \")");
    if (!store.GetTail().empty())
        return CliText(IDS_CLI_FILE_NUL_TESTO_FINISCE,
                       "holds a NUL byte at offset %s; the device's format ends the text there",
                       {std::to_string(text.size())});
    const auto crlf = text.find("\r\n");
    if (crlf == std::string::npos)
        return CliText(IDS_CLI_FILE_SENZA_CR_LF,
                       "has no line that ends with CR LF, the device's line end");
    if (store.HasOnlyCrLfLineEnds())
        return {}; // known from the load's walk
    const auto bare = [&text](std::size_t at) {
        return CliText(IDS_CLI_FILE_FINE_RIGA,
                       "has a line end other than CR LF (a bare %s at offset %s), which the "
                       "device's format does not read",
                       {text[at] == '\r' ? "CR" : "LF", std::to_string(at)});
    };
    for (auto lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1))
        if (lf == 0 || text[lf - 1] != '\r')
            return bare(lf);
    for (auto cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', cr + 1))
        if (cr + 1 == text.size() || text[cr + 1] != '\n')
            return bare(cr);
    return {};
}

// "error 1: TEXT; left unchanged": a failure after the command line was read.
int Unchanged(const std::string& text) {
    return CliFailure(1, CliText(IDS_CLI_INVARIATO, "%s; left unchanged", {text}));
}

// Fills a group's gaps from the file. A group is applied whole, so a value not given has to be the
// one already there; otherwise --ip alone would blank the mask. An empty text counts as given and
// wins over the file.
std::string Or(const std::optional<std::string>& given, const CConfigStore& store, int key) {
    return given ? *given : store.GetValue(key);
}

int RunEdit(const std::vector<std::string>& args) {
    EDIT_OPTIONS o;
    std::string file;
    struct TEXT_OPTION {
        const char* name;
        std::optional<std::string> EDIT_OPTIONS::*field;
    };
    const std::array<TEXT_OPTION, 16> textOptions = {{
        {"--name", &EDIT_OPTIONS::name},
        {"--location", &EDIT_OPTIONS::location},
        {"--ip", &EDIT_OPTIONS::ip},
        {"--mask", &EDIT_OPTIONS::mask},
        {"--gateway", &EDIT_OPTIONS::gateway},
        {"--dns1", &EDIT_OPTIONS::dns1},
        {"--dns2", &EDIT_OPTIONS::dns2},
        {"--speed", &EDIT_OPTIONS::speed},
        {"--databits", &EDIT_OPTIONS::databits},
        {"--parity", &EDIT_OPTIONS::parity},
        {"--stopbits", &EDIT_OPTIONS::stopbits},
        {"--flow", &EDIT_OPTIONS::flow},
        {"--mail-from", &EDIT_OPTIONS::mailFrom},
        {"--mail-to", &EDIT_OPTIONS::mailTo},
        {"--mail-server", &EDIT_OPTIONS::mailServer},
        {"--device-password-stdin", nullptr},
    }};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto it = std::find_if(textOptions.begin(), textOptions.end(),
                                     [&a](const TEXT_OPTION& t) { return a == t.name; });
        if (it != textOptions.end() && !it->field) {
            o.password = CliReadPasswordStdin();
        } else if (it != textOptions.end()) {
            if (i + 1 == args.size())
                return CliUsageError(NAME, CliText(IDS_CLI_SERVE_VALORE, "%s needs a value", {a}));
            o.*(it->field) = args[++i];
        } else if (CliIsOption(a)) {
            return CliUnknownArgument(NAME, a);
        } else if (file.empty()) {
            file = a;
        } else {
            return CliUsageError(NAME, CliText(IDS_CLI_UN_SOLO_FILE, "one file only"));
        }
    }
    if (file.empty())
        return CliUsageError(NAME, CliText(IDS_CLI_SERVE_FILE_DA_MODIFICARE,
                                           "needs the configuration file to edit"));

    std::string problem;
    for (const TEXT_OPTION& t : textOptions) {
        const std::optional<std::string>& v = t.field ? o.*(t.field) : o.password;
        if (v && problem.empty())
            problem = CheckText(t.field ? t.name : nullptr, *v);
    }
    for (auto [option, field] : {std::pair{"--ip", &o.ip}, std::pair{"--mask", &o.mask},
                                 std::pair{"--gateway", &o.gateway}, std::pair{"--dns1", &o.dns1},
                                 std::pair{"--dns2", &o.dns2}})
        if (*field && problem.empty())
            problem = CheckAddress(option, **field);
    if (problem.empty() && o.speed && !IsSerialSpeed(*o.speed)) {
        std::string speeds;
        for (int speed : SERIAL_SPEEDS)
            speeds += (speeds.empty() ? "" : " ") + std::to_string(speed);
        problem = CliText(IDS_CLI_VELOCITA, "--speed: one of %s", {speeds});
    }
    if (problem.empty() && o.databits &&
        std::find(std::begin(SERIAL_DATABITS), std::end(SERIAL_DATABITS), *o.databits) ==
            std::end(SERIAL_DATABITS))
        problem = CliText(IDS_CLI_BIT_DATI, "--databits: 7 or 8");
    if (problem.empty() && o.parity && !IsSerialWord(SERIAL_PARITY_WORDS, *o.parity))
        problem = CliText(IDS_CLI_PARITA, "--parity: none, odd or even");
    if (problem.empty() && o.stopbits && !IsSerialWord(SERIAL_STOPBITS_WORDS, *o.stopbits))
        problem = CliText(IDS_CLI_BIT_STOP, "--stopbits: 1 or 2");
    // The mail page's own check of the two addresses.
    for (auto [option, field] :
         {std::pair{"--mail-from", &o.mailFrom}, std::pair{"--mail-to", &o.mailTo}})
        if (*field && problem.empty() && !IsValidMailAddress(**field))
            problem = CliText(IDS_CLI_NON_INDIRIZZO_POSTA,
                              "%s: '%s' is not a mail address the wizard accepts (such as "
                              "name@example.com)",
                              {option, **field});
    if (problem.empty() && o.flow && !IsSerialWord(SERIAL_FLOW_WORDS, *o.flow))
        problem = CliText(IDS_CLI_CONTROLLO_FLUSSO, "--flow: none, software or hardware");
    if (!problem.empty())
        return CliUsageError(
            NAME, CliText(IDS_CLI_LASCIATO_INVARIATO, "%s; %s left unchanged", {problem, file}));

    const bool mail = o.mailFrom || o.mailTo || o.mailServer;
    // The mail host follows the system name, so mail brings the identity along.
    const bool identity = o.name || o.location || o.password || mail;
    const bool network = o.ip || o.mask || o.gateway || o.dns1 || o.dns2;
    const bool serial = o.speed || o.databits || o.parity || o.stopbits || o.flow;
    if (!identity && !network && !serial)
        return CliUsageError(NAME, CliText(IDS_CLI_NIENTE_DA_CAMBIARE,
                                           "nothing to change: give at least one value"));

    // A link names the file the user means; the store then works on that file.
    std::error_code ec;
    const std::string path = CliResolvedPath(file, ec);
    // Locked for the read-modify-write: a second edit of the file waits and
    // then reads what the first wrote.
    CFileEditLock lock;
    int err = 0;
    if (!ec && !lock.Lock(path, TimingMs(TIMING_FILE_LOCK_WAIT_MS), err)) {
        return Unchanged(
            err == EWOULDBLOCK
                ? CliText(IDS_CLI_FILE_IN_MODIFICA, "%s is being edited by another program", {file})
            : err == EINVAL
                ? CliText(IDS_CLI_FILE_NON_REGOLARE_NOME, "%s is not a regular file", {file})
                : file + ": " + ErrnoText(err));
    }
    const FILE_IDENTITY& read = lock.GetIdentity();
    // Replaced, a file with more names would keep the old text under the others.
    if (!ec && read.nLinks > 1) {
        return Unchanged(CliText(IDS_CLI_FILE_PIU_NOMI,
                                 "%s has %s names (hard links), which replacing it would "
                                 "split",
                                 {file, std::to_string(read.nLinks)}));
    }
    if (!ec && (read.nMode & 0222) == 0) {
        return Unchanged(CliText(IDS_CLI_FILE_SOLA_LETTURA, "%s is read-only", {file}));
    }
    CConfigStore store(path);
    if (ec || !store.LoadWithoutReplacing(path)) {
        return CliFailure(1, CliText(IDS_CLI_FILE_ILLEGGIBILE, "cannot read %s: %s",
                                     {file, ec ? CliErrorCodeText(ec)
                                               : CliText(IDS_CLI_FILE_NON_LEGGIBILE,
                                                         "not a readable regular file")}));
    }
    if (const std::string why = WhyUnreadable(store); !why.empty()) {
        return Unchanged(file + " " + why);
    }
    // The wizard's answers, each group from the options and the file.
    CWizardAnswers answers;
    answers.m_identity = {Or(o.name, store, CFG_SYSNAME), Or(o.location, store, CFG_LOCATION),
                          Or(o.password, store, CFG_PASSWORD)};
    WIZARD_NETWORK& net = answers.m_network;
    net.m_strIPAddress = Or(o.ip, store, CFG_IP);
    net.m_strSubnetMask = Or(o.mask, store, CFG_NETMASK);
    net.m_strGateway = Or(o.gateway, store, CFG_GATEWAY);
    net.m_bDnsConfirmed = true; // the name servers as given
    net.m_strPrimaryDNS = Or(o.dns1, store, CFG_DNS1);
    net.m_strSecondaryDNS = Or(o.dns2, store, CFG_DNS2);
    answers.m_serial = {Or(o.speed, store, CFG_SPEED), Or(o.databits, store, CFG_DATABIT),
                        SerialCodeOfWord(SERIAL_PARITY_WORDS, Or(o.parity, store, CFG_PARITY)),
                        SerialCodeOfWord(SERIAL_STOPBITS_WORDS, Or(o.stopbits, store, CFG_STOPBIT)),
                        SerialCodeOfWord(SERIAL_FLOW_WORDS, Or(o.flow, store, CFG_FLOW))};
    answers.m_alarms = {ALARM_MAIL_MANUAL, Or(o.mailFrom, store, CFG_MAIL_FROM),
                        Or(o.mailTo, store, CFG_MAIL_TO), Or(o.mailServer, store, CFG_MAIL_SERVER)};
    const unsigned groups = (identity ? ANSWERS_IDENTITY : 0) | (network ? ANSWERS_NETWORK : 0) |
                            (serial ? ANSWERS_SERIAL : 0) | (mail ? ANSWERS_MAIL : 0);
    // Only lines that exist change: a value without one is told, not added.
    for (const std::string& key : ApplyWizardAnswers(store, answers, groups))
        CliWarning(
            CliText(IDS_CLI_CHIAVE_SENZA_RIGA, "%s has no line for '%s'; not set", {file, key}));
    // Only over the very file that was read, unchanged, with its owner,
    // group and mode: a program that rewrote it meanwhile keeps its text.
    store.CloseFile();
    CReplacingFile out;
    out.ReplaceOnly(read);
    if (!out.Create(path) || !out.Write(store.GetText().data(), store.GetText().size()) ||
        !out.Write(store.GetTail().data(), store.GetTail().size()) || !out.Commit()) {
        const int why = out.GetErrno();
        return Unchanged(
            why == FILE_CHANGED_ERRNO
                ? CliText(IDS_CLI_FILE_CAMBIATO,
                          "%s changed while it was edited (another program wrote it)", {file})
            : why == EPERM ? CliText(IDS_CLI_FILE_PROPRIETARIO,
                                     "%s: its owner and group cannot be kept", {file})
                           : CliText(IDS_CLI_FILE_NON_SCRIVIBILE, "%s: cannot write it (%s)",
                                     {file, ErrnoText(why)}));
    }
    return 0;
}

} // namespace

IPB_CLI_COMMAND(
    edit, NAME, "edit FILE [--name T] [--location T] [--ip A] ... [--mail-server H]", RunEdit,
    IDS_CLI_SINTASSI_EDIT,
    {{IDS_CLI_AIUTO_EDIT,
      "Edits the configuration file FILE in place, as the wizard's apply page does:\n"
      "only the values given change, every other line stays as it is. The groups\n"
      "are applied in the apply page's order: identity, network, serial line, mail.\n"
      "A group is applied when one of its options is given; its other values are\n"
      "taken from FILE. Only lines that exist change: a value whose key has no line\n"
      "in FILE is not added (a device may not accept keys it does not know); a\n"
      "warning on standard error names the key (\"warning: FILE has no line for\n"
      "'KEY'; not set\").\n"},
     {IDS_CLI_AIUTO_EDIT_OPZIONI,
      "identity:\n"
      "  --name TEXT               system name\n"
      "  --location TEXT           location\n"
      "  --device-password-stdin   the device's new password, from the first line of\n"
      "                            standard input (an empty line: no password)\n"
      "  Applying the identity also switches a 'raw' TCP buffer to the DAP protocol.\n"
      "network (dotted IPv4 addresses):\n"
      "  --ip A, --mask A          the device's address and net mask\n"
      "  --gateway A               default gateway; 0.0.0.0 removes the default route\n"
      "  --dns1 A, --dns2 A        first and second name server\n"
      "serial line:\n"
      "  --speed N                 bit rate: 110 ... 9600 ... 256000\n"
      "  --databits 7|8\n"
      "  --parity none|odd|even\n"
      "  --stopbits 1|2\n"
      "  --flow none|software|hardware\n"
      "mail:\n"
      "  --mail-from ADDR, --mail-to ADDR, --mail-server HOST\n"
      "  Applying the mail group applies the identity first, so the device's mail host\n"
      "  becomes the system name without blanks.\n"},
     {IDS_CLI_AIUTO_EDIT_FINE,
      "Values may not contain an apostrophe or a line break (the file format has no\n"
      "escape): such a value is refused and FILE stays untouched. A file that does\n"
      "not start with \"VERSION \", holds a NUL byte or has line ends other than\n"
      "CR LF is refused as well: its values would read as empty or cut. FILE is\n"
      "replaced whole once the new text is written, keeping its owner, group and\n"
      "mode; a failed write leaves it as it was. FILE is locked while it is edited:\n"
      "a second edit waits for the first (up to 10 s) and then edits its result.\n"
      "FILE is left unchanged when another program rewrote it meanwhile, when it\n"
      "is read-only, or when it has more than one name (hard links), which\n"
      "replacing it would split.\n"
      "\n"
      "Failures print \"error STATUS: TEXT\" on standard error.\n"
      "exit status: 0 edited, 1 FILE unreadable, not a configuration or not written,\n"
      "2 a wrong command line"}});
