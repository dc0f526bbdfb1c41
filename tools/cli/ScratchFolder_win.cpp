/*
 * Gives one run a folder of its own for as long as the object lives, with TMP pointing at it. The
 * constructor creates the folder and remembers the old TMP; the destructor puts TMP back, then
 * deletes the folder with its contents. An empty m_strPath means that no folder was made, and TMP
 * is then left alone at both ends.
 */
#include "ScratchFolder.h"

#include "app/Paths.h"

#include <windows.h>

#include <cstdlib>

namespace {

// Removes folder with its files and folders, links not followed.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            // A directory that is a reparse point is not entered: RemoveDirectoryA takes away the
            // link itself and leaves the files of its target.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &entry));
        // The open search holds the folder, so it must be closed before the folder can be removed.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

// The private folder is found through the temporary folder of the system
// (GetTempPath reads TMP first): TMP names this run's folder meanwhile.
CCliScratchFolder::CCliScratchFolder() {
    const std::string base = GetPrivateTempDir();
    if (base.empty())
        return;
    // Adding attempt changes the name even within one clock tick: process 4120 at tick 5000 tries
    // cli-4120-5000, then cli-4120-5001.
    for (int attempt = 0; attempt < 16 && m_strPath.empty(); ++attempt) {
        const std::string path = base + "\\cli-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount64() + attempt);
        if (CreateDirectoryA(path.c_str(), nullptr))
            m_strPath = path;
    }
    if (m_strPath.empty())
        return;
    if (const char* old = std::getenv("TMP")) {
        m_bHadRuntimeDir = true;
        m_strOldRuntimeDir = old;
    }
    // Windows and the C runtime each keep an environment, so both are set here and both restored
    // in the destructor.
    SetEnvironmentVariableA("TMP", m_strPath.c_str());
    _putenv_s("TMP", m_strPath.c_str());
}

CCliScratchFolder::~CCliScratchFolder() {
    if (m_strPath.empty())
        return;
    SetEnvironmentVariableA("TMP", m_bHadRuntimeDir ? m_strOldRuntimeDir.c_str() : nullptr);
    _putenv_s("TMP", m_bHadRuntimeDir ? m_strOldRuntimeDir.c_str() : "");
    RemoveTree(m_strPath);
}
