// The fleet commands' Windows file checks against the contracts of their
// POSIX twins.
#include "fleet/FleetFiles.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsSid(PSID sid, WELL_KNOWN_SID_TYPE type) {
    return IsWellKnownSid(sid, type) != FALSE;
}

bool IsOwnUser(PSID sid) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    alignas(TOKEN_USER) char buffer[256];
    DWORD size = 0;
    const bool same = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                      EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
    CloseHandle(token);
    return same;
}

// The SIDs that the folder's access list lets in, as "user", "system",
// "administrators" or "other".
std::vector<std::string> AllowedOn(const std::string& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<std::string> allowed;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        allowed.push_back("unreadable");
        return allowed;
    }
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACE_HEADER* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) ||
            ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        allowed.push_back(IsOwnUser(sid)                            ? "user"
                          : IsSid(sid, WinLocalSystemSid)           ? "system"
                          : IsSid(sid, WinBuiltinAdministratorsSid) ? "administrators"
                                                                    : "other");
    }
    LocalFree(descriptor);
    return allowed;
}

// A folder that everyone may use, as C:\ or a shared drive, for one test.
class WinFleetFolder : public testing::Test {
protected:
    void SetUp() override {
        char base[MAX_PATH + 1];
        ASSERT_GT(GetTempPathA(sizeof base, base), 0u);
        m_strDir = std::string(base) + "ipb-fleet-test-" + std::to_string(GetCurrentProcessId());
        SECURITY_ATTRIBUTES open{sizeof open, nullptr, FALSE};
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
            "D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &open.lpSecurityDescriptor, nullptr));
        const bool made = CreateDirectoryA(m_strDir.c_str(), &open);
        LocalFree(open.lpSecurityDescriptor);
        ASSERT_TRUE(made);
        const auto parent = AllowedOn(m_strDir);
        ASSERT_NE(std::count(parent.begin(), parent.end(), "other"), 0) << "others let in";
    }
    void TearDown() override {
        std::system(("rmdir /s /q \"" + m_strDir + "\" >NUL 2>NUL").c_str());
    }
    std::string m_strDir;
};

// A backup folder holds the devices' passwords: a new one lets in the user
// (with the system and administrators) only, whatever its parent allows; one
// that is there already is taken as it is.
TEST_F(WinFleetFolder, NewFolderIsPrivateAndAnExistingOneIsTakenAsItIs) {
    const std::string backup = m_strDir + "\\backup";
    std::string error;
    ASSERT_TRUE(MakeFolder(backup, error)) << error;
    const auto allowed = AllowedOn(backup);
    EXPECT_EQ(std::count(allowed.begin(), allowed.end(), "other"), 0);
    EXPECT_NE(std::count(allowed.begin(), allowed.end(), "user"), 0);

    const auto before = AllowedOn(m_strDir);
    EXPECT_TRUE(MakeFolder(m_strDir, error)) << error;
    EXPECT_EQ(AllowedOn(m_strDir), before);

    const std::string file = m_strDir + "\\file";
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_FALSE(MakeFolder(file, error));
    EXPECT_EQ(error, "non è una cartella"); // the packaged language's words
}

} // namespace
