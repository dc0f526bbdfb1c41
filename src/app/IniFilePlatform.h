#pragma once
// What each platform file (IniFile_<os>.cpp) gives IniFile.cpp: the system's
// side of reading a profile file.
#include <cstddef>
#include <string>

// A file opened for reading.
class CProfileReadFile {
public:
    CProfileReadFile() = default;
    CProfileReadFile(const CProfileReadFile&) = delete;
    CProfileReadFile& operator=(const CProfileReadFile&) = delete;
    ~CProfileReadFile();

    // The regular file at path (a link followed); false with errno in err
    // otherwise: ENOENT when nothing is there, EINVAL for a FIFO, device or
    // socket (refused without blocking), EISDIR. size: its size now.
    bool Open(const std::string& path, unsigned long long& size, int& err);
    // Up to n bytes (an interrupted read is repeated): how many, 0 at the
    // end, -1 with errno in err.
    long long Read(char* data, std::size_t n, int& err);

private:
    void* m_handle = nullptr; // a descriptor or a handle, the platform's
};
