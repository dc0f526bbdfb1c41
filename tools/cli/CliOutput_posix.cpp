/*
 * Sorts the target by what is found under its name and leaves one of two results: a descriptor to
 * write to directly, or m_fd at -1 and a path to replace. The order of the tests matters, since
 * standard output is recognised before the file type is looked at.
 */
#include "CliOutput.h"

#include "CliCommand.h"
#include "CliLanguage.h"

#include "config/ConfigFile.h"
#include "resources/LanguageKeys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CCliOutput::~CCliOutput() {
    // Standard output is borrowed and stays open; a descriptor opened here is closed.
    if (m_bOwnFd)
        close(m_fd);
}

bool CCliOutput::Open(const std::string& target, std::string& error) {
    if (target == "-") {
        m_fd = STDOUT_FILENO;
        m_strPath = CliText(IDS_CLI_STANDARD_OUTPUT, "standard output");
        return true;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        struct stat link {};
        // stat follows links and lstat does not, so a name that lstat alone finds is a link whose
        // target is gone.
        if (errno == ENOENT && lstat(target.c_str(), &link) == 0) {
            error = CliText(IDS_CLI_COLLEGAMENTO_A_NULLA, "%s is a link to nothing", {target});
            return false;
        }
        if (errno != ENOENT) {
            error = target + ": " + ErrnoText(errno);
            return false;
        }
        m_strPath = target; // a new file
        return true;
    }
    struct stat out {};
    // Device and inode together identify a file. With "> a.cfg" and target a.cfg they match, and
    // the regular-file branch below would otherwise replace the file that standard output is still
    // writing to.
    if (fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
        m_fd = STDOUT_FILENO; // /dev/stdout, /proc/self/fd/1
        m_strPath = target;
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        std::error_code ec;
        m_strPath = CliResolvedPath(target, ec);
        if (ec) {
            error = target + ": " + CliErrorCodeText(ec);
            return false;
        }
        return true;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        // Not blocking: a FIFO that nobody reads is an error, not a wait.
        const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = errno == ENXIO
                        ? CliText(IDS_CLI_NESSUN_LETTORE, "%s: no program reads from it", {target})
                        : target + ": " + ErrnoText(errno);
            return false;
        }
        // The flag served the open alone; left set, a write to a full pipe would fail with EAGAIN
        // instead of waiting for the reader.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_fd = fd;
        m_bOwnFd = true;
        m_strPath = target;
        return true;
    }
    error = S_ISDIR(st.st_mode)
                ? CliText(IDS_CLI_E_UNA_CARTELLA, "%s is a folder", {target})
                : CliText(IDS_CLI_NE_FILE_NE_DISPOSITIVO,
                          "%s is neither a regular file nor a character device or FIFO", {target});
    return false;
}
