/*
 * Tells the kinds of target apart by attributes first and then by an opened handle, since a name
 * alone does not show whether it is a device. As a result either m_fd is set for direct writing,
 * or it stays -1 and m_strPath names the file to replace.
 */
#include "CliOutput.h"

#include "CliLanguage.h"

#include "resources/LanguageKeys.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

CCliOutput::~CCliOutput() {
    if (m_bOwnFd)
        _close(m_fd);
}

bool CCliOutput::Open(const std::string& target, std::string& error) {
    if (target == "-") {
        // The file's own bytes: no CR added before each LF.
        std::fflush(stdout);
        // The flush comes first so that text already buffered goes out under the mode it was
        // written for.
        _setmode(_fileno(stdout), _O_BINARY);
        m_fd = _fileno(stdout);
        m_strPath = CliText(IDS_CLI_STANDARD_OUTPUT, "standard output");
        return true;
    }
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD rc = GetLastError();
        // A missing folder on the way counts as a new file too, so success here does not prove
        // that the file can be created.
        if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND) {
            error = CliText(IDS_CLI_NON_RAGGIUNGIBILE, "%s: cannot be reached (system error %s)",
                            {target, std::to_string(rc)});
            return false;
        }
        m_strPath = target; // a new file
        return true;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = CliText(IDS_CLI_E_UNA_CARTELLA, "%s is a folder", {target});
        return false;
    }
    // A device (NUL, CON, COM1) or a pipe is written directly; a file on a
    // disk is replaced whole.
    const HANDLE h = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = CliText(IDS_CLI_NON_SCRIVIBILE_ERRORE, "%s: cannot be written (system error %s)",
                        {target, std::to_string(GetLastError())});
        return false;
    }
    if (GetFileType(h) == FILE_TYPE_DISK) {
        CloseHandle(h);
        char full[MAX_PATH + 1];
        const DWORD n = GetFullPathNameA(target.c_str(), sizeof full, full, nullptr);
        // When the buffer is too small, n is the size needed, above MAX_PATH, and full holds no
        // usable name; the target is then kept as given.
        m_strPath = n > 0 && n <= MAX_PATH ? std::string(full, n) : target;
        return true;
    }
    // On success the descriptor owns h, and _close in the destructor closes both; on failure h
    // still has to be closed here.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        error = CliText(IDS_CLI_NON_SCRIVIBILE, "%s: cannot be written", {target});
        return false;
    }
    m_fd = fd;
    m_bOwnFd = true;
    m_strPath = target;
    return true;
}
