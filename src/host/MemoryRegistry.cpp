/*
 * Keeps keys and values in nested maps and serves the IRegistry reads from them. The setters fill
 * m_mapKeys; OpenKey turns a key's id into a numbered handle in m_mapOpen, QueryValue goes from
 * handle to id to value, and CloseKey drops the handle. Writes and lookups must both pass through
 * KeyId and Lower, or names that differ in case would not meet.
 */
#include "host/MemoryRegistry.h"

#include <cctype>

namespace {

std::string Lower(const std::string& text) {
    std::string out = text;
    // tolower is undefined for negative values other than EOF, hence the cast for bytes above
    // 0x7F.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

CMemoryRegistry::CMemoryRegistry() {
    SetVersion(OS_PLATFORM_NT, 5, 1);
}

std::string CMemoryRegistry::KeyId(int root, const std::string& path) {
    // A trailing separator names the same key.
    std::string p = Lower(path);
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    // The root is part of the id, so equal paths under two roots stay apart: root 1 with
    // "Software\A\" gives "1:software\a".
    return std::to_string(root) + ":" + p;
}

void CMemoryRegistry::CreateKey(int root, const std::string& path) {
    // As in the system's registry, a key's parents exist with it.
    for (auto sep = path.find('\\'); sep != std::string::npos; sep = path.find('\\', sep + 1))
        m_mapKeys[KeyId(root, path.substr(0, sep))];
    // Indexing adds a missing key without values and leaves the values of an existing key alone.
    m_mapKeys[KeyId(root, path)];
}

void CMemoryRegistry::SetValue(int root, const std::string& path, const std::string& name, int type,
                               const std::string& data) {
    CreateKey(root, path);
    m_mapKeys[KeyId(root, path)][Lower(name)] = VALUE{type, data};
}

void CMemoryRegistry::SetString(int root, const std::string& path, const std::string& name,
                                const std::string& value) {
    // The terminating zero is stored and counts in QueryValue's size check: "abc" needs a buffer
    // of 4.
    SetValue(root, path, name, REGTYPE_SZ, value + '\0');
}

void CMemoryRegistry::SetMultiString(int root, const std::string& path, const std::string& name,
                                     const std::vector<std::string>& values) {
    std::string data;
    // Each text ends in a zero and one more closes the list: "a" and "b" take 5 bytes, an empty
    // list takes 1.
    for (const auto& v : values)
        data += v + '\0';
    data += '\0';
    SetValue(root, path, name, REGTYPE_MULTI_SZ, data);
}

void CMemoryRegistry::SetVersion(unsigned long platformId, unsigned long major,
                                 unsigned long minor) {
    m_version.dwPlatformId = platformId;
    m_version.dwMajorVersion = major;
    m_version.dwMinorVersion = minor;
}

long CMemoryRegistry::OpenKey(int root, const std::string& subKey, int access, RegistryKey& key) {
    const std::string id = KeyId(root, subKey);
    const bool found = m_mapKeys.count(id) != 0;
    // Logged before the outcome is acted on, so failed opens appear too, with bOpened false.
    m_vecAttempts.push_back(OPEN_ATTEMPT{root, subKey, access, found});
    if (!found)
        return REGERR_FILE_NOT_FOUND;
    // Handles count up and are not handed out again after closing, so a stale handle is reported
    // as invalid. Opening one key twice gives two handles, each to be closed.
    key = m_nNextHandle++;
    m_mapOpen[key] = id;
    return REGERR_SUCCESS;
}

long CMemoryRegistry::QueryValue(RegistryKey key, const std::string& name, unsigned long bufferSize,
                                 int& type, std::string& data) {
    const auto open = m_mapOpen.find(key);
    if (open == m_mapOpen.end())
        return REGERR_INVALID_HANDLE;
    const KEY& values = m_mapKeys[open->second];
    const auto it = values.find(Lower(name));
    if (it == values.end())
        return REGERR_FILE_NOT_FOUND;
    // Data of exactly bufferSize bytes still fits. On this and the earlier failures, type and data
    // keep the caller's values.
    if (it->second.strData.size() > bufferSize)
        return REGERR_MORE_DATA;
    type = it->second.nType;
    data = it->second.strData;
    return REGERR_SUCCESS;
}

long CMemoryRegistry::CloseKey(RegistryKey key) {
    return m_mapOpen.erase(key) ? REGERR_SUCCESS : REGERR_INVALID_HANDLE;
}

bool CMemoryRegistry::GetVersion(OS_VERSION& version) {
    if (m_bVersionFails)
        return false;
    version = m_version;
    return true;
}
