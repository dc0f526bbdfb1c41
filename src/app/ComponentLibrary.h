#pragma once
#include <cstdint>
#include <string>

// Binding of the component library that lies beside the executable.
// 0 when the library and its three entry points are there, 8193 when the
// library cannot be loaded, 8192 when an entry point is missing.
int32_t LoadComponentLibrary();
void FreeComponentLibrary();
// Calls the library's Cancel entry point, if bound; its result is ignored.
void CallComponentCancel();

inline constexpr int32_t COMPONENT_ERR_ENTRY_POINT_MISSING = 0x2000; // 8192
inline constexpr int32_t COMPONENT_ERR_LIBRARY_MISSING = 0x2001;     // 8193

// File name of the library in the executable's folder ("libnodrix.so").
const char* ComponentLibraryFileName();

// LoadComponentLibrary for the library file at libraryPath (an absolute path:
// no search on a library path). A binding already made is released first.
// When an entry point is missing the library stays loaded and the entry
// points found are kept.
int32_t LoadComponentLibraryFrom(const std::string& libraryPath);

// For tests: the count of the bound stand-in library's NodrixCancelCount
// (Cancel calls since it was loaded); -1 when nothing is bound or the library
// has no such counter.
long GetComponentCancelCount();
