#pragma once
// A password held in memory stays out of dumps: while any CSecretHold lives,
// the process cannot be dumped (no core file on a crash, no gcore, no ptrace
// by another process of the same user). The first hold switches dumping off,
// the last one to go switches it back on.
#include <string>

class CSecretHold {
public:
    CSecretHold();
    ~CSecretHold();
    CSecretHold(const CSecretHold&) : CSecretHold() {}
    CSecretHold& operator=(const CSecretHold&) { return *this; }
};

// Whether the process can be dumped now.
bool IsProcessDumpable();

// Overwrites text's bytes (its whole buffer) with zeros and empties it, so
// that the memory it gives back holds no copy of a secret.
void WipeSecret(std::string& text);
