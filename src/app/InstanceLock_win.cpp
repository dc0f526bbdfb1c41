#include "app/InstanceLock.h"

#include <windows.h>

#include <string>

// The mailslot of the program's name: only one process can create it, and
// the system removes it when that process ends. Mailslot names are per
// session of the machine, not per network.
int CreateInstanceLock(const char* name) {
    const std::string path = std::string("\\\\.\\mailslot\\") + name;
    const HANDLE slot = CreateMailslotA(path.c_str(), 0, 0, nullptr);
    if (slot == INVALID_HANDLE_VALUE)
        return -1;
    // Kernel handles are multiples of four well below 2^31.
    return static_cast<int>(reinterpret_cast<intptr_t>(slot));
}

void ReleaseInstanceLock(int handle) {
    if (handle >= 0)
        CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
}
