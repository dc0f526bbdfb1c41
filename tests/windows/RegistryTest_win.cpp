// The registry readers on the system's own registry, seeded by the test.
#include "host/HostNetworkInfo.h"
#include "host/MailAccounts.h"
#include "host/Registry.h"
#include "host/RegistryNetworkSource.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Seeds registry values directly through the Win32 API and reads them back through the project's
// own registry layer, so the expected results do not depend on the code under test. One test
// compares raw data, types and error codes under HKEY_CURRENT_USER; the other writes adapter keys
// under HKEY_LOCAL_MACHINE, which needs the right to write there, and asks CRegistryNetworkSource
// for the PC's settings. The helper creates a key that is absent and passes the data's size on
// unchanged, so terminating nulls have to be part of the string it is given.
void SetString(HKEY root, const std::string& key, const char* name, DWORD type,
               const std::string& data) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS)
        << key;
    ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             DWORD(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST(WinRegistry, ValuesAndErrorsAsTheSystemGivesThem) {
    const std::string key = "Software\\SarvikIPBufferTest";
    // The explicit length of 17 covers the 16 characters and the terminating null; built from the
    // literal alone, the string would stop before the null.
    SetString(HKEY_CURRENT_USER, key, "Text", REG_SZ, std::string("mail.example.org\0", 17));
    const auto registry = CreateWindowsRegistry();
    RegistryKey h = 0;
    ASSERT_EQ(registry->OpenKey(REGROOT_CURRENT_USER, key, REGACCESS_QUERY_VALUE, h), 0);
    int type = 0;
    std::string data;
    EXPECT_EQ(registry->QueryValue(h, "Text", 64, type, data), 0);
    EXPECT_EQ(type, REGTYPE_SZ);
    EXPECT_EQ(data, std::string("mail.example.org\0", 17));
    // The value takes 17 bytes, so a limit of 4 has to give the more-data code.
    EXPECT_EQ(registry->QueryValue(h, "Text", 4, type, data), REGERR_MORE_DATA);
    EXPECT_EQ(registry->QueryValue(h, "Missing", 64, type, data), REGERR_FILE_NOT_FOUND);
    EXPECT_EQ(registry->CloseKey(h), 0);
    RegistryKey none = 0;
    EXPECT_EQ(registry->OpenKey(REGROOT_CURRENT_USER, key + "\\Missing", REGACCESS_READ, none),
              REGERR_FILE_NOT_FOUND);
    OS_VERSION version;
    ASSERT_TRUE(registry->GetVersion(version));
    EXPECT_EQ(version.dwPlatformId, OS_PLATFORM_NT);
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

// The adapter keys of the NT layout, as the system keeps them.
TEST(WinRegistry, PcSettingsFromTheAdapterKeys) {
    const std::string card = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\1";
    const std::string tcpip =
        "SYSTEM\\CurrentControlSet\\Services\\TcpIp\\Parameters\\Interfaces\\{ipb-test}";
    // The card's value has to equal the last part of the tcpip path, because it names the
    // interface key to look in.
    SetString(HKEY_LOCAL_MACHINE, card, "ServiceName", REG_SZ, std::string("{ipb-test}\0", 11));
    // A REG_MULTI_SZ list ends with a second null: 7 characters and two nulls make 9.
    SetString(HKEY_LOCAL_MACHINE, tcpip, "IPAddress", REG_MULTI_SZ, std::string("0.0.0.0\0\0", 9));
    SetString(HKEY_LOCAL_MACHINE, tcpip, "DhcpIPAddress", REG_SZ, std::string("192.0.2.1\0", 10));
    SetString(HKEY_LOCAL_MACHINE, tcpip, "SubnetMask", REG_MULTI_SZ,
              std::string("255.255.255.0\0\0", 15));
    SetString(HKEY_LOCAL_MACHINE, tcpip, "DefaultGateway", REG_MULTI_SZ,
              std::string("192.0.2.254\0\0", 13));
    SetString(HKEY_LOCAL_MACHINE, tcpip, "NameServer", REG_SZ, std::string("192.0.2.53\0", 11));

    CRegistryNetworkSource source(CreateWindowsRegistry());
    std::string value;
    EXPECT_TRUE(source.GetIPAddress(value));
    EXPECT_EQ(value, "192.0.2.1"); // the DHCP address when the fixed one is 0.0.0.0
    EXPECT_TRUE(source.GetSubnetMask(value));
    EXPECT_EQ(value, "255.255.255.0");
    EXPECT_TRUE(source.GetDefaultGateway(value));
    EXPECT_EQ(value, "192.0.2.254");
    EXPECT_TRUE(source.GetNameServer(value));
    EXPECT_EQ(value, "192.0.2.53");

    RegDeleteTreeA(HKEY_LOCAL_MACHINE, card.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, card.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, tcpip.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, tcpip.c_str());
}

} // namespace
