#include "app/IniFilePlatform.h"

#include <algorithm>
#include <cerrno>
#include <windows.h>

bool ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                            int& err) {
    bytes.clear();
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        err = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ENOENT
              : code == ERROR_ACCESS_DENIED                                ? EACCES
                                                                           : EIO;
        return false;
    }
    err = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // A pipe, console or device is no file of ours.
    if (GetFileType(h) != FILE_TYPE_DISK)
        err = EINVAL;
    else if (!GetFileInformationByHandle(h, &info))
        err = EIO;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        err = EISDIR;
    else if (!GetFileSizeEx(h, &size))
        err = EIO;
    else if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        err = EFBIG;
    if (err == 0) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
        std::size_t have = 0;
        while (have <= maxBytes) {
            if (have == bytes.size())
                bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
            DWORD n = 0;
            if (!ReadFile(h, bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &n,
                          nullptr)) {
                err = EIO;
                break;
            }
            if (n == 0)
                break;
            have += n;
        }
        bytes.resize(have);
        if (err == 0 && have > maxBytes)
            err = EFBIG;
    }
    CloseHandle(h);
    if (err != 0)
        bytes.clear();
    return err == 0;
}
