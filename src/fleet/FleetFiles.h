#pragma once
// File checks of the fleet commands, whose files are the user's own choosing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// The whole file at path when it may hold secrets: a regular file (not a
// link), the user's own, closed to group and others, at most maxBytes. False
// with error saying why not.
bool ReadPrivateFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error);

// What the system tells of a file opened as a password file
// (ReadPrivateFile's platform part).
struct PRIVATE_FILE_FACTS {
    bool bLink = false;          // a link, not a file of its own
    bool bRegular = false;       // a regular file on a disk (no folder, device or pipe)
    bool bOwn = false;           // the user's own
    bool bClosedToOthers = true; // no access for group or others, where the file tells
    uint64_t nSize = 0;
};

// Why such a file may not be read as a password file, in words that follow
// its name; "" when it may.
std::string PrivateFileRefusal(const PRIVATE_FILE_FACTS& file, std::size_t maxBytes);

// What went wrong with a file or folder, in the run's language ("cannot be read").
enum FleetFileTrouble { FLEET_FILE_UNREADABLE, FLEET_FOLDER_NOT_MADE, FLEET_NOT_A_FOLDER };
std::string FleetFileText(FleetFileTrouble trouble);

// Whether a file written beside path may replace it: nothing is there, or a
// regular file (never a link, a folder or a device).
bool IsReplaceableFile(const std::string& path);

// The process's limit of open files (its soft limit); 0 where the system
// sets none that a program meets.
uint64_t GetOpenFileLimit();

// A folder at path: made private to the user when missing; an existing folder
// is taken as it is. False with error for anything else.
bool MakeFolder(const std::string& path, std::string& error);

// The time when, UTC, to the second, as "2026-12-19T03:05:00Z"; FormatUtcNow
// for the time now.
std::string FormatUtc(std::chrono::system_clock::time_point when);
std::string FormatUtcNow();
