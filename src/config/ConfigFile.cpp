#include "config/ConfigFile.h"

#include "app/Language.h"
#include "config/ConfigFilePlatform.h"
#include "config/TextBuffer.h"
#include "resources/LanguageKeys.h"

#include <cerrno>
#include <system_error>

namespace {

// The errors a file's read or write commonly meets, in the words of the C
// library (glibc's English).
struct ERRNO_TEXT {
    int err;
    const char* key;
    const char* english;
};
constexpr ERRNO_TEXT ERRNO_TEXTS[] = {
    {ENOENT, IDS_CLI_ERRNO_ENOENT, "No such file or directory"},
    {EACCES, IDS_CLI_ERRNO_EACCES, "Permission denied"},
    {EPERM, IDS_CLI_ERRNO_EPERM, "Operation not permitted"},
    {EISDIR, IDS_CLI_ERRNO_EISDIR, "Is a directory"},
    {ENOTDIR, IDS_CLI_ERRNO_ENOTDIR, "Not a directory"},
    {ENAMETOOLONG, IDS_CLI_ERRNO_ENAMETOOLONG, "File name too long"},
#ifdef ELOOP
    {ELOOP, IDS_CLI_ERRNO_ELOOP, "Too many levels of symbolic links"},
#endif
    {EIO, IDS_CLI_ERRNO_EIO, "Input/output error"},
    {EMFILE, IDS_CLI_ERRNO_EMFILE, "Too many open files"},
    {ENFILE, IDS_CLI_ERRNO_ENFILE, "Too many open files in system"},
    {ENOSPC, IDS_CLI_ERRNO_ENOSPC, "No space left on device"},
    {EROFS, IDS_CLI_ERRNO_EROFS, "Read-only file system"},
#ifdef EDQUOT
    {EDQUOT, IDS_CLI_ERRNO_EDQUOT, "Disk quota exceeded"},
#endif
    {EBUSY, IDS_CLI_ERRNO_EBUSY, "Device or resource busy"},
    {ENOMEM, IDS_CLI_ERRNO_ENOMEM, "Cannot allocate memory"},
    {EEXIST, IDS_CLI_ERRNO_EEXIST, "File exists"},
};

} // namespace

std::string ErrnoText(int err) {
    for (const ERRNO_TEXT& e : ERRNO_TEXTS)
        if (e.err == err)
            return GetLanguageText(e.key, e.english);
    // A rare one: the system's own words.
    return std::error_code(err, std::generic_category()).message();
}

std::string FileReadErrorText(int err, std::size_t maxBytes) {
    switch (err) {
    case EINVAL:
        return GetLanguageText(IDS_CLI_FILE_NON_REGOLARE, "not a regular file");
    case EFBIG:
        if (maxBytes != CONFIG_BODY_MAX_BYTES)
            return GetLanguageText(IDS_CLI_FILE_TROPPO_GRANDE, "larger than %s MiB",
                                   {std::to_string(maxBytes / (1024 * 1024))});
        return GetLanguageText(IDS_CLI_CONFIGURAZIONE_TROPPO_GRANDE,
                               "larger than %s MiB, far more than any configuration file",
                               {std::to_string(CONFIG_BODY_MAX_BYTES / (1024 * 1024))});
    default:
        return ErrnoText(err);
    }
}

std::string FileErrorText(int cause, const std::string& path) {
    struct CAUSE_TEXT {
        int cause;
        const char* key;
        const char* english;
    };
    static constexpr CAUSE_TEXT TEXTS[] = {
        {2, IDS_CLI_SALVA_FILE_NON_TROVATO, "File not found: %s"},
        {3, IDS_CLI_SALVA_PERCORSO_ERRATO, "Bad path: %s"},
        {4, IDS_CLI_SALVA_TROPPI_FILE, "Too many open files to save %s."},
        {5, IDS_CLI_SALVA_ACCESSO_NEGATO, "Access denied to %s."},
        {6, IDS_CLI_SALVA_HANDLE_NON_VALIDO, "Invalid file handle for %s."},
        {8, IDS_CLI_SALVA_CARTELLA_PIENA, "Directory full, cannot create %s."},
        {10, IDS_CLI_SALVA_ERRORE_HARDWARE, "Hardware I/O error while writing %s."},
        {11, IDS_CLI_SALVA_CONDIVISIONE, "Sharing violation while writing %s."},
        {12, IDS_CLI_SALVA_BLOCCO, "Lock violation while writing %s."},
        {13, IDS_CLI_SALVA_DISCO_PIENO, "Disk full while writing %s."},
    };
    std::string text;
    for (const CAUSE_TEXT& t : TEXTS)
        if (t.cause == cause)
            text = GetLanguageText(t.key, t.english, {path});
    if (text.empty())
        text = GetLanguageText(IDS_CLI_SALVA_ERRORE,
                               "An unspecified error occurred while saving %s.", {path});
    if (text.size() > 511)
        text.resize(511);
    return text;
}

