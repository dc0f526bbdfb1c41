#pragma once
#include "discovery/DeviceRecord.h"
#include "host/HostNetworkSource.h"

#include <memory>
#include <string>

// Reader of the PC's own IPv4 settings: address, subnet mask, default gateway
// and DNS server, as dotted texts. Nothing is cached; every call reads again.
// Callers pass an empty text, so a PC without settings reaches them as "" (or
// "0.0.0.0" from the Windows 95/98/Me layout).
class CHostNetworkInfo {
public:
    CHostNetworkInfo(); // this PC, from the platform's source
    explicit CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source);
    // This PC's settings on the interface where a device was seen (its
    // record's receivedOn), for the subnet test, the address proposal and
    // the network fill of that device; the default route's interface, as
    // CHostNetworkInfo(), when seenOn is unknown or has no address any more.
    // Where the PC's settings hold no address, seenOn's own address and mask.
    explicit CHostNetworkInfo(const HOST_INTERFACE& seenOn);
    // The same over source instead of the platform's.
    CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source, const HOST_INTERFACE& seenOn);

    bool GetIPAddress(std::string& strValue) const { return m_pSource->GetIPAddress(strValue); }
    bool GetSubnetMask(std::string& strValue) const { return m_pSource->GetSubnetMask(strValue); }
    bool GetDefaultGateway(std::string& strValue) const {
        return m_pSource->GetDefaultGateway(strValue);
    }
    bool GetNameServer(std::string& strValue) const { return m_pSource->GetNameServer(strValue); }
    bool UsesWin9xLayout() const { return m_pSource->UsesWin9xLayout(); }

private:
    std::shared_ptr<IHostNetworkSource> m_pSource;
};

// The source of this PC's settings on the interface interfaceName ("": the
// default route's); the one place where the platform chooses.
std::shared_ptr<IHostNetworkSource> CreateHostNetworkSource(const std::string& interfaceName = "");

// IsOnHostSubnet (AddressProposal.h) against this PC's address ("" when none).
bool IsOnHostSubnet(const std::string& deviceIp);
// The same for a device's record: its address against the PC's address on
// the interface where it was seen (CHostNetworkInfo(record.receivedOn)).
bool IsOnHostSubnet(const DEVICE_RECORD& device);
