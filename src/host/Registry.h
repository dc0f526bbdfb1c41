#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The part of the Windows registry and version query that the host readers
// use, behind an interface so that the registry layouts also run against a
// registry held in memory.

// Root keys.
enum : int {
    REGROOT_LOCAL_MACHINE = 0, // HKEY_LOCAL_MACHINE
    REGROOT_CURRENT_USER = 1,  // HKEY_CURRENT_USER
};

// Access asked for when a key is opened.
enum : int {
    REGACCESS_READ = 0,        // KEY_READ
    REGACCESS_QUERY_VALUE = 1, // KEY_QUERY_VALUE
};

// Value types, with the registry's numbers.
enum : int {
    REGTYPE_NONE = 0,
    REGTYPE_SZ = 1,
    REGTYPE_EXPAND_SZ = 2,
    REGTYPE_BINARY = 3,
    REGTYPE_DWORD = 4,
    REGTYPE_MULTI_SZ = 7,
};

// Result codes, with the system's error numbers.
enum : long {
    REGERR_SUCCESS = 0,
    REGERR_FILE_NOT_FOUND = 2, // no such key or value
    REGERR_INVALID_HANDLE = 6,
    REGERR_MORE_DATA = 234, // the value does not fit the buffer
};

// An open key; meaningful only to the registry that opened it.
using RegistryKey = std::uintptr_t;

// What the version query tells of the system.
struct OS_VERSION {
    unsigned long dwMajorVersion = 0;
    unsigned long dwMinorVersion = 0;
    unsigned long dwPlatformId = 0; // 1: Windows 95/98/Me, 2: NT family
};

inline constexpr unsigned long OS_PLATFORM_WIN9X = 1;
inline constexpr unsigned long OS_PLATFORM_NT = 2;

class IRegistry {
public:
    virtual ~IRegistry() = default;

    // Opens root\subKey. REGERR_SUCCESS and the key, or an error and key untouched.
    virtual long OpenKey(int root, const std::string& subKey, int access, RegistryKey& key) = 0;

    // Reads a value's type and raw data (string data with its terminating
    // zeros) when the data fit bufferSize bytes; REGERR_MORE_DATA when not.
    virtual long QueryValue(RegistryKey key, const std::string& name, unsigned long bufferSize,
                            int& type, std::string& data) = 0;

    virtual long CloseKey(RegistryKey key) = 0;

    // False when the system cannot tell.
    virtual bool GetVersion(OS_VERSION& version) = 0;
};

// A string value as text: a string's characters, or the first string of a
// multi-string, read with a buffer of bufferSize bytes. False, and text left
// alone, when the value is missing, does not fit or holds no string.
bool QueryRegistryString(IRegistry& registry, RegistryKey key, const std::string& name,
                         unsigned long bufferSize, std::string& text);

#ifdef _WIN32
// The system's own registry.
std::unique_ptr<IRegistry> CreateWindowsRegistry();
#endif
