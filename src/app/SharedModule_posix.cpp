#include "app/SharedModule.h"

#include <dlfcn.h>

void* OpenSharedModule(const std::string& path) {
    // A name without a slash would make dlopen search the library path.
    if (path.find('/') == std::string::npos)
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* OpenSystemModule(const char* fileName) {
    return dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
}

void* FindModuleSymbol(void* module, const char* name) {
    return dlsym(module, name);
}

void CloseSharedModule(void* module) {
    dlclose(module);
}