int FileErrorCause(int err) {
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case EBADF:
        return 6;
    case EIO:
        return 10;
    case ETXTBSY:
        return 11;
    case ENOSPC:
#ifdef EDQUOT // not on Windows
    case EDQUOT:
#endif
    case EFBIG:
        return 13;
    default:
        return 1;
    }
}

bool ReadToEnd(int fd, std::string& bytes, std::size_t spare, int& err) {
    bytes.clear();
    err = 0;
    std::size_t expected = 0;
    if (!DescriptorSize(fd, expected, err))
        return false;
    // One allocation of the right size, so the text is never copied to grow;
    // a file that changes while it is read still comes whole.
    bytes.reserve(expected + spare);
    ResizeForOverwrite(bytes, expected); // the read writes every byte kept
    std::size_t have = 0;
    while (have < expected) {
        const long long n = ReadDescriptor(fd, bytes.data() + have, expected - have, err);
        if (n < 0) {
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    if (have < expected)
        return true;
    // The end of the file, or what was added to it since its size was taken.
    char buf[4096];
    for (;;) {
        const long long n = ReadDescriptor(fd, buf, sizeof buf, err);
        if (n < 0) {
            bytes.clear();
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

bool WriteToDescriptor(int fd, const char* data, std::size_t size, int& err) {
    while (size > 0) {
        const long long n = WriteDescriptor(fd, data, size, err);
        if (n <= 0) {
            if (n == 0)
                err = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int& err) {
    return ReadFileAt(path, false, 0, bytes, err);
}

bool ReadRegularFile(const std::string& path, std::string& bytes, int& err, std::size_t maxBytes) {
    bool ok = ReadFileAt(path, true, maxBytes, bytes, err);
    // It may have grown while it was read.
    if (ok && bytes.size() > maxBytes) {
        err = EFBIG;
        ok = false;
    }
    if (!ok)
        bytes.clear();
    return ok;
}

CConfigReadFile::~CConfigReadFile() {
    Close();
}

CFileEditLock::~CFileEditLock() {
    Unlock();
}

namespace {

// The file a read-modify-write read is still there, unchanged: same device,
// inode, size and modification time.
bool IsSameUnchangedFile(const FILE_IDENTITY& a, const FILE_IDENTITY& b) {
    return a.nDevice == b.nDevice && a.nInode == b.nInode && a.nSize == b.nSize &&
           a.nModifiedNs == b.nModifiedNs;
}

} // namespace

// The parts of the replacing write that every platform shares.
CReplacingFile::~CReplacingFile() {
    Discard();
}

bool CReplacingFile::Create(const std::string& path) {
    Discard();
    m_nErrno = 0;
    if (path.empty())
        return Fail(ENOENT);
    if (!IsReplaceable(path))
        return Fail(EINVAL);
    m_strPath = path;
    m_nWritten = m_nWriteBack = 0;
    return CreateBeside();
}

bool CReplacingFile::Write(const char* data, std::size_t size) {
    if (m_fd < 0)
        return Fail(EBADF);
    while (size > 0) {
        int err = 0;
        const long long n = WriteDescriptor(m_fd, data, size, err);
        if (n < 0)
            return Fail(err);
        data += n;
        size -= static_cast<std::size_t>(n);
        m_nWritten += static_cast<std::size_t>(n);
    }
    StartWriteBack();
    return true;
}

bool CReplacingFile::CheckTarget() {
    if (!IsReplaceable(m_strPath))
        return Fail(EINVAL);
    if (m_bReplaceOnly) {
        FILE_IDENTITY now;
        int err = 0;
        if (!IdentityAt(m_strPath, now, err))
            return Fail(err);
        if (!IsSameUnchangedFile(now, m_replaced))
            return Fail(FILE_CHANGED_ERRNO);
    }
    return true;
}

bool CReplacingFile::Fail(int err) {
    m_nErrno = err ? err : EIO;
    Discard();
    return false;
}

bool ReplaceFileContent(const std::string& path, const std::string& data, int* err,
                        const std::string* more) {
    CReplacingFile file;
    const bool ok = file.Create(path) && file.Write(data.data(), data.size()) &&
                    (!more || file.Write(more->data(), more->size())) && file.Commit();
    if (err)
        *err = ok ? 0 : file.GetErrno();
    return ok;
}
