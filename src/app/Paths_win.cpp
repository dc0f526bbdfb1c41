#include "app/Paths.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

std::string GetExecutablePath() {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0)
            return {};
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // the path complete. The buffer then doubles from 260 to 520 and so on.
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        if (buf.size() >= 32768) // the longest path the system has
            return {};
        buf.resize(buf.size() * 2);
    }
}

std::string GetExecutableDir() {
    const std::string path = GetExecutablePath();
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

// Everything the program reads lies beside it.
std::string FindInstalledFile(const std::string& besidePath, const std::string&) {
    return besidePath;
}

std::string FindInstalledFileFrom(const std::string&, const std::string& besidePath,
                                  const std::string&) {
    return besidePath;
}

namespace {

// A real folder, not a junction or link planted in its place.
bool IsPlainDir(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all its bits set, so it is ruled out before single flags are read.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

// The user's own temporary folder (GetTempPath: %TMP%, else %TEMP%, else the
// profile's), which only the user and the system may enter, and in it a
// folder of this program.
std::string GetPrivateTempDir() {
    char buf[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof buf, buf);
    // A result above MAX_PATH is the size needed, and buf then holds no usable path.
    if (n == 0 || n > MAX_PATH)
        return {};
    std::string base(buf, n);
    // GetTempPath ends its result with a backslash, which would double when the folder name is
    // added.
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    if (base.empty() || !IsPlainDir(base))
        return {};
    const std::string dir = base + "\\sarvik-ipbuffer";
    // A folder left by an earlier run is accepted here, but must still pass the check below.
    if (!CreateDirectoryA(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return IsPlainDir(dir) ? dir : std::string();
}

// Translates open(2) flags to CreateFile. The null security attributes keep child processes from
// inheriting the handle.
int OpenNoFollow(const std::string& path, int flags, int mode) {
    DWORD access = GENERIC_READ;
    if ((flags & O_ACCMODE) == O_WRONLY)
        access = GENERIC_WRITE;
    else if ((flags & O_ACCMODE) == O_RDWR)
        access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    // The combined flags are tested before O_CREAT alone, which would otherwise match first and
    // lose O_EXCL or O_TRUNC.
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    // The link itself is opened, never its target, and refused below.
    const HANDLE h =
        CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Read before any other system call can replace the error. Callers can then test errno as
        // after open(2).
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND     ? ENOENT
                : error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS      ? EEXIST
                : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
                                                                                   : EIO;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Asking the open handle, not the path, leaves no gap in which the name could come to mean
    // another file.
    if (!GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(h);
        // The error that open(2) gives for a link under O_NOFOLLOW; a failed query reports it too.
        errno = ELOOP;
        return -1;
    }
    (void)mode; // the folder's own permissions are inherited
    // On success the descriptor owns the handle, and closing it closes both. Binary mode keeps
    // line ends unchanged.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h),
                                   _O_BINARY | ((flags & O_ACCMODE) == O_RDONLY ? _O_RDONLY : 0));
    // No descriptor took over the handle, so it is still ours to close.
    if (fd < 0)
        CloseHandle(h);
    return fd;
}
