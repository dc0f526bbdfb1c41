#pragma once
// What each platform file (ConfigFile_<os>.cpp) gives the shared
// ConfigFile.cpp: the system's side of reading a file and of the replacing
// write's checks.
#include "config/ConfigFile.h"

#include <cstddef>
#include <string>

// The size of the open file fd; false, with errno in err, when the system
// cannot tell.
bool DescriptorSize(int fd, std::size_t& size, int& err);
// Up to size bytes from fd into data (an interrupted read is repeated): how
// many, 0 at the end, -1 with errno in err.
long long ReadDescriptor(int fd, char* data, std::size_t size, int& err);
// Up to size bytes of data to fd (an interrupted write is repeated): how
// many, -1 with errno in err.
long long WriteDescriptor(int fd, const char* data, std::size_t size, int& err);

// Shared (ConfigFile.cpp): fd's bytes from where it stands to its end, with
// spare bytes of room beyond them; false, with errno in err, on failure.
bool ReadToEnd(int fd, std::string& bytes, std::size_t spare, int& err);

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
