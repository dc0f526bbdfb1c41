// Where this PC's settings and mail accounts are read on Linux.
#include "host/HostNetworkInfo.h"
#include "host/MailAccounts.h"
#include "host/NativeMailAccounts.h"
#include "host/NativeNetworkSource.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The home folder the system reports: $HOME, else the password database.
std::string UserHomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
        return pw.pw_dir;
    return {};
}

// The mail programs keep their settings where the XDG rules put them.
std::string UserConfigDir(const std::string& home) {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    return home + "/.config";
}

} // namespace

std::shared_ptr<IHostNetworkSource> CreateHostNetworkSource(const std::string& interfaceName) {
    return std::make_shared<CNativeNetworkSource>(CNativeNetworkSource::PATHS{}, interfaceName);
}

std::string FindHostMailServer() {
    const std::string home = UserHomeDir();
    if (home.empty())
        return {};
    return FindNativeMailServer(home, UserConfigDir(home));
}
