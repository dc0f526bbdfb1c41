/*
 * Keeps a map from MAC to row fingerprint and address, which Load fills from a text file and
 * MarkVerified writes back whole. Every public method takes the same mutex, so several pipelines
 * can share one object. Load comes first, as it sets the path and clears the map; without a path
 * the state lives in memory only.
 */
#include "fleet/FleetState.h"

#include "config/ConfigFile.h"
#include "fleet/FleetFiles.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace {

// Load demands exactly this first line, so changing it makes existing state files refused.
constexpr const char* STATE_HEADER = "# ipbuffer-cli provision state: MAC fingerprint address\n";
constexpr std::size_t STATE_MAX_BYTES = 1024 * 1024;

} // namespace

bool CFleetState::Load(const std::string& path, std::string& error) {
    std::lock_guard lock(m_mutex);
    m_strPath = path;
    m_verified.clear();
    std::string text;
    int err = 0;
    if (!ReadRegularFile(path, text, err, STATE_MAX_BYTES)) {
        if (err == ENOENT)
            return true;
        error = path + ": cannot be read";
        return false;
    }
    if (text.rfind(STATE_HEADER, 0) != 0) {
        error = path + ": is not a state file of ipbuffer-cli provision; left alone";
        return false;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        char mac[18];
        char ip[16] = "";
        uint64_t fp = 0;
        if (line.empty() || line[0] == '#')
            continue;
        // The widths leave room for the terminator in both buffers. MAC and fingerprint are
        // enough; without an address ip stays "". A later line for the same MAC wins.
        if (std::sscanf(line.c_str(), "%17s %" SCNx64 " %15s", mac, &fp, ip) >= 2)
            m_verified[mac] = VERIFIED{fp, ip};
    }
    return true;
}

bool CFleetState::IsVerified(const std::string& mac, uint64_t fingerprint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_verified.find(mac);
    return it != m_verified.end() && it->second.nFingerprint == fingerprint;
}

std::string CFleetState::VerifiedAddress(const std::string& mac) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_verified.find(mac);
    return it == m_verified.end() ? std::string() : it->second.strIp;
}

bool CFleetState::MarkVerified(const std::string& mac, uint64_t fingerprint,
                               const std::string& ip) {
    std::lock_guard lock(m_mutex);
    m_verified[mac] = VERIFIED{fingerprint, ip};
    if (m_strPath.empty())
        return true;
    if (!IsReplaceableFile(m_strPath))
        return false;
    std::string text = STATE_HEADER;
    for (const auto& [m, v] : m_verified) {
        char line[80];
        // A MAC of 17 characters, 16 hex digits, an address of up to 15, two blanks and the line
        // feed make 51 characters, well within the buffer.
        std::snprintf(line, sizeof line, "%s %016" PRIx64 " %s\n", m.c_str(), v.nFingerprint,
                      v.strIp.c_str());
        text += line;
    }
    return ReplaceFileContent(m_strPath, text);
}

std::size_t CFleetState::Count() const {
    std::lock_guard lock(m_mutex);
    return m_verified.size();
}
