/*
 * Holds one lock file through an open Windows handle with one byte locked. TryLock opens the file,
 * rejects what is no disk file and tries the lock without waiting; then it either writes this
 * run's line or reads the holder's. The handle passes to CHeld, whose destructor closes it.
 */
#include "fleet/FleetRunLockPlatform.h"

#include <cerrno>
#include <windows.h>

namespace {

// The byte locked lies far beyond the line, which a second run still reads.
constexpr DWORD LOCK_OFFSET_HIGH = 1;

} // namespace

std::unique_ptr<CFleetRunLock::CHeld> CFleetRunLock::CHeld::TryLock(const std::string& path,
                                                                    const std::string& holder,
                                                                    std::string& other, int& err) {
    err = 0;
    // Shared for reading and writing, so that a second run gets far enough to read the line;
    // OPEN_ALWAYS keeps what the file already holds.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
        return nullptr;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        err = EINVAL;
        CloseHandle(h);
        return nullptr;
    }
    OVERLAPPED at{};
    // A 1 in the high half means 4 GiB. Windows allows a lock past the end of the file, while one
    // over the line would stop others reading it.
    at.OffsetHigh = LOCK_OFFSET_HIGH;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING)
            err = EACCES;
        char line[512];
        DWORD n = 0;
        if (!ReadFile(h, line, sizeof line - 1, &n, nullptr))
            n = 0;
        other.assign(line, n);
        other = other.substr(0, other.find_first_of("\r\n"));
        CloseHandle(h);
        return nullptr;
    }
    const std::string text = holder + "\r\n";
    DWORD written = 0;
    // Emptied only once the lock is won: any earlier, a losing run would wipe the holder's line.
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    if (SetEndOfFile(h))
        WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    return std::make_unique<CHeld>(reinterpret_cast<intptr_t>(h));
}

CFleetRunLock::CHeld::~CHeld() {
    // Closing the handle lets the lock go.
    CloseHandle(reinterpret_cast<HANDLE>(m_nHandle));
}

long FleetCurrentProcessId() {
    return long(GetCurrentProcessId());
}
