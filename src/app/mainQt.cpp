// ipbuffer-wizard: the configuration wizard of the Sarvik IP Buffer.
#include "app/IPBufferAppQt.h"

int main(int argc, char** argv) {
    // The program takes no arguments: the framework sees only its name.
    static char name[] = "ipbuffer-wizard";
    char* args[] = {argc > 0 && argv[0] ? argv[0] : name, nullptr};
    int count = 1;
    CIPBufferApp app(count, args);
    return app.Run();
}
