/*
 * Opens libcurl at run time, fills a table of function pointers from its symbols and runs its
 * global initialisation before the table counts as usable. LoadCurlLibraryFile does this afresh at
 * each call; LoadCurlLibrary does it once for IPB_CURL_LIBRARY and keeps the outcome for the whole
 * process.
 */
#include "config/CurlLibrary.h"

#include "app/SharedModule.h"

#include <type_traits>

bool LoadCurlLibraryFile(const char* fileName, CURL_LIBRARY& api, std::string& error) {
    // Never closed: its threads and handles live as long as the process.
    void* module = OpenSystemModule(fileName);
    if (!module) {
        error = std::string(fileName) + " cannot be loaded";
        return false;
    }
    bool complete = true;
    auto find = [&](auto& slot, const char* name) {
        // The cast takes its type from the slot, so each pointer gets the signature curl.h
        // declares.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            FindModuleSymbol(module, name));
        // Once false it stays false, so one check after the last lookup covers them all.
        complete = complete && slot;
    };
    find(api.global_init, "curl_global_init");
    find(api.multi_init, "curl_multi_init");
    find(api.multi_cleanup, "curl_multi_cleanup");
    find(api.multi_wakeup, "curl_multi_wakeup");
    find(api.multi_add_handle, "curl_multi_add_handle");
    find(api.multi_remove_handle, "curl_multi_remove_handle");
    find(api.multi_perform, "curl_multi_perform");
    find(api.multi_poll, "curl_multi_poll");
    find(api.multi_info_read, "curl_multi_info_read");
    find(api.easy_init, "curl_easy_init");
    find(api.easy_cleanup, "curl_easy_cleanup");
    find(api.easy_setopt, "curl_easy_setopt");
    find(api.easy_getinfo, "curl_easy_getinfo");
    find(api.easy_strerror, "curl_easy_strerror");
    find(api.slist_append, "curl_slist_append");
    find(api.slist_free_all, "curl_slist_free_all");
    if (!complete) {
        error = std::string(fileName) + " is not libcurl 7.85 or later";
        return false;
    }
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = std::string(fileName) + " could not be initialised";
        return false;
    }
    return true;
}

namespace {

struct LOADED {
    CURL_LIBRARY api{};
    bool bLoaded = false;
    std::string strError;
};

LOADED Load() {
    LOADED loaded;
    loaded.bLoaded = LoadCurlLibraryFile(IPB_CURL_LIBRARY, loaded.api, loaded.strError);
    return loaded;
}

} // namespace

const CURL_LIBRARY* LoadCurlLibrary(std::string& error) {
    // A failure is kept too: later calls repeat the same error text without another attempt.
    static const LOADED loaded = Load(); // once, thread-safe
    if (!loaded.bLoaded) {
        error = loaded.strError;
        return nullptr;
    }
    // Points into the static, so callers must not free it.
    return &loaded.api;
}
