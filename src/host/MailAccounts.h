#pragma once
#include "host/Registry.h"

#include <string>

// The SMTP server of a mail account configured on the PC, to propose for the
// device's alarm e-mails.

// Account key prefixes, searched in this order: the Office mail client's
// account manager, then the system's Internet account manager. Two hex digits
// are appended, so eight-digit account keys are visited.
inline constexpr const char MAIL_PREFIX_OFFICE[] =
    "Software\\Microsoft\\Office\\Outlook\\OMI Account Manager\\Accounts\\000000";
inline constexpr const char MAIL_PREFIX_INTERNET[] =
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\000000";

inline constexpr int MAIL_MAX_ACCOUNTS = 50;
inline constexpr unsigned long MAIL_SERVER_BUFFER = 260;

// The "SMTP Server" of the first account prefix+"00" .. prefix+"31" (hex) that
// has a non-empty one, or "".
std::string FindMailServer(IRegistry& registry, int root, const std::string& prefix);

// The server this PC's mail accounts propose, or "": on Windows the two
// prefixes of the current user in order, on Linux the mail programs' own
// configuration (NativeMailAccounts.h) in the user's home folder.
std::string FindHostMailServer();
