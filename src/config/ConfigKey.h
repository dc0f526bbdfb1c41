#pragma once
#include <string>

// The configuration values the wizard reads back, by index.
enum ConfigKey {
    CFG_PASSWORD = 0,
    CFG_SYSNAME = 1,
    CFG_LOCATION = 2,
    CFG_IP = 3,
    CFG_NETMASK = 4,
    CFG_GATEWAY = 5,
    CFG_DNS1 = 6,
    CFG_DNS2 = 7,
    CFG_DNS3 = 8,
    CFG_MAIL_SERVER = 9,
    CFG_MAIL_HOST = 10,
    CFG_MAIL_FROM = 11,
    CFG_MAIL_TO = 12,
    CFG_DATABIT = 13,
    CFG_STOPBIT = 14,
    CFG_SPEED = 15,
    CFG_PARITY = 16,
    CFG_FLOW = 17,
};

inline constexpr int CFG_KEY_COUNT = 18;

// The file key of index key ("|mngt|password"); "" outside 0..17.
const char* GetConfigKeyName(int key);
