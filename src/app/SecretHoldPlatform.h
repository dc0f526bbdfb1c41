#pragma once
// The platform's switch behind CSecretHold: on, the process may be dumped
// again (as it started); off, no dumps.
void SetProcessDumpable(bool dumpable);
