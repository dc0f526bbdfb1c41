/*
 * Remembers which devices were verified, with the fingerprint of the row each one took and its
 * address. Load reads the file through Parse into m_verified, IsVerified and VerifiedAddress
 * answer from that map, and MarkVerified adds to it and rewrites the whole file at once. The map
 * is used under m_mutex throughout; the methods ending in Locked expect their caller to hold it
 * already.
 */
#include "fleet/FleetState.h"

#include "app/Language.h"
#include "config/ConfigFile.h"
#include "discovery/DeviceFormats.h"
#include "fleet/FleetFiles.h"
#include "fleet/Sha256.h"
#include "resources/LanguageKeys.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

// Also the mark by which Parse knows a state file: it is compared to the letter, newline included,
// so changing it makes existing files refused.
constexpr const char* STATE_HEADER = "# ipbuffer-cli provision state: MAC fingerprint address\n";
// A line takes at most 51 bytes (MAC 17, fingerprint 16, address 15, two spaces, newline), so this
// leaves room for some 20,000 devices.
constexpr std::size_t STATE_MAX_BYTES = 1024 * 1024;

void Mix(uint64_t& h, unsigned char c) {
    h = (h ^ c) * 1099511628211ull;
}

} // namespace

uint64_t CFleetState::Fingerprint(const PLAN_ROW& row,
                                  const std::optional<std::string>& newPassword) {
    // A row without a password to set keeps the fingerprint it always had,
    // so that state files of earlier runs still hold.
    uint64_t h = PlanRowFingerprint(row);
    // The digest goes in rather than the password's own characters. Another password gives another
    // fingerprint, so IsVerified no longer accepts the device's old entry.
    if (newPassword) {
        Mix(h, 0x1Eu);
        for (const uint8_t b : Sha256(*newPassword))
            Mix(h, b);
    }
    return h;
}

// A caller must stop when this returns false: the path is already set and the map empty, so a
// later save could replace the refused file with a nearly empty one.
bool CFleetState::Load(const std::string& path, std::string& error) {
    {
        // Held for these lines only, since Parse takes the same mutex itself.
        std::lock_guard lock(m_mutex);
        m_strPath = path;
        m_verified.clear();
    }
    // Written beside and moved over, a link would be replaced rather than its
    // target: refused, as a file to replace is elsewhere.
    if (!IsReplaceableFile(path)) {
        error =
            path + ": " +
            GetLanguageText(IDS_FLT_STATO_COLLEGAMENTO,
                            "is a link or not a regular file; the state file must be a file of its "
                            "own; left alone");
        return false;
    }
    std::string text;
    int err = 0;
    if (!ReadRegularFile(path, text, err, STATE_MAX_BYTES)) {
        // No file yet is a plain first run: nothing is verified and the first save creates it.
        if (err == ENOENT)
            return true;
        error = path + ": " + FileReadErrorText(err, STATE_MAX_BYTES);
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// A wrong header fails the whole text, but a malformed line is only skipped: its device then
// counts as not verified. Skipped lines and comments are gone after the next save, which writes
// the map alone.
bool CFleetState::Parse(std::string_view text, std::string& error) {
    std::lock_guard lock(m_mutex);
    m_verified.clear();
    if (text.substr(0, std::char_traits<char>::length(STATE_HEADER)) != STATE_HEADER) {
        error = GetLanguageText(IDS_FLT_STATO_NON_STATO,
                                "is not a state file of ipbuffer-cli provision; left alone");
        return false;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> words;
        // Stops at a fourth word, which is enough to show that the line has too many.
        for (std::size_t i = 0; i < line.size() && words.size() < 4;) {
            const auto b = line.find_first_not_of(' ', i);
            if (b == std::string_view::npos)
                break;
            const auto e = std::min(line.find(' ', b), line.size());
            words.emplace_back(line.substr(b, e - b));
            i = e;
        }
        DEVICE_RECORD record;
        uint32_t ip = 0;
        uint64_t fp = 0;
        int used = 0;
        // The count in used must reach 16 because sscanf stops quietly at the first character that
        // is no hex digit: "12zz" and twelve more would read as 0x12 with used 2.
        if (words.size() < 2 || words.size() > 3 || words[1].size() != 16 ||
            !ParsePhysicalAddress(words[0], record.physicalAddress) ||
            std::sscanf(words[1].c_str(), "%16" SCNx64 "%n", &fp, &used) != 1 || used != 16 ||
            (words.size() == 3 && !ParseIpAddress(words[2], ip)))
            continue;
        // Stored under the MAC as FormatPhysicalAddress writes it, the form that lookups must use.
        // A later line for the same MAC replaces the earlier one.
        m_verified[FormatPhysicalAddress(record)] =
            VERIFIED{fp, words.size() == 3 ? FormatIpAddress(ip) : std::string()};
    }
    return true;
}

std::string CFleetState::Text() const {
    std::lock_guard lock(m_mutex);
    return TextLocked();
}

std::string CFleetState::TextLocked() const {
    std::string text = STATE_HEADER;
    for (const auto& [m, v] : m_verified) {
        // An entry without an address ends in a space before the newline; Parse reads it back as
        // two words and an empty address.
        char line[80];
        std::snprintf(line, sizeof line, "%s %016" PRIx64 " %s\n", m.c_str(), v.nFingerprint,
                      v.strIp.c_str());
        text += line;
    }
    return text;
}

bool CFleetState::Save(std::string& error) {
    std::lock_guard lock(m_mutex);
    return SaveLocked(error);
}

bool CFleetState::SaveLocked(std::string& error) {
    // Without a path the state lives in memory only, and saving counts as done.
    if (m_strPath.empty())
        return true;
    // Checked again at every save, as the file may have been swapped for a link since Load.
    if (!IsReplaceableFile(m_strPath)) {
        error =
            m_strPath + ": " +
            GetLanguageText(IDS_FLT_NON_REGOLARE_COLLEGAMENTO, "is a link or not a regular file");
        return false;
    }
    int err = 0;
    if (!ReplaceFileContent(m_strPath, TextLocked(), &err)) {
        error = m_strPath + ": " +
                GetLanguageText(IDS_FLT_NON_SCRIVIBILE, "cannot be written: %s", {ErrnoText(err)});
        return false;
    }
    return true;
}

bool CFleetState::IsVerified(const std::string& mac, uint64_t fingerprint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_verified.find(mac);
    return it != m_verified.end() && it->second.nFingerprint == fingerprint;
}

// Empty both for an unknown MAC and for an entry without an address. The fingerprint is not
// compared, so the address may come from an older row.
std::string CFleetState::VerifiedAddress(const std::string& mac) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_verified.find(mac);
    return it == m_verified.end() ? std::string() : it->second.strIp;
}

// Saving under the same lock keeps pipelines that finish together from overwriting each other's
// entries. If the write fails, the entry stays in the map and goes out with the next save that
// succeeds.
bool CFleetState::MarkVerified(const std::string& mac, uint64_t fingerprint,
                               const std::string& ip) {
    std::lock_guard lock(m_mutex);
    m_verified[mac] = VERIFIED{fingerprint, ip};
    std::string error;
    if (SaveLocked(error))
        return true;
    // Keeps the first error only; a later successful save does not clear it.
    if (m_strWriteError.empty())
        m_strWriteError = error;
    return false;
}

std::size_t CFleetState::Count() const {
    std::lock_guard lock(m_mutex);
    return m_verified.size();
}

std::string CFleetState::GetWriteError() const {
    std::lock_guard lock(m_mutex);
    return m_strWriteError;
}
