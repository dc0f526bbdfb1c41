#pragma once
#include <string>

// The outgoing (SMTP) server of the mail programs configured on a Linux PC.
// Each reader takes the folder or file it reads, so that tests can hand in
// small profile folders; each returns "" when it finds no server.

// Thunderbird: profilesDir holds profiles.ini. In the default profile (the
// install's default, else the one marked Default=1, else the first) prefs.js
// and user.js give mail.smtpserver.<id>.hostname; the server named by
// mail.smtp.defaultserver is taken first, then those of mail.smtpservers in
// order, then any other.
std::string FindThunderbirdMailServer(const std::string& profilesDir);

// Evolution: the first enabled source file (by name) in sourcesDir whose mail
// transport is "smtp" and that names a host.
std::string FindEvolutionMailServer(const std::string& sourcesDir);

// msmtp: the host of the account "default", else of the first account that has
// one, else of the defaults, in one configuration file.
std::string FindMsmtpMailServer(const std::string& configFile);

// All of them in the user's folders, first hit wins: Thunderbird (also as a
// snap or flatpak), Evolution, msmtp (~/.msmtprc, then <config>/msmtp/config).
// configDir is the user's configuration folder, normally ~/.config.
std::string FindNativeMailServer(const std::string& homeDir, const std::string& configDir);
