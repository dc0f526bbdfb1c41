#include "config/ConfigFile.h"

#include "app/Paths.h"
#include "config/ConfigFilePlatform.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

bool CConfigReadFile::Open(const std::string& path) {
    Close();
    if (path.empty())
        return false;
    // O_NONBLOCK keeps a planted FIFO from blocking the open; only regular files pass.
    const int fd = OpenNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool DescriptorSize(int fd, std::size_t& size, int& err) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        err = errno;
        return false;
    }
    size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    return true;
}

long long ReadDescriptor(int fd, char* data, std::size_t size, int& err) {
    for (;;) {
        const ssize_t n = read(fd, data, size);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            err = errno;
            return -1;
        }
    }
}

long long WriteDescriptor(int fd, const char* data, std::size_t size, int& err) {
    for (;;) {
        const ssize_t n = write(fd, data, size);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            err = errno;
            return -1;
        }
    }
}

bool CConfigReadFile::ReadAll(std::string& bytes, std::size_t spare) {
    int err = 0;
    if (m_fd < 0 || lseek(m_fd, 0, SEEK_SET) != 0) {
        bytes.clear();
        return false;
    }
    return ReadToEnd(m_fd, bytes, spare, err);
}

void CConfigReadFile::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool ReadFileAt(const std::string& path, bool regularOnly, std::size_t maxBytes, std::string& bytes,
                int& err) {
    bytes.clear();
    // O_NONBLOCK: a FIFO opens at once (and is refused below) instead of
    // waiting for a writer.
    const int fd = path.empty()
                       ? -1
                       : open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        err = path.empty() ? ENOENT : errno;
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (!regularOnly)
        ok = ReadToEnd(fd, bytes, 0, err);
    else if (fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        err = EFBIG;
    else
        ok = ReadToEnd(fd, bytes, 0, err);
    close(fd);
    return ok;
}

const int FILE_CHANGED_ERRNO = ESTALE;

bool IsReplaceable(const std::string& path) {
    struct stat st {};
    // Nothing there (or no way to look): creating the new file tells why.
    return lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

namespace {

FILE_IDENTITY IdentityOf(const struct stat& st) {
    FILE_IDENTITY id;
    id.nDevice = static_cast<uint64_t>(st.st_dev);
    id.nInode = static_cast<uint64_t>(st.st_ino);
    id.nSize = static_cast<int64_t>(st.st_size);
    id.nModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.nMode = static_cast<uint32_t>(st.st_mode & 07777);
    id.nOwner = static_cast<uint32_t>(st.st_uid);
    id.nGroup = static_cast<uint32_t>(st.st_gid);
    id.nLinks = static_cast<uint64_t>(st.st_nlink);
    return id;
}

} // namespace

bool IdentityAt(const std::string& path, FILE_IDENTITY& id, int& err) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        err = errno;
        return false;
    }
    id = IdentityOf(st);
    return true;
}

void CFileEditLock::Unlock() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool CFileEditLock::Lock(const std::string& path, int timeoutMs, int& err) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Unlock();
        m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (m_fd < 0 || fstat(m_fd, &st) != 0) {
            err = errno;
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            err = EINVAL;
            return false;
        }
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                err = errno;
                return false;
            }
            if (std::chrono::steady_clock::now() >= end) {
                err = EWOULDBLOCK;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The holder before may have replaced the file: then the new one.
        struct stat now {};
        if (stat(path.c_str(), &now) != 0) {
            err = errno;
            return false;
        }
        if (now.st_dev == st.st_dev && now.st_ino == st.st_ino && fstat(m_fd, &st) == 0) {
            m_identity = IdentityOf(st);
            return true;
        }
    }
}

bool CReplacingFile::CreateBeside() {
    const std::string& path = m_strPath;
#ifdef O_TMPFILE
    // Linked in by Commit through /proc; without it, a named file beside path.
    if (access("/proc/self/fd", X_OK) == 0) {
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : path.substr(0, slash);
        const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_bUnnamed = true;
            return true;
        }
    }
#endif
    m_bUnnamed = false;
    std::vector<char> name(path.begin(), path.end());
    for (const char c : std::string(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    // mkostemp creates exclusively (O_EXCL): an existing name or link is never opened.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    m_fd = fd;
    m_strTempPath = name.data();
    return true;
}

void CReplacingFile::StartWriteBack() {
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what has come while the rest still arrives, so the
    // flush at Commit waits only for the tail; a failure shows at that flush.
    constexpr std::size_t kWriteBackStep = 256 * 1024;
    if (m_nWritten - m_nWriteBack >= kWriteBackStep) {
        sync_file_range(m_fd, static_cast<off_t>(m_nWriteBack),
                        static_cast<off_t>(m_nWritten - m_nWriteBack), SYNC_FILE_RANGE_WRITE);
        m_nWriteBack = m_nWritten;
    }
#endif
}

bool CReplacingFile::TakeReplacedAttributes() {
    struct stat own {};
    if (fstat(m_fd, &own) != 0)
        return false;
    if ((own.st_uid != m_replaced.nOwner || own.st_gid != m_replaced.nGroup) &&
        fchown(m_fd, m_replaced.nOwner, m_replaced.nGroup) != 0)
        return false;
    // After the owner: changing it clears the set-id bits.
    return fchmod(m_fd, static_cast<mode_t>(m_replaced.nMode)) == 0;
}

bool CReplacingFile::LinkBeside() {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", m_fd);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x", random() & 0xFFFFFFu);
        const std::string name = m_strPath + suffix;
        if (linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_strTempPath = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CReplacingFile::Commit() {
    if (m_fd < 0)
        return Fail(EBADF);
    if (fsync(m_fd) != 0)
        return Fail(errno);
    if (m_bReplaceOnly && !TakeReplacedAttributes())
        return Fail(errno);
    if (m_bUnnamed && !LinkBeside())
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        return Fail(errno);
    if (!CheckTarget())
        return false;
    if (rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0)
        return Fail(errno);
    m_strTempPath.clear();
    return true;
}

void CReplacingFile::Discard() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_strTempPath.empty())
        unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}
