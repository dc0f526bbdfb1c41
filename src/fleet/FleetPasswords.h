#pragma once
// The secrets of a plan, kept out of the plan: a file of lines
// "MAC access-password [new-password]", private to its owner. A device without
// a line is reached with the factory password and keeps its own password.
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct FLEET_SECRET {
    std::string strAccess;                  // the password the device has now
    std::optional<std::string> newPassword; // the one it is to get
};

class CFleetPasswords {
public:
    // Reads the file at path: false with error when it cannot be read, is
    // not private to its owner (a regular file of the user's, no access for
    // group or others) or holds a malformed line (the line named, never its
    // text).
    bool Load(const std::string& path, std::string& error);
    // The lines of a text as Load reads them (the privacy check aside).
    bool Parse(std::string_view text, std::string& error);

    // The secret of the device with mac ("00:0A:1B:2C:3D:4E"); none without a line.
    const FLEET_SECRET* Find(const std::string& mac) const;
    // The access password for mac: its line's, else the factory password.
    std::string AccessPassword(const std::string& mac) const;

private:
    std::map<std::string, FLEET_SECRET> m_secrets;
};
