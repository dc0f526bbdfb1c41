/*
 * Reads four TCP/IP settings from one of two registry layouts, picked afresh by each getter
 * through the version query. On the NT layout a getter walks the numbered network cards, follows a
 * card's service name to its interface key and reads one value there. On the 9x layout address,
 * mask and gateway come from numbered transport keys, and the name server from one key for the
 * whole PC. Opened keys are closed before the next one is tried, and the shared registry object,
 * which must not be null, is the only state.
 */
#include "host/RegistryNetworkSource.h"

#include <cstdio>

namespace {

const char NT_CARD_KEY[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\%d";
const char NT_INTERFACES_KEY[] =
    "SYSTEM\\CurrentControlSet\\Services\\TcpIp\\Parameters\\Interfaces\\";
// Transport keys are padded to four digits, card keys are not: number 7 gives "0007" here and "7"
// in the card path.
const char WIN9X_TRANSPORT_KEY[] = "System\\CurrentControlSet\\Services\\Class\\NetTrans\\%04d";
const char WIN9X_MSTCP_KEY[] = "SYSTEM\\CurrentControlSet\\Services\\VxD\\MSTCP";
const char NO_ADDRESS[] = "0.0.0.0";

// The buffer must hold the longest pattern with its number; snprintf cuts off what does not fit.
std::string Format(const char* format, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Missing or unreadable values read as "".
std::string ReadText(IRegistry& registry, RegistryKey key, const char* name) {
    std::string text;
    QueryRegistryString(registry, key, name, HOSTNET_VALUE_BUFFER, text);
    return text;
}

} // namespace

CRegistryNetworkSource::CRegistryNetworkSource(std::shared_ptr<IRegistry> registry)
    : m_pRegistry(std::move(registry)) {}

bool CRegistryNetworkSource::UsesWin9xLayout() {
    OS_VERSION version;
    // A system that cannot tell its version is read with the NT layout.
    if (!m_pRegistry->GetVersion(version))
        return false;
    // Version 4.0 stays with the NT layout; 4.10 is the first kind that passes, through its minor
    // number.
    return version.dwPlatformId == OS_PLATFORM_WIN9X &&
           (version.dwMajorVersion > 4 ||
            (version.dwMajorVersion == 4 && version.dwMinorVersion > 0));
}

bool CRegistryNetworkSource::ReadNtAdapterValue(const char* valueName, bool dhcpFallback,
                                                std::string& strValue) {
    IRegistry& registry = *m_pRegistry;
    for (int n = 1; n <= HOSTNET_MAX_ADAPTERS; ++n) {
        RegistryKey card = 0;
        if (registry.OpenKey(REGROOT_LOCAL_MACHINE, Format(NT_CARD_KEY, n), REGACCESS_READ, card) !=
            REGERR_SUCCESS)
            continue;
        std::string serviceName;
        QueryRegistryString(registry, card, "ServiceName", HOSTNET_SERVICE_NAME_BUFFER,
                            serviceName);
        // Closed before the interface key is tried, so the continue below leaves no key open.
        registry.CloseKey(card);

        RegistryKey tcpip = 0;
        if (registry.OpenKey(REGROOT_LOCAL_MACHINE, NT_INTERFACES_KEY + serviceName, REGACCESS_READ,
                             tcpip) != REGERR_SUCCESS)
            continue;
        std::string text = ReadText(registry, tcpip, valueName);
        if (dhcpFallback && text == NO_ADDRESS)
            text = ReadText(registry, tcpip, "DhcpIPAddress");
        registry.CloseKey(tcpip);
        // The first adapter whose keys open wins, even with an empty value.
        strValue = text;
        return true;
    }
    return false;
}

void CRegistryNetworkSource::ReadWin9xTransportValue(const char* valueName, std::string& strValue) {
    IRegistry& registry = *m_pRegistry;
    std::string result = NO_ADDRESS;
    for (int n = 1; n <= HOSTNET_MAX_ADAPTERS; ++n) {
        RegistryKey key = 0;
        if (registry.OpenKey(REGROOT_LOCAL_MACHINE, Format(WIN9X_TRANSPORT_KEY, n), REGACCESS_READ,
                             key) != REGERR_SUCCESS)
            continue;
        const bool read =
            QueryRegistryString(registry, key, valueName, HOSTNET_VALUE_BUFFER, result);
        registry.CloseKey(key);
        if (read && result != NO_ADDRESS)
            break;
    }
    strValue = result;
}

void CRegistryNetworkSource::ReadWin9xNameServer(std::string& strValue) {
    IRegistry& registry = *m_pRegistry;
    std::string result = NO_ADDRESS;
    RegistryKey key = 0;
    if (registry.OpenKey(REGROOT_LOCAL_MACHINE, WIN9X_MSTCP_KEY, REGACCESS_READ, key) ==
        REGERR_SUCCESS) {
        std::string enabled, server;
        if (QueryRegistryString(registry, key, "EnableDNS", HOSTNET_VALUE_BUFFER, enabled) &&
            enabled == "1" &&
            QueryRegistryString(registry, key, "NameServer", HOSTNET_VALUE_BUFFER, server) &&
            server != NO_ADDRESS)
            result = server;
        registry.CloseKey(key);
    }
    strValue = result;
}

bool CRegistryNetworkSource::GetIPAddress(std::string& strValue) {
    if (!UsesWin9xLayout())
        return ReadNtAdapterValue("IPAddress", true, strValue);
    ReadWin9xTransportValue("IPAddress", strValue);
    return true;
}

bool CRegistryNetworkSource::GetSubnetMask(std::string& strValue) {
    if (!UsesWin9xLayout())
        return ReadNtAdapterValue("SubnetMask", false, strValue);
    // The 9x layout stores the mask under another name than the NT layout.
    ReadWin9xTransportValue("IPMask", strValue);
    return true;
}

bool CRegistryNetworkSource::GetDefaultGateway(std::string& strValue) {
    if (!UsesWin9xLayout())
        return ReadNtAdapterValue("DefaultGateway", false, strValue);
    ReadWin9xTransportValue("DefaultGateway", strValue);
    return true;
}

bool CRegistryNetworkSource::GetNameServer(std::string& strValue) {
    if (!UsesWin9xLayout())
        return ReadNtAdapterValue("NameServer", false, strValue);
    ReadWin9xNameServer(strValue);
    return true;
}
