#include "app/IniFilePlatform.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(void* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1;
}

} // namespace

CProfileReadFile::~CProfileReadFile() {
    if (m_handle)
        close(Fd(m_handle));
}

bool CProfileReadFile::Open(const std::string& path, unsigned long long& size, int& err) {
    // O_NONBLOCK: a FIFO opens at once and is refused below instead of
    // waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return false;
    }
    m_handle = reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
    struct stat st {};
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else {
        size = static_cast<unsigned long long>(st.st_size);
        return true;
    }
    return false;
}

long long CProfileReadFile::Read(char* data, std::size_t n, int& err) {
    for (;;) {
        const ssize_t got = read(Fd(m_handle), data, n);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            err = errno;
            return -1;
        }
    }
}
