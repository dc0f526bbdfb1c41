#pragma once
#include <string>

// Where the PC's own IPv4 settings come from: the registry layouts on Windows,
// the network stack's files on Linux. Each reader gives a dotted text. True and
// the text when the source has settings for the PC; false, and the text left
// alone, when it has none.
class IHostNetworkSource {
public:
    virtual ~IHostNetworkSource() = default;
    virtual bool GetIPAddress(std::string& strValue) = 0;
    virtual bool GetSubnetMask(std::string& strValue) = 0;
    virtual bool GetDefaultGateway(std::string& strValue) = 0;
    virtual bool GetNameServer(std::string& strValue) = 0;
    // Only a registry source can use the Windows 95/98/Me layout.
    virtual bool UsesWin9xLayout() { return false; }
};
