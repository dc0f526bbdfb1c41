#pragma once
#include "host/Registry.h"

#include <map>
#include <string>
#include <vector>

// A registry held in memory, for the host readers' tests. Key paths and value
// names compare without regard to case, as in the system's registry. Every
// open is logged so that tests can see which keys a reader visits and that it
// closes them all.
class CMemoryRegistry : public IRegistry {
public:
    struct OPEN_ATTEMPT {
        int nRoot;
        std::string strPath;
        int nAccess;
        bool bOpened;
    };

    CMemoryRegistry(); // an NT-family system, version 5.1

    void CreateKey(int root, const std::string& path);
    // Creates the key when needed.
    void SetValue(int root, const std::string& path, const std::string& name, int type,
                  const std::string& data);
    void SetString(int root, const std::string& path, const std::string& name,
                   const std::string& value);
    void SetMultiString(int root, const std::string& path, const std::string& name,
                        const std::vector<std::string>& values);
    void SetVersion(unsigned long platformId, unsigned long major, unsigned long minor);
    void SetVersionFails(bool fails) { m_bVersionFails = fails; }

    // Keys opened and not closed yet.
    std::size_t OpenKeyCount() const { return m_mapOpen.size(); }
    const std::vector<OPEN_ATTEMPT>& OpenAttempts() const { return m_vecAttempts; }
    void ClearLog() { m_vecAttempts.clear(); }

    long OpenKey(int root, const std::string& subKey, int access, RegistryKey& key) override;
    long QueryValue(RegistryKey key, const std::string& name, unsigned long bufferSize, int& type,
                    std::string& data) override;
    long CloseKey(RegistryKey key) override;
    bool GetVersion(OS_VERSION& version) override;

private:
    struct VALUE {
        int nType;
        std::string strData;
    };
    using KEY = std::map<std::string, VALUE>; // by lower-case value name

    static std::string KeyId(int root, const std::string& path);

    std::map<std::string, KEY> m_mapKeys;         // by KeyId
    std::map<RegistryKey, std::string> m_mapOpen; // open handle -> KeyId
    RegistryKey m_nNextHandle = 1;
    std::vector<OPEN_ATTEMPT> m_vecAttempts;
    OS_VERSION m_version;
    bool m_bVersionFails = false;
};
