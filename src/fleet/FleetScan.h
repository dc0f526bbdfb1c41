#pragma once
// The fleet's one scan: discovery sweeps whose answers add up, by MAC.
#include "discovery/DeviceRecord.h"

#include <atomic>
#include <map>
#include <set>
#include <string>

// Up to sweeps sweeps; found gets every device heard in any of them, by its
// MAC text ("00:0A:1B:2C:3D:4E"). With wanted, the scan ends as soon as every
// wanted MAC has answered. 0, or the code of the last failed sweep when no
// device answered at all.
int ScanFleet(const std::set<std::string>& wanted, int sweeps,
              std::map<std::string, DeviceRecordPtr>& found,
              const std::atomic<bool>* cancel = nullptr);
