#pragma once
// What each platform file (ConfigFile_<os>.cpp) gives the shared
// ConfigFile.cpp: the system's side of reading a file and of the replacing
// write's checks.
#include "config/ConfigFile.h"

#include <cstddef>
#include <string>

// The whole file at path (a link followed) into bytes; false, with errno in
// err, when it cannot be opened or read. regularOnly: only a regular file of
// at most maxBytes when opened is read (a folder EISDIR, a FIFO or device
// EINVAL without blocking, a larger file EFBIG).
bool ReadFileAt(const std::string& path, bool regularOnly, std::size_t maxBytes, std::string& bytes,
                int& err);

// Only a missing or regular file (or a link, replaced itself) is replaced: a
// device, FIFO, socket or folder never.
bool IsReplaceable(const std::string& path);

// What stands at path now (a link itself, not its target); false with errno
// in err.
bool IdentityAt(const std::string& path, FILE_IDENTITY& id, int& err);
