#pragma once
// The fleet's one scan: discovery sweeps whose answers add up, by MAC.
#include "discovery/DeviceRecord.h"

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <string>

// Up to sweeps sweeps; found gets every device heard in any of them, by its
// MAC text ("00:0A:1B:2C:3D:4E"). With wanted, the scan ends as soon as every
// wanted MAC has answered; with wholeFirstSweep, only after the first sweep's
// whole window, so that every device that holds an address is seen. A MAC
// heard with two records, in one sweep or two, marks its record's
// twinAddress. 0, or the code of the last failed sweep when no device
// answered at all.
int ScanFleet(const std::set<std::string>& wanted, int sweeps,
              std::map<std::string, DeviceRecordPtr>& found,
              const std::atomic<bool>* cancel = nullptr, bool wholeFirstSweep = false);

// Up to sweeps sweeps that end as soon as the device with mac answers at
// address (network order): true with its record in seen.
bool FindDeviceAt(const std::array<uint8_t, DEVICE_PHYSICAL_ADDRESS_SIZE>& mac, uint32_t address,
                  int sweeps, DEVICE_RECORD& seen);
