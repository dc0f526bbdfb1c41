/*
 * Holds the lock through an open descriptor, which is the handle callers get: closing it releases
 * the lock.
 */
#include "app/InstanceLock.h"

#include "app/Paths.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

int CreateInstanceLock(const char* name) {
    const std::string dir = GetPrivateTempDir();
    if (dir.empty())
        return -1;
    const int fd = OpenNoFollow(dir + "/" + name + ".lock", O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void ReleaseInstanceLock(int handle) {
    if (handle >= 0)
        close(handle);
}
