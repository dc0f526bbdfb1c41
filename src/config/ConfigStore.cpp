#include "config/ConfigStore.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "app/Settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr const char* CONFIG_FILE_NAME = "Configuration.txt";
constexpr const char* CONFIG_ERROR_FILE_NAME = "ConfigurationError.txt";

constexpr const char* TCPBUFFER_EMAIL_KEY = "|apps|tcpbuffer|Default|email";

constexpr const char* PROTO_RAW_LINE = "'|apps|tcpbuffer|Default|proto' = 'raw'";
constexpr const char* PROTO_DAP_LINE = "'|apps|tcpbuffer|Default|proto' = 'DAP'";

// Room for the edits to lengthen the text without moving it: new values and
// the default-route block.
constexpr std::size_t EDIT_SPARE_BYTES = 4096;

// The keys the edits change: those GetValue serves and the TCP buffer's mail
// recipient.
constexpr std::size_t EDIT_KEY_COUNT = CFG_KEY_COUNT + 1;
const std::array<std::string_view, EDIT_KEY_COUNT>& EditKeys() {
    static const auto keys = [] {
        std::array<std::string_view, EDIT_KEY_COUNT> k{};
        for (int i = 0; i < CFG_KEY_COUNT; ++i)
            k[i] = GetConfigKeyName(i);
        k[CFG_KEY_COUNT] = TCPBUFFER_EMAIL_KEY;
        return k;
    }();
    return keys;
}

// The map holds only the keys that GetValue serves. Asked for every line of
// the file: most keys are ruled out by their length alone.
bool IsServedKey(std::string_view key) {
    static const auto lengths = [] {
        std::array<bool, 256> has{};
        for (int i = 0; i < CFG_KEY_COUNT; ++i)
            has[std::strlen(GetConfigKeyName(i)) % has.size()] = true;
        return has;
    }();
    if (!lengths[key.size() % lengths.size()])
        return false;
    const auto& keys = EditKeys();
    return std::find(keys.begin(), keys.begin() + CFG_KEY_COUNT, key) !=
           keys.begin() + CFG_KEY_COUNT;
}

std::string InTempFolder(const char* name) {
    const std::string folder = GetTempFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

} // namespace

std::string GetTempFolder() {
    return GetPrivateTempDir();
}

std::string GetTempConfigPath() {
    return InTempFolder(CONFIG_FILE_NAME);
}

std::string GetTempConfigErrorPath() {
    return InTempFolder(CONFIG_ERROR_FILE_NAME);
}

bool DeleteTempConfig() {
    RemoveFile(GetTempConfigPath());
    return true;
}

bool RenameTempConfig() {
    return FileExists(GetTempConfigPath());
}

CConfigStore::CConfigStore()
    : m_strPath(GetTempConfigPath()), m_strErrorPath(GetTempConfigErrorPath()) {}

CConfigStore::CConfigStore(std::string path) : m_strPath(std::move(path)) {
    const auto slash = m_strPath.rfind('/');
    if (!m_strPath.empty())
        m_strErrorPath =
            (slash == std::string::npos ? std::string() : m_strPath.substr(0, slash + 1)) +
            CONFIG_ERROR_FILE_NAME;
}

CConfigStore::~CConfigStore() = default;

bool CConfigStore::Load(const std::string& path) {
    if (!m_file.Open(path))
        return false;
    m_map.clear();
    Parse(true);
    return true;
}

bool CConfigStore::LoadWithoutReplacing(const std::string& path) {
    if (!m_file.Open(path))
        return false;
    m_map.clear();
    Parse(false);
    return true;
}

void CConfigStore::Parse(bool bMayReplace) {
    // One buffer: the text is the file's bytes up to the first NUL; the rest
    // is split off and kept so that Save loses no byte of the device's file.
    std::string bytes;
    m_file.ReadAll(bytes, EDIT_SPARE_BYTES);
    const std::size_t length = ConfigTextLength(bytes.data(), bytes.size());
    m_strTail.assign(bytes, length);
    bytes.resize(length);
    m_strText = std::move(bytes);
    m_offsets.clear();
    m_bCrLfOnly = false;
    if (!HasVersionHeader()) {
        // Not a configuration (an error page, say): keep it aside and start
        // from the default. Only once, so a folder we cannot write to cannot
        // loop.
        if (bMayReplace && WriteDefault() && m_file.Open(m_strPath)) {
            m_map.clear();
            Parse(false);
        }
        return;
    }
    // A text of CR LF lines only (every device's file) is walked once for the
    // values and the edited keys' places; any other the two ways apart.
    const auto& keys = EditKeys();
    m_offsets.resize(keys.size());
    m_bCrLfOnly = ParseConfigTextAndKeys(m_strText, IsServedKey, m_map, keys.data(), keys.size(),
                                         m_offsets.data());
    if (!m_bCrLfOnly) {
        m_offsets.clear();
        m_map = ParseConfigText(m_strText, IsServedKey);
    }
}

bool CConfigStore::HasVersionHeader() const {
    return ::HasVersionHeader(m_strText);
}

