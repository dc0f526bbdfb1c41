/*
 * Checks the text for each known error code, the hexadecimal form for unknown ones, and that the
 * first lookup may come from several threads at once. The thread check runs in child processes,
 * because in this process an earlier test may already have made the first lookup.
 */
#include "app/ErrorText.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kEntryMissing = "DLL Function not found in NODRIX.DLL";
const char* const kLibraryMissing = "NODRIX.DLL not found";

// Runs in the fresh process of a death test, so its lookups are the first.
[[noreturn]] void LookUpFromWorkers(int workers) {
    // Sized before the threads start: each one writes its own element, so no lock is needed and
    // the vector never moves.
    std::vector<std::string> texts(workers);
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&texts, i] { texts[i] = GetErrorText(i % 2 ? 8192 : 8193); });
    // Joining first makes the results complete and visible to the comparison below.
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < workers; ++i)
        if (texts[i] != (i % 2 ? kEntryMissing : kLibraryMissing)) {
            // EXPECT_EXIT shows the child's stderr when the exit code is not the expected 0, so
            // the wrong text can be read there.
            std::fprintf(stderr, "worker %d got \"%s\"\n", i, texts[i].c_str());
            std::exit(3);
        }
    std::exit(0);
}

TEST(ErrorText, FirstLookupFromAWorkerThreadSeesComposedTexts) {
    // This style runs the test program anew for the child instead of just forking, which gives it
    // unused static state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LookUpFromWorkers(2), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(LookUpFromWorkers(8), testing::ExitedWithCode(0), "");
}

struct TextCase {
    int32_t code;
    const char* text;
};

// Codes without a text appear in hexadecimal as unsigned 32-bit values: 401 becomes 0x191 and -2
// becomes 0xFFFFFFFE, while -1 has a text of its own. 4999 lies between two known codes and must
// not borrow a neighbour's text.
TEST(ErrorText, Table) {
    const TextCase cases[] = {
        {0, "No Error"},
        {404, "Configuration file not found"},
        {5344, "Cannot update the configuration when a test release is active"},
        {1, "Out of memory"},
        {2, "Out of buffer space"},
        {3, "Unable to send UDP request"},
        {4, "Invalid buffer size"},
        {5, "Receive timeout"},
        {4993, "Invalid message version"},
        {4994, "Invalid buffer length"},
        {4995, "Invalid operation"},
        {4996, "Nodrix has no network adapters"},
        {4997, "Invalid interface"},
        {4998, "Invalid physical address"},
        {5000, "Invalid password"},
        {8192, "DLL Function not found in NODRIX.DLL"},
        {8193, "NODRIX.DLL not found"},
        {8194, "FTP Upgrade not supported by firmware"},
        {-1, "Unknown error"},
        {401, "Unknown Error:  0x191"},
        {-2, "Unknown Error:  0xFFFFFFFE"},
        {4999, "Unknown Error:  0x1387"},
        {12029, "Unknown Error:  0x2EFD"},
        {INT32_MIN, "Unknown Error:  0x80000000"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(GetErrorText(c.code), c.text) << "code " << c.code;
}

} // namespace
