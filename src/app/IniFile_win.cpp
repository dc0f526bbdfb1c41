#include "app/IniFilePlatform.h"

#include <cerrno>
#include <windows.h>

CProfileReadFile::~CProfileReadFile() {
    if (m_handle)
        CloseHandle(m_handle);
}

bool CProfileReadFile::Open(const std::string& path, unsigned long long& size, int& err) {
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
    m_handle = h;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER bytes{};
    // A pipe, console or device is no file of ours.
    if (GetFileType(h) != FILE_TYPE_DISK)
        err = EINVAL;
    else if (!GetFileInformationByHandle(h, &info) || !GetFileSizeEx(h, &bytes))
        err = EIO;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        err = EISDIR;
    else {
        size = static_cast<unsigned long long>(bytes.QuadPart);
        return true;
    }
    return false;
}

long long CProfileReadFile::Read(char* data, std::size_t n, int& err) {
    DWORD got = 0;
    if (!ReadFile(m_handle, data, static_cast<DWORD>(n), &got, nullptr)) {
        err = EIO;
        return -1;
    }
    return got;
}
