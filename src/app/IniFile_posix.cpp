#include "app/IniFilePlatform.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                            int& err) {
    bytes.clear();
    // O_NONBLOCK: a FIFO opens at once and is refused below instead of
    // waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        err = EFBIG;
    if (err == 0) {
        // Room for one byte more than the size: a file that grows while read
        // gets more room, up to one byte beyond the bound, which refuses it.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t have = 0;
        while (have <= maxBytes) {
            if (have == bytes.size())
                bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
            const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        bytes.resize(have);
        if (err == 0 && have > maxBytes)
            err = EFBIG;
    }
    close(fd);
    if (err != 0)
        bytes.clear();
    return err == 0;
}
