/*
 * Searches the configuration files of Linux mail programs for an SMTP host and returns the first
 * usable one. FindNativeMailServer sets the order, Thunderbird, Evolution, then msmtp, and an
 * empty result from one finder passes the search to the next. For Thunderbird, profiles.ini leads
 * to a profile folder, whose preference files then name the servers; ReadIniFile serves both this
 * step and Evolution's source files. A file that cannot be opened reads as one without entries, so
 * no error is reported. Hosts must pass IsPlainHost before a finder returns them.
 */
#include "host/NativeMailAccounts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A server worth proposing: not empty, and without control characters (a
// line break would split the configuration line the server is written into).
bool IsPlainHost(const std::string& host) {
    // Without the cast, bytes of 0x80 and above would be negative where char is signed and would
    // count as control characters.
    return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// One [section] of an INI-style file (profiles.ini, Evolution's key files).
struct INI_SECTION {
    std::string strName;
    std::map<std::string, std::string> mapValues;

    std::string Get(const std::string& key) const {
        const auto it = mapValues.find(key);
        return it == mapValues.end() ? std::string() : it->second;
    }
};

// Sections in file order. Key-file escapes (\s \t \n \r \\) are undone; other
// text is kept as it stands.
std::vector<INI_SECTION> ReadIniFile(const fs::path& path) {
    std::vector<INI_SECTION> sections;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Trimming also removes the "\r" that getline leaves on files with CRLF line ends.
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // A lone "[" fails the second test, so the line has at least two characters here and the
        // length below cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            sections.push_back(INI_SECTION{line.substr(1, line.size() - 2), {}});
            continue;
        }
        const auto eq = line.find('=');
        // A key ahead of the first section has no section to go to and is dropped.
        if (eq == std::string::npos || sections.empty())
            continue;
        // Trimmed before the escapes are undone, so that an escaped blank at either end survives:
        // "\sA" becomes " A".
        std::string raw = Trim(line.substr(eq + 1)), value;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value has nothing to escape and is kept.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const char c = raw[++i];
            // Any other escaped character stands for itself, which also covers "\\".
            value += c == 's' ? ' ' : c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
        // A key repeated within a section keeps its last value.
        sections.back().mapValues[Trim(line.substr(0, eq))] = value;
    }
    return sections;
}

// ---- Thunderbird ----

// A JavaScript string literal at text[pos] (either quote); pos ends after it.
bool ParseJsString(const std::string& text, std::size_t& pos, std::string& value) {
    // Here pos and value are still untouched; a false return further down can leave pos moved on
    // and value partly filled.
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
        return false;
    const char quote = text[pos++];
    value.clear();
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == quote)
            return true;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (pos >= text.size())
            return false;
        c = text[pos++];
        unsigned code = 0;
        int hexDigits = c == 'u' ? 4 : c == 'x' ? 2 : 0;
        if (hexDigits == 0) {
            value += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
            continue;
        }
        // If the text ends before the digits do, the outer loop ends as well and the literal
        // counts as unterminated.
        for (; hexDigits > 0 && pos < text.size(); --hexDigits) {
            const char h = text[pos++];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            code = code << 4 | static_cast<unsigned>(d);
        }
        if (code < 0x80) {
            value += static_cast<char>(code);
        } else if (code < 0x800) {
            value += static_cast<char>(0xC0 | code >> 6);
            value += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            value += static_cast<char>(0xE0 | code >> 12);
            value += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            value += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return false;
}

struct PREFS {
    std::map<std::string, std::string> mapStrings; // string preferences by name
    std::vector<std::string> vecNames;             // in the order first seen
};

// The string preferences of user_pref("name", "value"); lines. Later files
// and later lines override earlier ones, as Thunderbird reads them.
void ReadPrefsFile(const fs::path& path, PREFS& prefs) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto pos = line.find("user_pref(");
        if (pos == std::string::npos)
            continue;
        // Steps over "user_pref(", which has 10 characters.
        pos += 10;
        std::string name, value;
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos || !ParseJsString(line, pos, name))
            continue;
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos || line[pos] != ',')
            continue;
        pos = line.find_first_not_of(" \t", pos + 1);
        if (pos == std::string::npos || !ParseJsString(line, pos, value))
            continue; // numbers and booleans
        // Must come before the assignment below, which creates the entry; after it the name would
        // always be found and vecNames would stay empty.
        if (!prefs.mapStrings.count(name))
            prefs.vecNames.push_back(name);
        prefs.mapStrings[name] = value;
    }
}

