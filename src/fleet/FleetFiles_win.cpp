#include "fleet/FleetFiles.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

// The user this program runs as, held in buffer; nullptr when the system
// does not tell.
PSID OwnUser(char (&buffer)[256]) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    const bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    return ok ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid : nullptr;
}

// Whether the file's owner is the user this program runs as.
bool OwnedByUs(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    alignas(TOKEN_USER) char buffer[256];
    const PSID user = OwnUser(buffer);
    const bool same = user && EqualSid(owner, user) != FALSE;
    LocalFree(descriptor);
    return same;
}

// A folder's access list for the user alone (with the system and its
// administrators, as in the user's profile), inherited by what is made
// inside; LocalFree it. nullptr when the system cannot tell the user.
PSECURITY_DESCRIPTOR NewPrivateFolderDescriptor() {
    alignas(TOKEN_USER) char buffer[256];
    const PSID user = OwnUser(buffer);
    char* sid = nullptr;
    if (!user || !ConvertSidToStringSidA(user, &sid))
        return nullptr;
    const std::string sddl =
        std::string("D:P(A;OICI;FA;;;") + sid + ")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return nullptr;
    return descriptor;
}

} // namespace

// The file's access list is the folder's, which in the user's profile is the
// user's own; what is checked here is what the file itself can tell: a file
// of its own (no link), regular, ours, and small enough.
bool ReadPrivateFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error) {
    text.clear();
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = FleetFileText(FLEET_FILE_UNREADABLE);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandle(h, &info) || !GetFileSizeEx(h, &size))
        error = FleetFileText(FLEET_FILE_UNREADABLE);
    else
        error = PrivateFileRefusal(
            {.bLink = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
             .bRegular = GetFileType(h) == FILE_TYPE_DISK &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY),
             .bOwn = OwnedByUs(h),
             .nSize = uint64_t(size.QuadPart)},
            maxBytes);
    char buffer[4096];
    while (error.empty()) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr) || text.size() + n > maxBytes)
            error = FleetFileText(FLEET_FILE_UNREADABLE);
        else if (n == 0)
            break;
        else
            text.append(buffer, n);
    }
    CloseHandle(h);
    if (!error.empty())
        text.clear();
    return error.empty();
}

bool IsReplaceableFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    return !(attributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

bool MakeFolder(const std::string& path, std::string& error) {
    // Made with its own access list: one inherited from the parent (C:\ or
    // a shared drive) may let every user read the backups' passwords.
    SECURITY_ATTRIBUTES security{sizeof security, NewPrivateFolderDescriptor(), FALSE};
    const bool made = security.lpSecurityDescriptor && (CreateDirectoryA(path.c_str(), &security) ||
                                                        GetLastError() == ERROR_ALREADY_EXISTS);
    LocalFree(security.lpSecurityDescriptor);
    if (!made) {
        error = FleetFileText(FLEET_FOLDER_NOT_MADE);
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = FleetFileText(FLEET_NOT_A_FOLDER);
        return false;
    }
    return true;
}

uint64_t GetOpenFileLimit() {
    // Sockets and files are handles, which the system does not count against
    // a per-process limit a program meets.
    return 0;
}
