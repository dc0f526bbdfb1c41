/*
 * Runs discovery sweeps and gathers their answers. ScanFleet merges them by MAC and counts down
 * the wanted ones still missing; FindDeviceAt looks for one MAC at one address. Both judge each
 * record as it arrives, in the callback given to Discover, whose true result ends the sweep early.
 */
#include "fleet/FleetScan.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

#include <memory>

int ScanFleet(const std::set<std::string>& wanted, int sweeps,
              std::map<std::string, DeviceRecordPtr>& found, const std::atomic<bool>* cancel,
              bool wholeFirstSweep) {
    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    std::size_t missing = wanted.size();
    auto note = [&](const DeviceRecordPtr& record) {
        // Only the first record of a MAC is kept and counted, so found should start empty: a
        // wanted MAC already in it would never lower missing.
        const auto [it, fresh] = found.emplace(FormatPhysicalAddress(*record), record);
        if (fresh && wanted.count(it->first))
            --missing;
        // The same MAC with another record in a later sweep: a second device.
        DEVICE_RECORD& kept = *it->second;
        if (!fresh && it->second != record && kept.twinAddress == 0 &&
            (kept.ipAddress != record->ipAddress || kept.modelCode != record->modelCode))
            kept.twinAddress = record->ipAddress ? record->ipAddress : record->answeredFrom;
        // A twin already marked on the later record is carried over; the first one noted stays.
        if (!fresh && it->second != record && kept.twinAddress == 0)
            kept.twinAddress = record->twinAddress;
    };
    int rc = 0;
    for (int s = 0; s < sweeps && !(cancel && *cancel); ++s) {
        int count = 0;
        const bool whole = wholeFirstSweep && s == 0;
        rc = protocol.Discover(*table, count, [&](const DeviceRecordTable& t, int n) {
            note(t[std::size_t(n - 1)]);
            return !whole && !wanted.empty() && missing == 0;
        });
        if (rc == DISCOVERY_RC_NO_SOCKET)
            break; // no network: further sweeps cannot do better
        // Records the callback has noted may come again here; the pointer tests in note keep one
        // from passing for its own twin.
        for (int i = 0; i < count; ++i)
            note((*table)[std::size_t(i)]);
        // Ends the scan after a whole first sweep that heard every wanted MAC. With wanted empty,
        // the sweeps run on to their limit.
        if (!wanted.empty() && missing == 0)
            break;
    }
    return found.empty() ? rc : 0;
}

bool FindDeviceAt(const std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE>& mac, uint32_t address,
                  int sweeps, DEVICE_RECORD& seen) {
    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    for (int s = 0; s < sweeps; ++s) {
        int count = 0;
        bool found = false;
        const int rc = protocol.Discover(*table, count, [&](const DeviceRecordTable& t, int n) {
            const DEVICE_RECORD& r = *t[std::size_t(n - 1)];
            // Both must match: the device still answering at its former address does not count.
            found = r.physicalAddress == mac && r.ipAddress == address;
            if (found)
                seen = r;
            return found;
        });
        if (found)
            return true;
        if (rc == DISCOVERY_RC_NO_SOCKET)
            break;
    }
    return false;
}