std::string CConfigStore::GetValue(int key) const {
    if (key < 0 || key >= CFG_KEY_COUNT)
        return {};
    const auto it = m_map.find(GetConfigKeyName(key));
    return it != m_map.end() ? it->second : std::string();
}

void CConfigStore::SetValue(const std::string& key, const std::string& value) {
    // Every key's place is found in one pass and kept up to date, so that an
    // edit neither searches nor copies the whole text.
    const auto& keys = EditKeys();
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
        SetConfigValue(m_strText, key, value);
        m_offsets.clear();
        return;
    }
    FindEditKeys();
    std::size_t& pos = m_offsets[static_cast<std::size_t>(it - keys.begin())];
    const std::size_t at = pos;
    std::ptrdiff_t grown = 0;
    if (at != std::string::npos)
        grown = SetConfigValueAt(m_strText, at, key.size(), value);
    else if (key == CFG_GATEWAY_KEY)
        pos = AppendDefaultRoute(m_strText, value);
    if (value.find_first_of("\r\n") != std::string::npos) {
        m_offsets.clear(); // new lines, and maybe keys, in the text
        return;
    }
    if (at == std::string::npos)
        return;
    for (std::size_t& other : m_offsets)
        if (other != std::string::npos && other > at)
            other = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(other) + grown);
}

void CConfigStore::FindEditKeys() {
    if (!m_offsets.empty())
        return;
    const auto& keys = EditKeys();
    m_offsets.resize(keys.size());
    FindConfigKeys(m_strText, keys.data(), keys.size(), m_offsets.data());
}

bool CConfigStore::HasKeyLine(const std::string& key) {
    const auto& keys = EditKeys();
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end())
        return FindConfigKey(m_strText, key) != std::string::npos;
    FindEditKeys();
    return m_offsets[static_cast<std::size_t>(it - keys.begin())] != std::string::npos;
}

void CConfigStore::RemoveDefaultRoute() {
    if (RemoveDefaultRouteLines(m_strText) > 0)
        m_offsets.clear();
}

void CConfigStore::SetIdentity(const std::string& systemName, const std::string& location,
                               const std::string& password) {
    SetValue(GetConfigKeyName(CFG_SYSNAME), systemName);
    SetValue(GetConfigKeyName(CFG_LOCATION), location);
    SetValue(GetConfigKeyName(CFG_PASSWORD), password);
    if (ReplaceLineText(m_strText, PROTO_RAW_LINE, PROTO_DAP_LINE) > 0)
        m_offsets.clear();
    m_strSystemName = systemName;
}

void CConfigStore::SetNetwork(const std::string& ip, const std::string& netmask,
                              const std::string& gateway, const std::string& dns1,
                              const std::string& dns2) {
    SetValue(GetConfigKeyName(CFG_IP), ip);
    SetValue(GetConfigKeyName(CFG_NETMASK), netmask);
    SetValue(CFG_GATEWAY_KEY, gateway);
    if (gateway == "0.0.0.0")
        RemoveDefaultRoute();
    SetValue(GetConfigKeyName(CFG_DNS1), dns1);
    SetValue(GetConfigKeyName(CFG_DNS2), dns2);
}

void CConfigStore::SetSerial(const std::string& speed, const std::string& databits,
                             const std::string& parity, const std::string& stopbits,
                             const std::string& flow) {
    SetValue(GetConfigKeyName(CFG_SPEED), speed);
    SetValue(GetConfigKeyName(CFG_DATABIT), databits);
    SetValue(GetConfigKeyName(CFG_PARITY), parity);
    SetValue(GetConfigKeyName(CFG_STOPBIT), stopbits);
    SetValue(GetConfigKeyName(CFG_FLOW), flow);
}

void CConfigStore::SetMail(const std::string& from, const std::string& to,
                           const std::string& server) {
    SetValue(GetConfigKeyName(CFG_MAIL_FROM), from);
    SetValue(GetConfigKeyName(CFG_MAIL_TO), to);
    SetValue(GetConfigKeyName(CFG_MAIL_SERVER), server);
    // The TCP buffer mails to the same recipient.
    SetValue(TCPBUFFER_EMAIL_KEY, to);
    std::string host = m_strSystemName;
    host.erase(std::remove(host.begin(), host.end(), ' '), host.end());
    SetValue(GetConfigKeyName(CFG_MAIL_HOST), host);
}

bool CConfigStore::Save() {
    m_file.Close();
    return ReplaceFileContent(m_strPath, m_strText, nullptr, &m_strTail);
}

bool CConfigStore::WriteDefault() {
    CLanguage language;
    const std::string name = language.GetString("IDS_WIZ4_NOME_DEFAULT");
    const std::string location = language.GetString("IDS_WIZ4_UBICAZIONE_DEFAULT");
    const std::string text =
        BuildDefaultConfigText(name, location, GetDefaultContact(), GetSnmpCommunity());
    m_file.Close();
    if (m_strPath.empty())
        return false;
    RemoveFile(m_strErrorPath);
    RenameFile(m_strPath, m_strErrorPath);
    return ReplaceFileContent(m_strPath, text);
}
