// The wizard program as it ships, on a faster clock (the first argument, a
// factor for every duration of the timing table), for the screen reader
// test: the scan and the apply page's clock would otherwise take minutes.
#include "app/IPBufferAppQt.h"
#include "app/Timing.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc > 1)
        SetTimingScale(std::atof(argv[1]));
    int count = 1;
    CIPBufferApp app(count, argv);
    return app.Run();
}
