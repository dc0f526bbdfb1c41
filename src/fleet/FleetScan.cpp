/*
 * Repeats discovery sweeps and merges their answers into one map by MAC text, counting down the
 * wanted devices still missing so that it can stop early.
 */
#include "fleet/FleetScan.h"

#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"

#include <memory>

int ScanFleet(const std::set<std::string>& wanted, int sweeps,
              std::map<std::string, DeviceRecordPtr>& found, const std::atomic<bool>* cancel) {
    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    std::size_t missing = wanted.size();
    auto note = [&](const DeviceRecordPtr& record) {
        // emplace keeps the first record of a MAC, so a device heard again, in a later sweep or
        // when the table is gone through, lowers missing only once.
        const auto [it, fresh] = found.emplace(FormatPhysicalAddress(*record), record);
        if (fresh && wanted.count(it->first))
            --missing;
    };
    int rc = 0;
    for (int s = 0; s < sweeps && !(cancel && *cancel); ++s) {
        int count = 0;
        rc = protocol.Discover(*table, count, [&](const DeviceRecordTable& t, int n) {
            note(t[std::size_t(n - 1)]);
            return !wanted.empty() && missing == 0;
        });
        if (rc == DISCOVERY_RC_NO_SOCKET)
            break; // no network: further sweeps cannot do better
        for (int i = 0; i < count; ++i)
            note((*table)[std::size_t(i)]);
        if (!wanted.empty() && missing == 0)
            break;
    }
    return found.empty() ? rc : 0;
}
