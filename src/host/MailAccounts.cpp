/*
 * Tries the numbered account keys under a prefix in ascending order and returns the first
 * non-empty server; a key that does not open is skipped, so gaps in the numbering do not end the
 * search.
 */
#include "host/MailAccounts.h"

#include <cstdio>

std::string FindMailServer(IRegistry& registry, int root, const std::string& prefix) {
    for (int n = 0; n < MAIL_MAX_ACCOUNTS; ++n) {
        char suffix[8];
        // Pads to two hex digits: 10 gives "0a", 16 gives "10".
        std::snprintf(suffix, sizeof suffix, n < 16 ? "0%x" : "%x", static_cast<unsigned>(n));
        RegistryKey key = 0;
        if (registry.OpenKey(root, prefix + suffix, REGACCESS_QUERY_VALUE, key) != REGERR_SUCCESS)
            continue;
        std::string server;
        QueryRegistryString(registry, key, "SMTP Server", MAIL_SERVER_BUFFER, server);
        // Closed before the early return below, so a hit leaves no key open.
        registry.CloseKey(key);
        if (!server.empty())
            return server;
    }
    return {};
}
