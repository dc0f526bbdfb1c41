#pragma once
#include "host/HostNetworkSource.h"
#include "host/Registry.h"

#include <memory>

// The PC's TCP/IP settings as Windows keeps them in the registry, in the
// layout of the NT family (per-adapter parameters under the adapter's service
// name) or of Windows 95/98/Me (numbered transport keys), chosen at every call.
//
// NT layout: the first network card 1..100 whose card key and interface key
// both open wins, whatever its value holds; true, or false when none opens.
// 9x layout: always true; the first value other than "0.0.0.0", else "0.0.0.0".
class CRegistryNetworkSource : public IHostNetworkSource {
public:
    explicit CRegistryNetworkSource(std::shared_ptr<IRegistry> registry);

    bool GetIPAddress(std::string& strValue) override;
    bool GetSubnetMask(std::string& strValue) override;
    bool GetDefaultGateway(std::string& strValue) override;
    bool GetNameServer(std::string& strValue) override;

    // A Windows 95/98/Me system above version 4.0.
    bool UsesWin9xLayout() override;

private:
    bool ReadNtAdapterValue(const char* valueName, bool dhcpFallback, std::string& strValue);
    void ReadWin9xTransportValue(const char* valueName, std::string& strValue);
    void ReadWin9xNameServer(std::string& strValue);

    std::shared_ptr<IRegistry> m_pRegistry;
};

// Buffer sizes handed to the registry: the adapter's service name, and every value.
inline constexpr unsigned long HOSTNET_SERVICE_NAME_BUFFER = 599;
inline constexpr unsigned long HOSTNET_VALUE_BUFFER = 1999;
inline constexpr int HOSTNET_MAX_ADAPTERS = 100;
