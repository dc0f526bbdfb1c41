/*
 * Maps result codes to text by a linear search of one static table, in which two component entries
 * start out empty. The first lookup fills those in under call_once; after that the table no longer
 * changes. A code without an entry gets a text composed from its hexadecimal value.
 */
#include "app/ErrorText.h"

#include "app/ComponentLibrary.h"

#include <cstdio>
#include <mutex>

namespace {

struct ERROR_ENTRY {
    char szText[256];
    int32_t nCode;
};

// Searched in this order; the two component texts are composed at first use.
ERROR_ENTRY g_errorTable[] = {
    {"No Error", 0x0},
    {"Configuration file not found", 0x194},
    {"Cannot update the configuration when a test release is active", 0x14E0},
    {"Out of memory", 0x1},
    {"Out of buffer space", 0x2},
    {"Unable to send UDP request", 0x3},
    {"Invalid buffer size", 0x4},
    {"Receive timeout", 0x5},
    {"Invalid message version", 0x1381},
    {"Invalid buffer length", 0x1382},
    {"Invalid operation", 0x1383},
    {"Nodrix has no network adapters", 0x1384},
    {"Invalid interface", 0x1385},
    {"Invalid physical address", 0x1386},
    {"Invalid password", 0x1388},
    {"", COMPONENT_ERR_ENTRY_POINT_MISSING},
    {"", COMPONENT_ERR_LIBRARY_MISSING},
    {"FTP Upgrade not supported by firmware", 0x2002},
};

constexpr const char* COMPONENT_BASE_NAME = "NODRIX";

std::once_flag g_composeOnce;

// Finds its rows by code, not position, so the table can be reordered. The results are "DLL
// Function not found in NODRIX.DLL" and "NODRIX.DLL not found".
void ComposeComponentTexts() {
    for (ERROR_ENTRY& entry : g_errorTable) {
        if (entry.nCode == COMPONENT_ERR_ENTRY_POINT_MISSING)
            std::snprintf(entry.szText, sizeof entry.szText, "DLL Function not found in %s%s",
                          COMPONENT_BASE_NAME, ".DLL");
        else if (entry.nCode == COMPONENT_ERR_LIBRARY_MISSING)
            std::snprintf(entry.szText, sizeof entry.szText, "%s%s not found", COMPONENT_BASE_NAME,
                          ".DLL");
    }
}

} // namespace

std::string GetErrorText(int32_t code) {
    // After call_once the table is only read, so lookups need no lock.
    std::call_once(g_composeOnce, ComposeComponentTexts);
    // Answered before the search, since -1 has no entry and would come out as "Unknown Error:
    // 0xFFFFFFFF".
    if (code == -1)
        return "Unknown error";
    for (const ERROR_ENTRY& entry : g_errorTable)
        if (entry.nCode == code)
            return entry.szText;
    // At most 26 characters are written: the 15-character prefix, a space, "0x" and eight digits.
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "%s 0x%X",
                  "Unknown Error: ", static_cast<unsigned>(static_cast<uint32_t>(code)));
    return fallback;
}
