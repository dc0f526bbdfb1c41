#pragma once
// The state file of a plan: the devices verified so far, each with the
// fingerprint of the row it took and its address, so that a run after an interruption goes on
// with the rest and a row changed since is carried out again. Rewritten whole
// (beside, then replaced) after every device, so a power cut leaves the last
// complete state.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class CFleetState {
public:
    // Reads path; a missing file is an empty state. False with error for a
    // file that is no state file (it is then left alone, never overwritten).
    bool Load(const std::string& path, std::string& error);

    bool IsVerified(const std::string& mac, uint64_t fingerprint) const;
    // The address the device was verified at ("" unknown).
    std::string VerifiedAddress(const std::string& mac) const;
    // Records mac and writes the file; false when it could not be written.
    bool MarkVerified(const std::string& mac, uint64_t fingerprint, const std::string& ip);
    std::size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::string m_strPath;
    struct VERIFIED {
        uint64_t nFingerprint;
        std::string strIp;
    };
    std::map<std::string, VERIFIED> m_verified;
};
