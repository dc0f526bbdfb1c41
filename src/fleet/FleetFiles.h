#pragma once
// File checks of the fleet commands, whose files are the user's own choosing.
#include <cstddef>
#include <string>

// The whole file at path when it may hold secrets: a regular file (not a
// link), the user's own, closed to group and others, at most maxBytes. False
// with error saying why not.
bool ReadPrivateFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error);

// Whether a file written beside path may replace it: nothing is there, or a
// regular file (never a link, a folder or a device).
bool IsReplaceableFile(const std::string& path);

// A folder at path: made private to the user when missing; an existing folder
// is taken as it is. False with error for anything else.
bool MakeFolder(const std::string& path, std::string& error);

// The time now, UTC, as "2026-12-19T03:05:00Z".
std::string FormatUtcNow();
