#include "fleet/FleetFiles.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadPrivateFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error) {
    // Checked on the open file itself, so that nothing can be swapped in
    // between the check and the read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ELOOP ? "is a link; a password file must be a file of its own"
                               : "cannot be read";
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok)
        error = "cannot be read";
    else if (!S_ISREG(st.st_mode))
        error = "is not a regular file";
    else if (st.st_uid != geteuid())
        error = "belongs to another user; a password file must be your own";
    else if (st.st_mode & (S_IRWXG | S_IRWXO))
        error = "is open to group or others; make it private first (chmod 600)";
    else if (std::size_t(st.st_size) > maxBytes)
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
    ok = ok && error.empty();
    text.clear();
    char buffer[4096];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + std::size_t(n) > maxBytes) {
            error = "cannot be read";
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            text.append(buffer, std::size_t(n));
        }
    }
    close(fd);
    return ok;
}

bool IsReplaceableFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot be made";
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "is not a folder";
        return false;
    }
    return true;
}

std::string FormatUtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}
