#include "host/Registry.h"

bool QueryRegistryString(IRegistry& registry, RegistryKey key, const std::string& name,
                         unsigned long bufferSize, std::string& text) {
    int type = REGTYPE_NONE;
    std::string data;
    if (registry.QueryValue(key, name, bufferSize, type, data) != REGERR_SUCCESS)
        return false;
    // A number or binary data read as characters would be garbage, not an address.
    if (type != REGTYPE_SZ && type != REGTYPE_EXPAND_SZ && type != REGTYPE_MULTI_SZ)
        return false;
    // The first string ends at the first zero; stored strings need not have one.
    text = data.substr(0, data.find('\0'));
    return true;
}
