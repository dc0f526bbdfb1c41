#pragma once
// Reading the simulator's device file (format: tools/sim/README.md) and
// making the quick --devices set.
#include "SimDevice.h"

#include <string>
#include <vector>

// Appends the devices of the file at path; false with a message
// ("path:line: what") on the first error.
bool LoadDeviceFile(const std::string& path, const std::string& defaultPassword,
                    std::vector<SimDevice>& devices, std::string& error);

// count devices of model, MACs 02:00:00:53:HH:LL and addresses 192.0.2.10
// upwards, then 198.51.100.10 upwards, then 10.0.0.10 upwards (not local:
// such devices answer discovery but serve no HTTP), numbered from first: the
// first devices of the series are left to another simulator.
void AddQuickDevices(int first, int count, uint16_t model, const std::string& password,
                     std::vector<SimDevice>& devices);

// The share of spreadMs (0 to spreadMs) by which device number index of the
// --devices series restarts later than the others: scattered, but the same at
// every run.
int SimRestartShare(int index, int spreadMs);

// Strict text readers shared by the file and the command line.
bool SimParseMac(const std::string& text, std::array<uint8_t, 6>& mac);
bool SimParseIp(const std::string& text, uint32_t& networkOrder);
bool SimParseUnsigned(const std::string& text, uint64_t max, uint64_t& value);
