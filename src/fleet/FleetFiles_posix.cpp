/*
 * Answers the file questions of the fleet commands through POSIX calls. ReadPrivateFile opens
 * first, takes the facts from the open descriptor, lets PrivateFileRefusal judge them and reads
 * only when there is no refusal. IsReplaceableFile and MakeFolder go by path instead.
 */
#include "fleet/FleetFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadPrivateFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error) {
    // Checked on the open file itself, so that nothing can be swapped in
    // between the check and the read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // O_NOFOLLOW makes open fail with ELOOP when the last part of path is a link. O_NONBLOCK keeps
    // it from waiting for a writer when path is a pipe, which the regular-file test then refuses.
    if (fd < 0) {
        error = errno == ELOOP ? PrivateFileRefusal({.bLink = true}, maxBytes)
                               : FleetFileText(FLEET_FILE_UNREADABLE);
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok)
        error = FleetFileText(FLEET_FILE_UNREADABLE);
    else
        error = PrivateFileRefusal({.bRegular = S_ISREG(st.st_mode),
                                    .bOwn = st.st_uid == geteuid(),
                                    .bClosedToOthers = !(st.st_mode & (S_IRWXG | S_IRWXO)),
                                    .nSize = uint64_t(st.st_size)},
                                   maxBytes);
    ok = ok && error.empty();
    text.clear();
    char buffer[4096];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Counted again while reading, since the file may grow after fstat.
        if (n < 0 || text.size() + std::size_t(n) > maxBytes) {
            error = FleetFileText(FLEET_FILE_UNREADABLE);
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
    // lstat looks at a link itself, so a link to a regular file is refused too.
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

uint64_t GetOpenFileLimit() {
    rlimit limit{};
    // A failed query gives 0 as well.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return uint64_t(limit.rlim_cur);
}

bool MakeFolder(const std::string& path, std::string& error) {
    // An existing path goes on to stat, which follows links: a link to a folder is accepted.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = FleetFileText(FLEET_FOLDER_NOT_MADE);
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = FleetFileText(FLEET_NOT_A_FOLDER);
        return false;
    }
    return true;
}
