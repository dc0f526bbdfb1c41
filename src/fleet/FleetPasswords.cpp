/*
 * Reads the lines of a password file into a map from MAC to secret and answers lookups from it.
 * Load gets the text through ReadPrivateFile and hands it to Parse, which stops at the first bad
 * line. The lines before a bad one stay in the map, so lookups speak for the whole file only after
 * a true return.
 */
#include "fleet/FleetPasswords.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "config/SendRules.h"
#include "discovery/DeviceFormats.h"
#include "fleet/FleetFiles.h"
#include "resources/LanguageKeys.h"

#include <vector>

namespace {

constexpr std::size_t SECRET_FILE_MAX_BYTES = 1024 * 1024;
// The device keeps passwords in its file: the rules of a value of the file.
bool IsUsablePassword(const std::string& p) {
    return !p.empty() && !CheckFileValue(p, 255).IsRefused();
}

} // namespace

bool CFleetPasswords::Load(const std::string& path, std::string& error) {
    std::string text;
    // The order matters: a refused file is never parsed, and m_secrets then stays as it was.
    if (!ReadPrivateFile(path, SECRET_FILE_MAX_BYTES, text, error) || !Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CFleetPasswords::Parse(std::string_view text, std::string& error) {
    m_secrets.clear();
    int lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Otherwise a file with CR LF line ends would add the CR to the last password of each
        // line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string> words;
        // Runs of blanks and tabs separate words and there is no quoting, so a password can hold
        // neither.
        for (std::size_t i = 0; i < line.size();) {
            const auto b = line.find_first_not_of(" \t", i);
            if (b == std::string_view::npos)
                break;
            auto e = line.find_first_of(" \t", b);
            if (e == std::string_view::npos)
                e = line.size();
            words.emplace_back(line.substr(b, e - b));
            i = e;
        }
        // A # opens a comment only at the start of the first word; in a later word it belongs to
        // the password.
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string where =
            GetLanguageText(IDS_FLT_PIANO_LINEA, "line %s", {std::to_string(lineNo)}) + ": ";
        DEVICE_RECORD record;
        if (!ParsePhysicalAddress(words[0], record.physicalAddress)) {
            // The message names the line and not its words, any of which may be a password.
            error =
                where + GetLanguageText(IDS_FLT_PWD_SENZA_MAC, "does not start with a MAC address");
            return false;
        }
        if (words.size() < 2 || words.size() > 3) {
            error =
                where + GetLanguageText(IDS_FLT_PWD_PAROLE,
                                        "needs MAC, access password and at most a new password");
            return false;
        }
        FLEET_SECRET secret;
        secret.strAccess = words[1];
        if (words.size() == 3)
            secret.newPassword = words[2];
        if (!IsUsablePassword(secret.strAccess) ||
            (secret.newPassword && !IsUsablePassword(*secret.newPassword))) {
            error = where + GetLanguageText(IDS_FLT_PWD_NON_VALIDA,
                                            "a password may hold no apostrophe ('), no control "
                                            "character and at most 255 characters");
            return false;
        }
        // The key is the formatted address, so spellings that parse to the same MAC meet here.
        // emplace then keeps the first entry and reports the second.
        if (!m_secrets.emplace(FormatPhysicalAddress(record), std::move(secret)).second) {
            error = where + GetLanguageText(IDS_FLT_PWD_DOPPIA, "a second line for %s",
                                            {FormatPhysicalAddress(record)});
            return false;
        }
    }
    return true;
}

// The pointer leads into the map and holds until the next Parse clears it. mac must be written as
// FormatPhysicalAddress writes it.
const FLEET_SECRET* CFleetPasswords::Find(const std::string& mac) const {
    const auto it = m_secrets.find(mac);
    return it == m_secrets.end() ? nullptr : &it->second;
}

std::string CFleetPasswords::AccessPassword(const std::string& mac) const {
    const FLEET_SECRET* secret = Find(mac);
    return secret ? secret->strAccess : GetFactoryPassword();
}
