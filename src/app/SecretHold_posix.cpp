/*
 * Sets and reads the kernel's dumpable flag for the whole process through prctl.
 */
#include "app/SecretHold.h"
#include "app/SecretHoldPlatform.h"

#include <sys/prctl.h>

void SetProcessDumpable(bool dumpable) {
    prctl(PR_SET_DUMPABLE, dumpable ? 1L : 0L, 0L, 0L, 0L);
}

bool IsProcessDumpable() {
    return prctl(PR_GET_DUMPABLE, 0L, 0L, 0L, 0L) == 1;
}
