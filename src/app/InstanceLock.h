#pragma once
// A named object that only one process of the user can hold at a time: the
// sign that a copy of the program runs. On Linux an flock on a file in the
// user's private temporary folder: unlike an abstract socket, which exists
// per network namespace, it is seen by every copy of the user whatever its
// namespace, as the working files in that folder are. The kernel drops the
// lock with the process.

inline constexpr const char* INSTANCE_LOCK_NAME = "SarvikIPBuffer";

// Takes the object; its handle, or -1 when another process holds it (or it
// cannot be created). Kept until ReleaseInstanceLock or the process ends.
int CreateInstanceLock(const char* name);
void ReleaseInstanceLock(int handle);
