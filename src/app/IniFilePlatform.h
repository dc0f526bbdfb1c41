#pragma once
// What each platform file (IniFile_<os>.cpp) gives IniFile.cpp.
#include <cstddef>
#include <string>

// The bytes of the regular file at path (a link followed) when it holds at
// most maxBytes; false with errno in err otherwise: ENOENT when nothing is
// there, EINVAL for a FIFO, device or socket (refused without blocking),
// EISDIR, EFBIG for a larger file.
bool ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                            int& err);
