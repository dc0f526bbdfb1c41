#pragma once
// The address controls of the network pages read and written as the dotted
// texts that travel between the pages.
#include <cstdint>
#include <string>

class CHostNetworkInfo;
class CIPAddressCtrl;
class CNodrix;

// Shows text, read as the address fields read it ("" shows 0.0.0.0).
void SetAddressText(CIPAddressCtrl* ctrl, const std::string& text);

// "a.b.c.d" of the four fields, a blank field as 0.
std::string GetAddressText(const CIPAddressCtrl* ctrl);

// The address rule of the network page: four non-blank fields and a fourth
// field other than 0.
bool IsAddressComplete(const CIPAddressCtrl* ctrl);

// Focus for typing the device's own part: the fourth field when the first
// three hold a network (none blank, not 0.0.0), else the first blank field
// (the first field when none is blank).
void FocusHostField(CIPAddressCtrl* ctrl);

// The PC's settings that proposals for device start from: on a PC with
// several ports, those of the port where the device answered the scan;
// otherwise pcDefault.
CHostNetworkInfo HostNetworkForDevice(const CNodrix* device, const CHostNetworkInfo& pcDefault);
