#include "app/InstanceLock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int CreateInstanceLock(const char* name) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Abstract namespace: a leading zero byte, then the name, no terminator.
    const size_t len = std::min(std::strlen(name), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, name, len);
    const auto addrLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), addrLen) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void ReleaseInstanceLock(int handle) {
    if (handle >= 0)
        close(handle);
}
