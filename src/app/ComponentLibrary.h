#pragma once
#include <cstdint>

// Binding of the component library that lies beside the executable.
// 0 when the library and its three entry points are there, 8193 when the
// library cannot be loaded, 8192 when an entry point is missing.
int32_t LoadComponentLibrary();
void FreeComponentLibrary();
// Calls the library's Cancel entry point, if bound; its result is ignored.
void CallComponentCancel();
