#include "app/SharedModule.h"

#include <windows.h>

void* OpenSharedModule(const std::string& path) {
    // The loader takes a full path with the system's separators only.
    std::string native = path;
    for (char& c : native)
        if (c == '/')
            c = '\\';
    // Only a full path: a bare name would make the loader search for it.
    const bool full = native.size() > 2 &&
                      ((native[1] == ':' && native[2] == '\\') || native.rfind("\\\\", 0) == 0);
    if (!full)
        return nullptr;
    // The library's own folder for what it needs itself, never the current one.
    return LoadLibraryExA(native.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* OpenSystemModule(const char* fileName) {
    return LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* FindModuleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void CloseSharedModule(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}
