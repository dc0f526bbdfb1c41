#include "config/ConfigFile.h"

#include "app/Paths.h"
#include "config/ConfigFilePlatform.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <thread>

// Files are opened in binary mode throughout: the configuration text keeps
// its own line ends, byte for byte as on the device.
namespace {

// errno for the system's last error.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A file on a disk (not a device, pipe or console) that is not a folder.
bool IsRegularFile(HANDLE h) {
    if (GetFileType(h) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool DescriptorSize(int fd, std::size_t& size, int& err) {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(HandleOf(fd), &value)) {
        err = ErrnoOf(GetLastError());
        return false;
    }
    size = static_cast<std::size_t>(value.QuadPart > 0 ? value.QuadPart : 0);
    return true;
}

// The C runtime counts in int: at most 1 GiB a call.
long long ReadDescriptor(int fd, char* data, std::size_t size, int& err) {
    const int n = _read(fd, data, size > 0x40000000 ? 0x40000000u : unsigned(size));
    if (n < 0)
        err = errno;
    return n;
}

long long WriteDescriptor(int fd, const char* data, std::size_t size, int& err) {
    const int n = _write(fd, data, size > 0x40000000 ? 0x40000000u : unsigned(size));
    if (n < 0)
        err = errno;
    return n;
}

// A device (NUL, CON, COM1, a pipe) or a folder is never replaced.
bool IsReplaceable(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true; // nothing there: creating the new file tells why
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    // Its kind, asked of the thing itself without reading or writing it.
    const HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

bool CConfigReadFile::Open(const std::string& path) {
    Close();
    if (path.empty())
        return false;
    const int fd = OpenNoFollow(path, O_RDONLY);
    if (fd < 0)
        return false;
    if (!IsRegularFile(HandleOf(fd))) {
        _close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool CConfigReadFile::ReadAll(std::string& bytes, std::size_t spare) {
    int err = 0;
    if (m_fd < 0 || _lseeki64(m_fd, 0, SEEK_SET) != 0) {
        bytes.clear();
        return false;
    }
    return ReadToEnd(m_fd, bytes, spare, err);
}

void CConfigReadFile::Close() {
    if (m_fd >= 0)
        _close(m_fd);
    m_fd = -1;
}

namespace {

// The file at path opened for reading (a link followed), as a descriptor; -1
// with errno in err. regularOnly: a folder (EISDIR), a device or pipe
// (EINVAL) or a file beyond maxBytes (EFBIG) is refused unread.
int OpenForReading(const std::string& path, bool regularOnly, std::size_t maxBytes, int& err) {
    if (path.empty()) {
        err = ENOENT;
        return -1;
    }
    // A pipe or device opens at once: nothing here waits for a writer.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = ErrnoOf(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    err = 0;
    if (GetFileType(h) != FILE_TYPE_DISK)
        err = EINVAL;
    else if (!GetFileInformationByHandle(h, &info) || !GetFileSizeEx(h, &size))
        err = ErrnoOf(GetLastError());
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        err = EISDIR;
    else if (regularOnly && std::uint64_t(size.QuadPart) > maxBytes)
        err = EFBIG;
    if (err != 0 && (regularOnly || err == EISDIR)) {
        CloseHandle(h);
        return -1;
    }
    err = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        err = EMFILE;
    }
    return fd;
}

} // namespace

bool ReadFileAt(const std::string& path, bool regularOnly, std::size_t maxBytes, std::string& bytes,
                int& err) {
    bytes.clear();
    const int fd = OpenForReading(path, regularOnly, maxBytes, err);
    if (fd < 0)
        return false;
    const bool ok = ReadToEnd(fd, bytes, 0, err);
    _close(fd);
    return ok;
}

// The C runtime has no ESTALE: a value of our own, beyond its numbers.
const int FILE_CHANGED_ERRNO = 1000;

namespace {

FILE_IDENTITY IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FILE_IDENTITY id;
    id.nDevice = info.dwVolumeSerialNumber;
    id.nInode = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.nSize = int64_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // 100 ns steps.
    id.nModifiedNs = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                             info.ftLastWriteTime.dwLowDateTime) *
                     100;
    // Owner and group are the folder's inherited ACL, nothing to carry.
    id.nMode = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
    id.nLinks = info.nNumberOfLinks;
    return id;
}

} // namespace

bool IdentityAt(const std::string& path, FILE_IDENTITY& id, int& err) {
    const HANDLE h = CreateFileA(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = ErrnoOf(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    if (!ok)
        err = ErrnoOf(GetLastError());
    CloseHandle(h);
    if (ok)
        id = IdentityOf(info);
    return ok;
}

namespace {

// The file's identity at path (a link followed), or false with errno: EINVAL
// for anything but a regular file.
bool RegularFileAt(const std::string& path, FILE_IDENTITY& id, int& err) {
    // A pipe or device opens without waiting and is refused.
    const HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = ErrnoOf(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = IsRegularFile(h) && GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!regular) {
        err = EINVAL;
        return false;
    }
    id = IdentityOf(info);
    return true;
}

} // namespace

void CFileEditLock::Unlock() {
    if (m_hLock) {
        ReleaseMutex(m_hLock);
        CloseHandle(m_hLock);
    }
    m_hLock = nullptr;
}

// A lock held on the file itself would keep the edit from renaming its new
// text over it (Windows refuses to replace an open file), so the lock is a
// mutex named after the file's volume and index, held by the locking thread:
// a holder that dies lets it go (abandoned), as a lock on a file would be.
bool CFileEditLock::Lock(const std::string& path, int timeoutMs, int& err) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Unlock();
        FILE_IDENTITY before;
        if (!RegularFileAt(path, before, err))
            return false;
        char name[96];
        std::snprintf(name, sizeof name, "Local\\SarvikIPBufferEdit-%llx-%llx",
                      static_cast<unsigned long long>(before.nDevice),
                      static_cast<unsigned long long>(before.nInode));
        m_hLock = CreateMutexA(nullptr, FALSE, name);
        if (!m_hLock) {
            err = ErrnoOf(GetLastError());
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        const DWORD waited = WaitForSingleObject(m_hLock, left > 0 ? DWORD(left) : 0);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            CloseHandle(m_hLock);
            m_hLock = nullptr;
            err = waited == WAIT_TIMEOUT ? EWOULDBLOCK : ErrnoOf(GetLastError());
            return false;
        }
        // The holder before may have replaced the file: then the new one.
        FILE_IDENTITY now;
        if (!RegularFileAt(path, now, err)) {
            Unlock();
            return false;
        }
        if (now.nDevice == before.nDevice && now.nInode == before.nInode) {
            m_identity = now;
            return true;
        }
    }
}

bool CReplacingFile::CreateBeside() {
    const std::string& path = m_strPath;
    // A fresh name beside the target, created exclusively: an existing name
    // or link is never opened.
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%lx%04x", GetCurrentProcessId(),
                      unsigned(GetTickCount64() * 31 + attempt) & 0xFFFF);
        const std::string temp = path + suffix;
        const int fd = OpenNoFollow(temp, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            m_fd = fd;
            m_strTempPath = temp;
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

void CReplacingFile::StartWriteBack() {}

bool CReplacingFile::Commit() {
    if (m_fd < 0)
        return Fail(EBADF);
    if (!FlushFileBuffers(HandleOf(m_fd)))
        return Fail(ErrnoOf(GetLastError()));
    const int fd = m_fd;
    m_fd = -1;
    if (_close(fd) != 0)
        return Fail(errno);
    if (!CheckTarget())
        return false;
    // A link that stands at the target is replaced, not followed.
    if (!MoveFileExA(m_strTempPath.c_str(), m_strPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(ErrnoOf(GetLastError()));
    m_strTempPath.clear();
    return true;
}

void CReplacingFile::Discard() {
    if (m_fd >= 0)
        _close(m_fd);
    m_fd = -1;
    if (!m_strTempPath.empty())
        DeleteFileA(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && DeleteFileA(path.c_str());
}

bool RenameFile(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() &&
           MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool FileExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
