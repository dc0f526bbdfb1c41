#pragma once
#include <string>

// Where the program finds its own files and keeps its working files.

// Full path of the running executable, as the system reports it; "" if unknown.
std::string GetExecutablePath();

// Folder of the running executable, without a trailing separator.
std::string GetExecutableDir();

// The user's private temporary folder, without a trailing separator:
// $XDG_RUNTIME_DIR when it is set and private, else <system temp>/sarvik-ipbuffer-<uid>,
// created 0700 and checked (a real folder owned by the user, no group/other access).
// "" when no such folder can be had.
std::string GetPrivateTempDir();

// open(2) that never follows a symbolic link in the last path component and
// does not leak the descriptor into child processes. -1 on failure (errno set).
int OpenNoFollow(const std::string& path, int flags, int mode = 0600);
