#pragma once
// A full disk for a test: every write past limit bytes fails (a file size
// limit, its signal ignored) while action runs; lifted after.
#include <gtest/gtest.h>

#ifdef _WIN32
// Windows has no file size limit to stand for a full disk: a test that needs
// one is left out of the Windows run (tests/windows/CMakeLists.txt) and
// fails should it run anyway.
template <typename Action> void WithFullDisk(Action, long = 100) {
    ADD_FAILURE() << "no full disk on Windows";
}
#else
#include <csignal>
#include <sys/resource.h>

template <typename Action> void WithFullDisk(Action action, rlim_t limit = 100) {
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    action();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}
#endif
