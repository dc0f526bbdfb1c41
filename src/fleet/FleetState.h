#pragma once
// The state file of a plan: the devices verified so far, each with the
// fingerprint of the row it took, so that a run after an interruption goes on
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
    // Records mac and writes the file; false when it could not be written.
    bool MarkVerified(const std::string& mac, uint64_t fingerprint);
    std::size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::string m_strPath;
    std::map<std::string, uint64_t> m_verified;
};
