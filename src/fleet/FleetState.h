#pragma once
// The state file of a plan: the devices verified so far, each with the
// fingerprint of what it took and its address, so that a run after an interruption goes on
// with the rest and a row changed since is carried out again. Rewritten whole
// (beside, then replaced) after every device, so a power cut leaves the last
// complete state.
#include "fleet/FleetPlan.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class CFleetState {
public:
    // What a device of row takes: every cell of the row and, as its SHA-256
    // digest only, the password it is to get.
    static uint64_t Fingerprint(const PLAN_ROW& row, const std::optional<std::string>& newPassword);

    // Reads path; a missing file is an empty state. False with error for a
    // file that is no state file, or a link or anything but a regular file
    // (it is then left alone, never overwritten).
    bool Load(const std::string& path, std::string& error);
    // The lines of a state file as Load reads them: lines that name no device
    // are skipped (that device is simply configured again).
    bool Parse(std::string_view text, std::string& error);
    // The file's text for the devices recorded.
    std::string Text() const;
    // Writes the file now (before anything is sent: a file that cannot be
    // written is found then); false with error saying why.
    bool Save(std::string& error);

    bool IsVerified(const std::string& mac, uint64_t fingerprint) const;
    // The address the device was verified at ("" unknown).
    std::string VerifiedAddress(const std::string& mac) const;
    // Records mac and writes the file; false when it could not be written
    // (GetWriteError says why from then on).
    bool MarkVerified(const std::string& mac, uint64_t fingerprint, const std::string& ip);
    std::size_t Count() const;
    // Why the file could not be written by a MarkVerified; "" while it could.
    std::string GetWriteError() const;

private:
    bool SaveLocked(std::string& error);
    std::string TextLocked() const;

    mutable std::mutex m_mutex;
    std::string m_strPath;
    std::string m_strWriteError;
    struct VERIFIED {
        uint64_t nFingerprint;
        std::string strIp;
    };
    std::map<std::string, VERIFIED> m_verified;
};
