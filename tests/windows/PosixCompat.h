#pragma once
// The few POSIX calls that the shared unit tests use, for their Windows
// build (forced in by tests/windows/CMakeLists.txt).
#ifdef _WIN32
#include <cstdlib>
#include <ctime>
#include <direct.h>
#include <io.h>
#include <process.h>
#include <string.h>

// Fills the trailing XXXXXX of pattern and makes that folder.
inline char* mkdtemp(char* pattern) {
    const std::size_t n = strlen(pattern);
    if (n < 6)
        return nullptr;
    char* tail = pattern + n - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static unsigned counter = 0;
        unsigned value = unsigned(_getpid()) * 7919u + unsigned(rand()) + ++counter * 104729u;
        for (int i = 0; i < 6; ++i) {
            tail[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
            value /= 36;
        }
        if (_mkdir(pattern) == 0)
            return pattern;
    }
    return nullptr;
}

inline int setenv(const char* name, const char* value, int /*overwrite*/) {
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

inline std::tm* gmtime_r(const std::time_t* time, std::tm* out) {
    return gmtime_s(out, time) == 0 ? out : nullptr;
}
#endif
