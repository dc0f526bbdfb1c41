// main() of the tests that send discovery traffic: they run only inside the
// test LAN (tools/testlan/run), never on the machine's own interfaces.
#include "testlan/TestLanGuard.h"

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!IsInsideTestLan()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], TEST_LAN_REFUSAL);
        return 1;
    }
    return RUN_ALL_TESTS();
}
