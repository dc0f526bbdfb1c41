/*
 * Binds the reader to a settings source, either the platform's or one the caller supplies, and
 * answers the subnet question by reading the PC's address afresh and comparing it as text with the
 * device's.
 */
#include "host/HostNetworkInfo.h"

#include "discovery/DeviceFormats.h"
#include "host/AddressProposal.h"

CHostNetworkInfo::CHostNetworkInfo() : m_pSource(CreateHostNetworkSource()) {}

CHostNetworkInfo::CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source)
    : m_pSource(std::move(source)) {}

CHostNetworkInfo::CHostNetworkInfo(const HOST_INTERFACE& seenOn)
    : m_pSource(CreateHostNetworkSource(seenOn.strName)) {}

bool IsOnHostSubnet(const DEVICE_RECORD& device) {
    std::string hostIp;
    CHostNetworkInfo(device.receivedOn).GetIPAddress(hostIp);
    return IsOnHostSubnet(FormatIpAddress(device.ipAddress), hostIp);
}

bool IsOnHostSubnet(const std::string& deviceIp) {
    std::string hostIp;
    // The result is not tested: when the source has no address, hostIp stays empty and the
    // comparison runs against "".
    CHostNetworkInfo().GetIPAddress(hostIp);
    return IsOnHostSubnet(deviceIp, hostIp);
}
