#include "fleet/FleetRunLockPlatform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<CFleetRunLock::CHeld> CFleetRunLock::CHeld::TryLock(const std::string& path,
                                                                    const std::string& holder,
                                                                    std::string& other, int& err) {
    err = 0;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = EINVAL;
        close(fd);
        return nullptr;
    }
    // flock: held by the open file, let go when the process ends however it ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            err = errno;
        char line[512];
        const ssize_t n = pread(fd, line, sizeof line - 1, 0);
        other.assign(line, n > 0 ? std::size_t(n) : 0);
        other = other.substr(0, other.find('\n'));
        close(fd);
        return nullptr;
    }
    const std::string text = holder + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != ssize_t(text.size())) {
        // The lock holds all the same; only the words for a second run are missing.
    }
    return std::make_unique<CHeld>(fd);
}

CFleetRunLock::CHeld::~CHeld() {
    close(int(m_nHandle));
}

long FleetCurrentProcessId() {
    return long(getpid());
}
