// main() of the Windows Qt tests that talk to devices: only inside the test
// LAN of tools/testlan/wine, where the PC's interface v0 has 192.0.2.1.
#include "discovery/HostInterfaces.h"

#include <winsock2.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

bool InsideTestLan() {
    if (!std::getenv("IPB_TESTLAN"))
        return false;
    for (const HOST_IPV4_ADDRESS& a : ListHostIPv4Addresses())
        if (a.iface.strName == "v0" && a.iface.ipAddress == inet_addr("192.0.2.1"))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!InsideTestLan()) {
        std::fprintf(stderr, "%s: not inside the test LAN: run it through tools/testlan/wine\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv); // the platform from the command line
    return RUN_ALL_TESTS();
}
