#include "app/ComponentLibrary.h"

#include "app/Paths.h"
#include "app/SharedModule.h"

#include <mutex>

namespace {

struct ComponentBinding {
    void* hModule = nullptr;
    void* pfnUpgrade = nullptr;
    void* pfnGetLastError = nullptr;
    void* pfnCancel = nullptr;
};

std::mutex g_bindingMutex;
ComponentBinding g_binding;

void ReleaseLocked() {
    if (g_binding.hModule)
        CloseSharedModule(g_binding.hModule);
    g_binding = {};
}

} // namespace

const char* ComponentLibraryFileName() {
#ifdef _WIN32
    return "NODRIX.DLL";
#else
    return "libnodrix.so";
#endif
}

int32_t LoadComponentLibraryFrom(const std::string& libraryPath) {
    std::lock_guard lock(g_bindingMutex);
    ReleaseLocked();
    g_binding.hModule = OpenSharedModule(libraryPath);
    if (!g_binding.hModule)
        return COMPONENT_ERR_LIBRARY_MISSING;
    // Every entry point is looked up, in this order, even after one is missing.
    g_binding.pfnUpgrade = FindModuleSymbol(g_binding.hModule, "Upgrade");
    g_binding.pfnGetLastError = FindModuleSymbol(g_binding.hModule, "GetLastError");
    g_binding.pfnCancel = FindModuleSymbol(g_binding.hModule, "Cancel");
    if (!g_binding.pfnUpgrade || !g_binding.pfnGetLastError || !g_binding.pfnCancel)
        return COMPONENT_ERR_ENTRY_POINT_MISSING;
    return 0;
}

int32_t LoadComponentLibrary() {
    // Only the executable's own folder: a library found elsewhere is not ours.
    if (GetExecutablePath().empty())
        return COMPONENT_ERR_LIBRARY_MISSING;
    return LoadComponentLibraryFrom(GetExecutableDir() + "/" + ComponentLibraryFileName());
}

void FreeComponentLibrary() {
    std::lock_guard lock(g_bindingMutex);
    ReleaseLocked();
}

void CallComponentCancel() {
    // Called under the lock so that the library cannot be unloaded meanwhile.
    std::lock_guard lock(g_bindingMutex);
    if (g_binding.pfnCancel)
        reinterpret_cast<int32_t (*)()>(g_binding.pfnCancel)();
}

long GetComponentCancelCount() {
    std::lock_guard lock(g_bindingMutex);
    if (!g_binding.hModule)
        return -1;
    void* counter = FindModuleSymbol(g_binding.hModule, "NodrixCancelCount");
    return counter ? reinterpret_cast<long (*)()>(counter)() : -1;
}
