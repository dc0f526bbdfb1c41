// A Windows program that never ends, for the wrapper's time limit
// (hung_program_test.sh): it starts a second copy of itself, prints both
// process ids, and both wait for ever, as a program behind an error box.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--child") != 0) {
        char line[MAX_PATH + 16];
        std::snprintf(line, sizeof line, "\"%s\" --child", argv[0]);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return 2;
        std::printf("hanging: %lu and child %lu\n", GetCurrentProcessId(), pi.dwProcessId);
        std::fflush(stdout);
    }
    Sleep(INFINITE);
    return 0;
}
