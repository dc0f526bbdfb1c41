// The Windows form of the host tests' mail fixture: a mail account in the
// current user's registry, where a PC's mail program keeps it (the Internet
// account manager), with the server the Linux fixture's mail programs name.
#include <windows.h>

namespace {

const char* const kAccountKey = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";

} // namespace

void SetTestMailAccount(const char* server) {
    if (!server) {
        RegDeleteKeyA(HKEY_CURRENT_USER, kAccountKey);
        return;
    }
    RegSetKeyValueA(HKEY_CURRENT_USER, kAccountKey, "SMTP Server", REG_SZ, server,
                    DWORD(lstrlenA(server) + 1));
}
