#pragma once
#include <string>

// A fresh folder of this run inside the user's private temporary folder,
// made the private folder of this process while the object lives, so that a
// download lands there and not on the wizard's working copy (a wizard may be
// running for this user). Removed with its files at the end.
class CCliScratchFolder {
public:
    CCliScratchFolder();
    ~CCliScratchFolder();
    CCliScratchFolder(const CCliScratchFolder&) = delete;
    CCliScratchFolder& operator=(const CCliScratchFolder&) = delete;

    // "" when no folder could be made.
    const std::string& GetPath() const { return m_strPath; }

private:
    std::string m_strPath;
    std::string m_strOldRuntimeDir;
    bool m_bHadRuntimeDir = false;
};
