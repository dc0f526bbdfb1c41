// The system's registry and version query behind IRegistry.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "host/Registry.h"

namespace {

// Passes each call straight to the ANSI Windows functions and holds no state. A RegistryKey is the
// HKEY itself cast to an integer, so the caller must close each key it opens.
class CWindowsRegistry : public IRegistry {
public:
    long OpenKey(int root, const std::string& subKey, int access, RegistryKey& key) override {
        // A root or access value other than the one tested falls back to the local machine and to
        // KEY_READ.
        const HKEY hRoot = root == REGROOT_CURRENT_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        const REGSAM sam = access == REGACCESS_QUERY_VALUE ? KEY_QUERY_VALUE : KEY_READ;
        HKEY hKey = nullptr;
        const LONG rc = RegOpenKeyExA(hRoot, subKey.c_str(), 0, sam, &hKey);
        if (rc == ERROR_SUCCESS)
            key = reinterpret_cast<RegistryKey>(hKey);
        return rc;
    }

    long QueryValue(RegistryKey key, const std::string& name, unsigned long bufferSize, int& type,
                    std::string& data) override {
        std::string buffer(bufferSize, '\0');
        // Goes in as the buffer's capacity and comes back as the number of bytes stored.
        DWORD cbData = bufferSize;
        DWORD dwType = REG_NONE;
        const LONG rc = RegQueryValueExA(reinterpret_cast<HKEY>(key), name.c_str(), nullptr,
                                         &dwType, reinterpret_cast<LPBYTE>(buffer.data()), &cbData);
        // The system's codes are passed on untranslated, since the REGERR values share its
        // numbers; type and data stay untouched.
        if (rc != ERROR_SUCCESS)
            return rc;
        // Cuts the unused zeros: the string "1" in a 1999-byte buffer shrinks to two bytes, the
        // digit and its terminator.
        buffer.resize(cbData <= bufferSize ? cbData : bufferSize);
        type = static_cast<int>(dwType);
        data = std::move(buffer);
        return REGERR_SUCCESS;
    }

    long CloseKey(RegistryKey key) override { return RegCloseKey(reinterpret_cast<HKEY>(key)); }

    bool GetVersion(OS_VERSION& version) override {
        OSVERSIONINFOA info{};
        // Windows checks this size, so it must be set before the call.
        info.dwOSVersionInfoSize = sizeof(info); // 148
#ifdef _MSC_VER
#pragma warning(push)
#pragma warning(disable : 4996) // deprecated, but it is the query the layout choice is defined on
#endif
        const BOOL ok = GetVersionExA(&info);
#ifdef _MSC_VER
#pragma warning(pop)
#endif
        if (!ok)
            return false;
        version.dwMajorVersion = info.dwMajorVersion;
        version.dwMinorVersion = info.dwMinorVersion;
        version.dwPlatformId = info.dwPlatformId;
        return true;
    }
};

} // namespace

std::unique_ptr<IRegistry> CreateWindowsRegistry() {
    return std::make_unique<CWindowsRegistry>();
}
