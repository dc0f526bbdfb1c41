#include "app/ConfigOverrides.h"

// On Windows the files beside the program are the only configuration.

std::string GetUserConfigDir() {
    return {};
}

std::vector<std::string> GetConfigOverrideDirs() {
    return {};
}
