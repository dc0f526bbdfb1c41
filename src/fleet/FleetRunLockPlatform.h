#pragma once
// The platform part of CFleetRunLock: one lock file held.
#include "fleet/FleetRunLock.h"

#include <cstdint>
#include <memory>
#include <string>

class CFleetRunLock::CHeld {
public:
    // The lock file at path taken and holder written into it. None when
    // another run holds it (other: the line it wrote) or when the file cannot
    // be made or is no regular file (err: the errno).
    static std::unique_ptr<CHeld> TryLock(const std::string& path, const std::string& holder,
                                          std::string& other, int& err);
    explicit CHeld(intptr_t handle) : m_nHandle(handle) {}
    ~CHeld();
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;

private:
    intptr_t m_nHandle;
};

// The number of this process, as the system shows it.
long FleetCurrentProcessId();
