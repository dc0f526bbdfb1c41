/*
 * Decides how a target will be written by asking the file system what it is now. Open leaves
 * either a descriptor to write to at once or just the path of a file to be replaced later. The
 * destructor closes only a descriptor opened here, as standard output is borrowed.
 */
#include "CliOutput.h"

#include "CliCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CCliOutput::~CCliOutput() {
    if (m_bOwnFd)
        close(m_fd);
}

bool CCliOutput::Open(const std::string& target, std::string& error) {
    if (target == "-") {
        m_fd = STDOUT_FILENO;
        m_strPath = "standard output";
        return true;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        struct stat link {};
        // stat follows links and lstat does not, so a name that only lstat finds is a dangling
        // link.
        if (errno == ENOENT && lstat(target.c_str(), &link) == 0) {
            error = target + " is a link to nothing";
            return false;
        }
        if (errno != ENOENT) {
            error = target + ": " + std::strerror(errno);
            return false;
        }
        m_strPath = target; // a new file
        return true;
    }
    struct stat out {};
    // This must come before the regular-file case: when standard output is redirected to the
    // target, replacing the file would part the two.
    if (fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
        m_fd = STDOUT_FILENO; // /dev/stdout, /proc/self/fd/1
        m_strPath = target;
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        std::error_code ec;
        m_strPath = CliResolvedPath(target, ec);
        if (ec) {
            error = target + ": " + ec.message();
            return false;
        }
        return true;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        // Not blocking: a FIFO that nobody reads is an error, not a wait.
        const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = errno == ENXIO ? target + ": no program reads from it"
                                   : target + ": " + std::strerror(errno);
            return false;
        }
        // With O_NONBLOCK left on, a write to a full pipe would fail with EAGAIN instead of
        // waiting.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_fd = fd;
        m_bOwnFd = true;
        m_strPath = target;
        return true;
    }
    error = target + (S_ISDIR(st.st_mode)
                          ? " is a folder"
                          : " is neither a regular file nor a character device or FIFO");
    return false;
}
