#pragma once
#include <string>

// Where the program finds its own files and keeps its working files.

// Full path of the running executable, as the system reports it; "" if unknown.
std::string GetExecutablePath();

// Folder of the running executable, without a trailing separator.
std::string GetExecutableDir();

// A file installed with the program (language, settings): besidePath, next to
// the executable, when it is there (a build tree, Windows); else, on POSIX,
// sharedName in the installation's data folder (<prefix>/share/ipbuffer,
// reached from the executable's folder, so that any prefix works) when that
// folder is there, even without the file, so that a message names the file
// the installation lacks; else besidePath. "" for "".
std::string FindInstalledFile(const std::string& besidePath, const std::string& sharedName);
// The same for a program in executableDir (tests).
std::string FindInstalledFileFrom(const std::string& executableDir, const std::string& besidePath,
                                  const std::string& sharedName);

// The user's private temporary folder, without a trailing separator:
// $XDG_RUNTIME_DIR when it is set and private, else <system temp>/sarvik-ipbuffer-<uid>,
// created 0700 and checked (a real folder owned by the user, no group/other access).
// "" when no such folder can be had.
std::string GetPrivateTempDir();

// open(2) that never follows a symbolic link in the last path component and
// does not leak the descriptor into child processes. -1 on failure (errno set).
int OpenNoFollow(const std::string& path, int flags, int mode = 0600);