fs::path ResolveProfilePath(const fs::path& root, const std::string& path) {
    const fs::path p(path);
    return p.is_absolute() ? p : root / p;
}

std::string DefaultProfilePath(const std::vector<INI_SECTION>& sections) {
    // The two kinds of section use Default differently: in an "Install..." section it holds the
    // profile's path, in a "Profile..." section "1" marks the default one and the path is in Path.
    // An Install path wins over a marked profile.
    for (const auto& s : sections)
        if (s.strName.rfind("Install", 0) == 0 && !s.Get("Default").empty())
            return s.Get("Default");
    // Fallback when no profile is marked: the first one in the file that has a path.
    std::string first;
    for (const auto& s : sections) {
        if (s.strName.rfind("Profile", 0) != 0 || s.Get("Path").empty())
            continue;
        if (s.Get("Default") == "1")
            return s.Get("Path");
        if (first.empty())
            first = s.Get("Path");
    }
    return first;
}

// ---- msmtp ----

struct MSMTP_ACCOUNT {
    std::string strName;
    std::string strHost; // as inherited and set
};

// An argument as msmtp reads it: one pair of double quotes removed, \" and \\ undone.
std::string MsmtpArgument(const std::string& text) {
    // Text that does not begin with a quote is returned unchanged, backslashes included.
    if (text.size() < 2 || text.front() != '"')
        return text;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Whatever follows the closing quote is dropped; without a closing quote the rest of the
        // text is taken.
        if (text[i] == '"')
            break;
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    return value;
}

} // namespace

