#pragma once
// Files of the private temporary folder. Links in the last path component are
// never followed, and a file is only ever replaced whole: new content goes to
// a fresh file beside the old one and is moved over it once complete, so a
// failed write leaves the old file as it was.
#include "config/TransferLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file held open for reading.
class CConfigReadFile {
public:
    CConfigReadFile() = default;
    CConfigReadFile(const CConfigReadFile&) = delete;
    CConfigReadFile& operator=(const CConfigReadFile&) = delete;
    ~CConfigReadFile();

    // Fails for a link, a folder or anything else that is not a regular file.
    bool Open(const std::string& path);
    // The whole file from its start, in one read when its size holds still.
    // spare: room reserved beyond the bytes, so that a text edited in place
    // can grow that much without being moved.
    bool ReadAll(std::string& bytes, std::size_t spare = 0);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The whole file at path, a file of the user's own choosing (a link is
// followed), read as ReadAll reads; false, with errno in err, when it cannot
// be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& err);
// The same for a configuration to send: only a regular file of at most
// maxBytes is read; a FIFO or device is refused without blocking (EINVAL), a
// larger file with EFBIG.
bool ReadRegularFile(const std::string& path, std::string& bytes, int& err,
                     std::size_t maxBytes = CONFIG_BODY_MAX_BYTES);

// What went wrong reading a file, in words, for errno err of ReadRegularFile
// given maxBytes.
std::string FileReadErrorText(int err, std::size_t maxBytes = CONFIG_BODY_MAX_BYTES);
// The words for errno err in the language chosen: the common ones of files
// translated, the rare rest in the system's words.
std::string ErrnoText(int err);

// size bytes to the open descriptor fd, all of them; false, with errno in
// err, when it fails.
bool WriteToDescriptor(int fd, const char* data, std::size_t size, int& err);

// What a read-modify-write knows of the file it read.
struct FILE_IDENTITY {
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    int64_t nSize = 0;
    int64_t nModifiedNs = 0;
    uint32_t nMode = 0; // permission bits
    uint32_t nOwner = 0;
    uint32_t nGroup = 0;
    uint64_t nLinks = 0;
};

// errno of a replacement refused because the file changed since it was read
// (ESTALE where the system has it).
extern const int FILE_CHANGED_ERRNO;

// An exclusive lock on the file at a path for one read-modify-write: a second
// holder (another edit of the same file) waits for the first. Advisory: a
// program that does not lock is caught by CReplacingFile::ReplaceOnly.
class CFileEditLock {
public:
    CFileEditLock() = default;
    CFileEditLock(const CFileEditLock&) = delete;
    CFileEditLock& operator=(const CFileEditLock&) = delete;
    ~CFileEditLock();

    // Locks the regular file path names, waiting up to timeoutMs while
    // another holds it; false, with errno in err (EWOULDBLOCK: still held,
    // EINVAL: not a regular file), otherwise. A file replaced while it
    // waited is locked anew: the lock is on the file path names on return.
    bool Lock(const std::string& path, int timeoutMs, int& err);
    // On the thread that locked (on Windows the lock is that thread's).
    void Unlock();
    // The file as it was when the lock was taken.
    const FILE_IDENTITY& GetIdentity() const { return m_identity; }

private:
    int m_fd = -1;
    void* m_hLock = nullptr; // where the lock is a system object of its own
    FILE_IDENTITY m_identity;
};

// New content for path, written beside it and moved over it by Commit.
// Dropping the object without Commit removes the new file again; where the
// system allows, the new file has no name until Commit, so that a program
// killed meanwhile leaves nothing behind. Only a
// missing or regular file (or a link, itself) is replaced: a device node,
// FIFO, socket or folder at path fails with EINVAL and stays.
class CReplacingFile {
public:
    CReplacingFile() = default;
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;
    ~CReplacingFile();

    bool Create(const std::string& path);
    bool Write(const char* data, std::size_t size);
    // Flushes the new file and renames it over path; path is then the new file
    // (a link that stood there is replaced, not followed).
    bool Commit();
    void Discard();

    // Commit then replaces path only while it is still the file of identity
    // (same device, inode, size and modification time), else fails with
    // FILE_CHANGED_ERRNO and leaves path as it is; the new file takes that file's owner,
    // group and permission bits (EPERM when they cannot be given to it).
    void ReplaceOnly(const FILE_IDENTITY& identity) {
        m_bReplaceOnly = true;
        m_replaced = identity;
    }

    // errno of the last failure, 0 when none.
    int GetErrno() const { return m_nErrno; }

private:
    bool Fail(int err);
    // The new file beside m_strPath (platform file), opened into m_fd.
    bool CreateBeside();
    // Just before the new file goes over path: path may still be replaced
    // (and, with ReplaceOnly, is still the file read); else fails.
    bool CheckTarget();
    // After a write: where the system can, the disk starts on what has come.
    void StartWriteBack();
    bool TakeReplacedAttributes();
    bool LinkBeside();

    std::string m_strPath;
    std::string m_strTempPath;
    int m_fd = -1;
    int m_nErrno = 0;
    std::size_t m_nWritten = 0;   // bytes written so far
    std::size_t m_nWriteBack = 0; // of which the disk has been asked to take
    bool m_bUnnamed = false;      // no name until Commit links it in beside path
    bool m_bReplaceOnly = false;
    FILE_IDENTITY m_replaced;
};

// path replaced by data (and then more, when given) as one step; false (old
// file untouched) on failure.
bool ReplaceFileContent(const std::string& path, const std::string& data, int* err = nullptr,
                        const std::string* more = nullptr);

// Plain file operations on names in the private folder (links are the names
// themselves, never their targets).
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);

// A saving failure in the terms callers report: the file exception causes
// (1 generic, 2 not found, 3 bad path, 4 too many open files, 5 access denied,
// 6 invalid file, 10 hardware I/O, 13 disk full, ...) and their texts.
int FileErrorCause(int err);
std::string FileErrorText(int cause, const std::string& path);
