#include "app/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

std::string GetExecutablePath() {
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string GetExecutableDir() {
    const std::string path = GetExecutablePath();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FindInstalledFile(const std::string& besidePath, const std::string& sharedName) {
    return FindInstalledFileFrom(GetExecutableDir(), besidePath, sharedName);
}

std::string FindInstalledFileFrom(const std::string& executableDir, const std::string& besidePath,
                                  const std::string& sharedName) {
    std::error_code ec;
    if (besidePath.empty() || std::filesystem::exists(besidePath, ec))
        return besidePath;
    // The programs lie in <prefix>/lib/ipbuffer, their data in <prefix>/share/ipbuffer.
    const auto folder =
        (std::filesystem::path(executableDir) / IPB_SHARED_DATA_FROM_PROGRAMS).lexically_normal();
    // In an installation the missing file is the shared one.
    return std::filesystem::is_directory(folder, ec) ? (folder / sharedName).string() : besidePath;
}

namespace {

// A folder that only this user can enter: not a link, owned by us, no group or
// other permission bits.
bool IsPrivateDir(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

std::string GetPrivateTempDir() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        std::string dir = xdg;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (IsPrivateDir(dir))
            return dir;
    }
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t == '/')
        base = t;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string dir = base + "/sarvik-ipbuffer-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // An existing name may have been planted by someone else: accept it only
    // when it passes the same check.
    return IsPrivateDir(dir) ? dir : std::string();
}

int OpenNoFollow(const std::string& path, int flags, int mode) {
    return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}