std::string FindThunderbirdMailServer(const std::string& profilesDir) {
    const fs::path root(profilesDir);
    const std::string profile = DefaultProfilePath(ReadIniFile(root / "profiles.ini"));
    if (profile.empty())
        return {};
    const fs::path dir = ResolveProfilePath(root, profile);
    PREFS prefs;
    ReadPrefsFile(dir / "prefs.js", prefs);
    // Read second so that its values replace those of prefs.js.
    ReadPrefsFile(dir / "user.js", prefs);

    const auto pref = [&](const std::string& name) {
        const auto it = prefs.mapStrings.find(name);
        return it == prefs.mapStrings.end() ? std::string() : it->second;
    };
    // Candidates in order of preference: the default server, the listed ones, then any server that
    // has a hostname preference. An id may occur more than once; the repeat just fails the same
    // test again.
    std::vector<std::string> ids{pref("mail.smtp.defaultserver")};
    const std::string list = pref("mail.smtpservers");
    // With "smtp1,smtp2" the first round takes 0 to 5 and the second 6 to 11; start is then 12,
    // past the size of 11, and the loop ends. An empty list adds one empty id, which is skipped
    // below.
    for (std::size_t start = 0; start <= list.size();) {
        const auto comma = std::min(list.find(',', start), list.size());
        ids.push_back(Trim(list.substr(start, comma - start)));
        start = comma + 1;
    }
    // "mail.smtpserver.smtp1.hostname" yields "smtp1". The length test also keeps out
    // "mail.smtpserver.hostname", where head and tail share a dot: 24 - 16 - 9 would wrap around.
    const std::string head = "mail.smtpserver.", tail = ".hostname";
    for (const auto& name : prefs.vecNames)
        if (name.size() > head.size() + tail.size() && name.rfind(head, 0) == 0 &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            ids.push_back(name.substr(head.size(), name.size() - head.size() - tail.size()));

    for (const auto& id : ids) {
        if (id.empty())
            continue;
        const std::string host = Trim(pref(head + id + tail));
        if (IsPlainHost(host))
            return host;
    }
    return {};
}

std::string FindEvolutionMailServer(const std::string& sourcesDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms do not throw on file system errors: a missing folder gives no files,
    // and an error on the way ends the listing with those found so far.
    for (fs::directory_iterator it(sourcesDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".source")
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the choice among several accounts repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::map<std::string, const INI_SECTION*> byName;
        const auto sections = ReadIniFile(file);
        // The pointers stay valid because sections is not changed after this. Of two sections with
        // the same name the later one counts.
        for (const auto& s : sections)
            byName[s.strName] = &s;
        const auto get = [&](const char* section, const char* key) {
            const auto it = byName.find(section);
            return it == byName.end() ? std::string() : it->second->Get(key);
        };
        const std::string enabled = get("Data Source", "Enabled"); // a key-file boolean
        // A source without an Enabled key counts as enabled.
        if (enabled == "false" || enabled == "0" || get("Mail Transport", "BackendName") != "smtp")
            continue;
        const std::string host = Trim(get("Authentication", "Host"));
        if (IsPlainHost(host))
            return host;
    }
    return {};
}

std::string FindMsmtpMailServer(const std::string& configFile) {
    std::ifstream in(configFile);
    std::string defaultsHost;
    std::vector<MSMTP_ACCOUNT> accounts;
    // An index and not a pointer, since adding to accounts can move its elements. Starting at 0
    // sends host lines ahead of any section to the defaults.
    std::size_t current = 0; // 1 + index of the account being read; 0 in "defaults"
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto blank = line.find_first_of(" \t");
        // Without a blank the whole line is the command, and its argument is empty.
        const std::string command = line.substr(0, blank);
        const std::string argument =
            blank == std::string::npos ? std::string() : Trim(line.substr(blank));
        if (command == "defaults") {
            current = 0;
        } else if (command == "account") {
            // "account NAME [: PARENT[, PARENT...]]": the defaults, then each
            // parent in order, then the account's own commands.
            const auto colon = argument.find(':');
            // Copies the defaults as read so far; a defaults host further down the file does not
            // reach this account.
            MSMTP_ACCOUNT account{Trim(argument.substr(0, colon)), defaultsHost};
            if (colon != std::string::npos) {
                const std::string parents = argument.substr(colon + 1);
                for (std::size_t start = 0; start <= parents.size();) {
                    const auto comma = std::min(parents.find(',', start), parents.size());
                    const std::string parent = Trim(parents.substr(start, comma - start));
                    // The last parent with a host wins, and one without a host leaves the earlier
                    // choice: with ": a, b", where just a has a host, a's is used. Parents must
                    // stand earlier in the file to be found.
                    for (const auto& a : accounts)
                        if (a.strName == parent && !a.strHost.empty())
                            account.strHost = a.strHost;
                    start = comma + 1;
                }
            }
            accounts.push_back(account);
            current = accounts.size();
        } else if (command == "host") {
            (current ? accounts[current - 1].strHost : defaultsHost) = MsmtpArgument(argument);
        }
    }
    // The account named "default" comes first, wherever it stands, then the first account with a
    // usable host, and last the defaults' own host.
    for (const auto& a : accounts)
        if (a.strName == "default" && IsPlainHost(a.strHost))
            return a.strHost;
    for (const auto& a : accounts)
        if (IsPlainHost(a.strHost))
            return a.strHost;
    return IsPlainHost(defaultsHost) ? defaultsHost : std::string();
}

std::string FindNativeMailServer(const std::string& homeDir, const std::string& configDir) {
    const fs::path home(homeDir), config(configDir);
    std::string server;
    // The plain, Snap and Flatpak places of the profiles; once a server is found, the remaining
    // folders are not read.
    for (const fs::path& dir :
         {home / ".thunderbird", home / "snap/thunderbird/common/.thunderbird",
          home / ".var/app/org.mozilla.Thunderbird/.thunderbird"})
        if (server.empty())
            server = FindThunderbirdMailServer(dir.string());
    if (server.empty())
        server = FindEvolutionMailServer((config / "evolution/sources").string());
    // The file in the home folder goes before the one in the configuration folder, and both are
    // left unread when a mail program above gave a server.
    for (const fs::path& file : {home / ".msmtprc", config / "msmtp/config"})
        if (server.empty())
            server = FindMsmtpMailServer(file.string());
    return server;
}
