#pragma once
// A per-machine named object that only one process can hold at a time: the
// sign that a copy of the program runs. On Linux an abstract-namespace Unix
// socket (it vanishes with the process, nothing is left on disk).

inline constexpr const char* INSTANCE_LOCK_NAME = "SarvikIPBuffer";

// Creates the object; its handle, or -1 when another process holds it (or
// it cannot be created). Kept until ReleaseInstanceLock or the process ends.
int CreateInstanceLock(const char* name);
void ReleaseInstanceLock(int handle);
