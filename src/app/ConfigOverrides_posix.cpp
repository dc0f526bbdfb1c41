#include "app/ConfigOverrides.h"

#include <cstdlib>

#ifndef IPB_SYSTEM_CONFIG_DIR
#define IPB_SYSTEM_CONFIG_DIR "/etc/ipbuffer"
#endif

namespace {

// An environment value that names an absolute path, without trailing slashes;
// a relative one is ignored, as the XDG rules say.
std::string AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || *value != '/')
        return {};
    std::string path = value;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string GetUserConfigDir() {
    if (std::string base = AbsoluteFromEnv("XDG_CONFIG_HOME"); !base.empty())
        return base + "/ipbuffer";
    if (std::string home = AbsoluteFromEnv("HOME"); !home.empty())
        return (home == "/" ? std::string() : home) + "/.config/ipbuffer";
    return {};
}

std::vector<std::string> GetConfigOverrideDirs() {
    std::vector<std::string> dirs{IPB_SYSTEM_CONFIG_DIR};
    if (std::string user = GetUserConfigDir(); !user.empty())
        dirs.push_back(std::move(user));
    return dirs;
}

std::string GetDesktopLanguage() {
    // The POSIX order: LC_ALL wins over LC_MESSAGES, which wins over LANG.
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            value = v;
            break;
        }
    if (!value)
        return {};
    // "it_IT.UTF-8", "en@quot", "de": the letters before territory, codeset
    // and modifier; "C" and "POSIX" name no language.
    std::string code;
    for (const char* p = value; *p >= 'a' && *p <= 'z' && code.size() < 3; ++p)
        code += *p;
    const char next = value[code.size()];
    if (code.size() < 2 || (next != '\0' && next != '_' && next != '.' && next != '@'))
        return {};
    return code;
}
