#include "host/HostNetworkInfo.h"

#include "discovery/DeviceFormats.h"
#include "host/AddressProposal.h"

CHostNetworkInfo::CHostNetworkInfo() : m_pSource(CreateHostNetworkSource()) {}

CHostNetworkInfo::CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source)
    : m_pSource(std::move(source)) {}

namespace {

// The PC's settings on the interface where a device was seen: the source's,
// and where it has no address (a PC whose registry holds no adapter
// settings, as on a fresh Windows installation) the address and mask of that
// interface itself, on which the device's answer came in.
class CSeenOnNetworkSource : public IHostNetworkSource {
public:
    CSeenOnNetworkSource(std::shared_ptr<IHostNetworkSource> source, const HOST_INTERFACE& seenOn)
        : m_pSource(std::move(source)), m_seenOn(seenOn) {}

    bool GetIPAddress(std::string& strValue) override {
        return ReadOrSeen(&IHostNetworkSource::GetIPAddress, m_seenOn.ipAddress, strValue);
    }
    bool GetSubnetMask(std::string& strValue) override {
        return ReadOrSeen(&IHostNetworkSource::GetSubnetMask, m_seenOn.netMask, strValue);
    }
    bool GetDefaultGateway(std::string& strValue) override {
        return m_pSource->GetDefaultGateway(strValue);
    }
    bool GetNameServer(std::string& strValue) override {
        return m_pSource->GetNameServer(strValue);
    }
    bool UsesWin9xLayout() override { return m_pSource->UsesWin9xLayout(); }

private:
    // Both address and mask from the interface once the source has no
    // address, so that the two always belong together.
    bool ReadOrSeen(bool (IHostNetworkSource::*read)(std::string&), uint32_t seen,
                    std::string& strValue) {
        std::string address;
        const bool bHasAddress =
            m_pSource->GetIPAddress(address) && !address.empty() && address != "0.0.0.0";
        if (bHasAddress || m_seenOn.ipAddress == 0)
            return (m_pSource.get()->*read)(strValue);
        strValue = FormatIpAddress(seen);
        return true;
    }

    std::shared_ptr<IHostNetworkSource> m_pSource;
    HOST_INTERFACE m_seenOn;
};

} // namespace

CHostNetworkInfo::CHostNetworkInfo(const HOST_INTERFACE& seenOn)
    : CHostNetworkInfo(CreateHostNetworkSource(seenOn.strName), seenOn) {}

CHostNetworkInfo::CHostNetworkInfo(std::shared_ptr<IHostNetworkSource> source,
                                   const HOST_INTERFACE& seenOn)
    : m_pSource(std::make_shared<CSeenOnNetworkSource>(std::move(source), seenOn)) {}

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
