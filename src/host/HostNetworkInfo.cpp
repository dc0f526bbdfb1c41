#include "host/HostNetworkInfo.h"

#include "host/AddressProposal.h"

CHostNetworkInfo::CHostNetworkInfo() : m_pSource(CreateHostNetworkSource()) {}

CHostNetworkInfo::CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source)
    : m_pSource(std::move(source)) {}

bool IsOnHostSubnet(const std::string& deviceIp) {
    std::string hostIp;
    CHostNetworkInfo().GetIPAddress(hostIp);
    return IsOnHostSubnet(deviceIp, hostIp);
}
