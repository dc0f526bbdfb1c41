#pragma once
// A fresh private temporary folder for one test (PrivateTempForTest.h).
#include "FullDisk.h"
#include "PrivateTempForTest.h"
#include "app/ComponentLibrary.h"
#include "app/Language.h"
#include "app/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class CConfigTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv(PRIVATE_TEMP_VARIABLE);
        m_bHadTempVar = old != nullptr;
        if (old)
            m_strOldTempVar = old;
        m_strBase = MakePrivateTempForTest("ipb-config-test", m_strDir);
        ASSERT_FALSE(m_strBase.empty());
        setenv(PRIVATE_TEMP_VARIABLE, m_strBase.c_str(), 1);
        ASSERT_EQ(GetPrivateTempDir(), m_strDir);
        // The store's default texts come from the language file that the
        // build puts beside this test program.
        ASSERT_TRUE(std::filesystem::exists(LanguageFilePathFor(GetExecutablePath())));
    }

    void TearDown() override {
        if (m_bHadTempVar)
            setenv(PRIVATE_TEMP_VARIABLE, m_strOldTempVar.c_str(), 1);
        else
            unsetenv(PRIVATE_TEMP_VARIABLE);
        std::error_code ec;
        std::filesystem::remove_all(m_strBase, ec);
    }

    // For suites that talk to devices: the environment names a proxy, as on
    // many company PCs, where nothing listens, so a transfer that went
    // through it would fail; device addresses must be reached directly. The
    // component library the transfers rely on is bound.
    static void PrepareDeviceTransfers() {
        SetProxyEnvironment(DEAD_PROXY);
        ASSERT_EQ(LoadComponentLibrary(), 0);
    }
    static constexpr const char* DEAD_PROXY = "http://192.0.2.1:9";
    static void SetProxyEnvironment(const std::string& proxy) {
        for (const char* v :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            setenv(v, proxy.c_str(), 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
    }

    std::string PathOf(const std::string& name) const { return m_strDir + "/" + name; }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Runs action with every write past 100 bytes failing, as on a full disk.
    template <typename Action> static void WithFullDisk(Action action) { ::WithFullDisk(action); }

    std::string m_strDir;

private:
    std::string m_strBase; // what TearDown removes
    std::string m_strOldTempVar;
    bool m_bHadTempVar = false;
};
