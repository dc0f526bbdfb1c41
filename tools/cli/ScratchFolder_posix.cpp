/*
 * Makes a temporary folder, points XDG_RUNTIME_DIR at it for the object's lifetime, then restores
 * the variable and deletes the folder. An empty m_strPath means that creation failed and the
 * environment was left alone, so the destructor has nothing to undo.
 */
#include "ScratchFolder.h"

#include "app/Paths.h"

#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

CCliScratchFolder::CCliScratchFolder() {
    const std::string base = GetPrivateTempDir();
    if (base.empty())
        return;
    std::string pattern = base + "/cli-XXXXXX";
    // mkdtemp writes the final name over the X characters in pattern itself.
    if (!mkdtemp(pattern.data())) // 0700, ours
        return;
    m_strPath = pattern;
    // An unset variable is remembered as such, because restoring it as empty would not be the
    // same.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
        m_bHadRuntimeDir = true;
        m_strOldRuntimeDir = old;
    }
    // Set before any worker thread starts; the private-folder lookup reads it.
    setenv("XDG_RUNTIME_DIR", m_strPath.c_str(), 1);
}

CCliScratchFolder::~CCliScratchFolder() {
    if (m_strPath.empty())
        return;
    if (m_bHadRuntimeDir)
        setenv("XDG_RUNTIME_DIR", m_strOldRuntimeDir.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    if (DIR* dir = opendir(m_strPath.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((m_strPath + "/" + name).c_str());
        }
        closedir(dir);
    }
    // Succeeds only on an empty folder, so the files go first.
    rmdir(m_strPath.c_str());
}
