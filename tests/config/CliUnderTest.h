#pragma once
#include <cstdlib>
#include <string>

// The console program the tests run: the one built with them, or the one
// that IPB_CLI_UNDER_TEST names (the Windows build under Wine, through a
// wrapper that behaves as the Linux program does).
inline std::string CliUnderTest() {
    const char* other = std::getenv("IPB_CLI_UNDER_TEST");
    return other && *other ? other : IPB_CLI;
}

// Whether the tests run the console program built with them (not the Windows
// one under Wine).
inline bool CliIsTheBuiltOne() {
    return CliUnderTest() == IPB_CLI;
}
