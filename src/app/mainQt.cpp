// ipbuffer-wizard: the configuration wizard of the Sarvik IP Buffer.
#include "app/IPBufferAppQt.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const WIZARD_HELP =
    "usage: ipbuffer-wizard [--help | --version]\n"
    "\n"
    "The configuration wizard of the Sarvik IP Buffer: finds the devices on the\n"
    "LAN, gives one an address, and leads through its identity, network, serial\n"
    "line and alarm mail settings before uploading the new configuration.\n"
    "It opens a window and takes no other arguments; any other is ignored.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

// The two questions a shell may ask; answered before the framework starts,
// so they need no display. nullptr when the command line asks neither.
const char* AnswerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return WIZARD_HELP;
        if (std::strcmp(argv[i], "--version") == 0)
            return "ipbuffer-wizard " IPB_VERSION "\n";
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* answer = AnswerWithoutWindow(argc, argv)) {
        std::fputs(answer, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Otherwise the program takes no arguments: the framework sees only its name.
    static char name[] = "ipbuffer-wizard";
    char* args[] = {argc > 0 && argv[0] ? argv[0] : name, nullptr};
    int count = 1;
    CIPBufferApp app(count, args);
    return app.Run();
}
