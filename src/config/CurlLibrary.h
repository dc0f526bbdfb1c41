#pragma once
// libcurl, loaded when the first transfer object is made: the programs and
// commands that make no HTTP request (scan, set-address, check, edit, host)
// never load it nor the many libraries it needs, which cost more start-up
// time and memory than the rest of the program.
#include <curl/curl.h>

#include <string>

struct CURL_LIBRARY {
    decltype(&curl_global_init) global_init;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The library, loaded and globally initialised once per process (any
// thread); nullptr when it cannot be loaded, with why in error.
const CURL_LIBRARY* LoadCurlLibrary(std::string& error);

// The same for the library file fileName, at each call: false, with why in
// error, when it cannot be loaded or lacks a function.
bool LoadCurlLibraryFile(const char* fileName, CURL_LIBRARY& api, std::string& error);
