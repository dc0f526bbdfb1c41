/*
 * Turns a ConfigKey index into the key text that the store searches for in the configuration.
 */
#include "config/ConfigKey.h"

#include "config/ConfigText.h"

namespace {

// Order must match the ConfigKey enumerators, since the index is the only link: slot 5 is
// CFG_GATEWAY. A missing last entry would compile as a null pointer.
constexpr const char* KEY_NAMES[CFG_KEY_COUNT] = {
    "|mngt|password",     "|mngt|sysname",           "|mngt|location",
    "|net|ether|eth0|ip", "|net|ether|eth0|netmask", CFG_GATEWAY_KEY,
    "|net|dns|dns1",      "|net|dns|dns2",           "|net|dns|dns3",
    "|net|mail|server",   "|net|mail|host",          "|net|mail|from",
    "|net|mail|to",       "|serial|com1|databit",    "|serial|com1|stopbit",
    "|serial|com1|speed", "|serial|com1|parity",     "|serial|com1|flow",
};

} // namespace

const char* GetConfigKeyName(int key) {
    return key >= 0 && key < CFG_KEY_COUNT ? KEY_NAMES[key] : "";
}
