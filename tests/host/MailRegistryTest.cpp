/*
 * Runs FindMailServer over an in-memory registry and compares the server it returns. Each test
 * adds account keys through AddAccount and searches through Find, which also checks that the
 * search left no registry key open. The log of open attempts shows which keys were tried and in
 * what order.
 */
#include "host/MailAccounts.h"
#include "host/MemoryRegistry.h"

#include <gtest/gtest.h>

namespace {

class MailRegistryTest : public ::testing::Test {
protected:
    CMemoryRegistry m_registry;

    // An account key under prefix, named by its last two (hex) digits.
    void AddAccount(const char* prefix, const char* digits, const char* server) {
        // A null server leaves a key that opens but holds no "SMTP Server" value; an empty string
        // stores an empty one. The search has to pass over both.
        const std::string key = std::string(prefix) + digits;
        m_registry.CreateKey(REGROOT_CURRENT_USER, key);
        if (server)
            m_registry.SetString(REGROOT_CURRENT_USER, key, "SMTP Server", server);
    }
    std::string Find(const char* prefix) {
        const std::string server = FindMailServer(m_registry, REGROOT_CURRENT_USER, prefix);
        EXPECT_EQ(m_registry.OpenKeyCount(), 0u);
        return server;
    }
};

TEST_F(MailRegistryTest, FirstAccountWithAServerWins) {
    AddAccount(MAIL_PREFIX_OFFICE, "01", nullptr); // a news account
    AddAccount(MAIL_PREFIX_OFFICE, "02", "smtp.example.com");
    AddAccount(MAIL_PREFIX_OFFICE, "03", "smtp.other.example");
    EXPECT_EQ(Find(MAIL_PREFIX_OFFICE), "smtp.example.com");
}

TEST_F(MailRegistryTest, EmptyServerIsPassedOver) {
    AddAccount(MAIL_PREFIX_INTERNET, "00", "");
    AddAccount(MAIL_PREFIX_INTERNET, "0a", "mail.example.org");
    EXPECT_EQ(Find(MAIL_PREFIX_OFFICE), "");
    EXPECT_EQ(Find(MAIL_PREFIX_INTERNET), "mail.example.org");
}

TEST_F(MailRegistryTest, VisitsFiftyHexSuffixesInOrder) {
    // The 50 suffixes end at hex 31, which is 49. A search that wrote them in decimal would reach
    // "32" and return its server.
    AddAccount(MAIL_PREFIX_OFFICE, "50", "never.example"); // hex 50 is account 80
    AddAccount(MAIL_PREFIX_OFFICE, "32", "never.either");  // hex 32 is account 50
    EXPECT_EQ(Find(MAIL_PREFIX_OFFICE), "");

    const auto& log = m_registry.OpenAttempts();
    // Fatal if it fails, because the lines below index the log up to 49.
    ASSERT_EQ(log.size(), 50u);
    const std::string prefix = MAIL_PREFIX_OFFICE;
    EXPECT_EQ(log[0].strPath, prefix + "00");
    EXPECT_EQ(log[9].strPath, prefix + "09");
    EXPECT_EQ(log[10].strPath, prefix + "0a");
    EXPECT_EQ(log[15].strPath, prefix + "0f");
    EXPECT_EQ(log[16].strPath, prefix + "10");
    EXPECT_EQ(log[49].strPath, prefix + "31");
    for (const auto& a : log) {
        EXPECT_EQ(a.nRoot, REGROOT_CURRENT_USER);
        EXPECT_EQ(a.nAccess, REGACCESS_QUERY_VALUE);
    }

    AddAccount(MAIL_PREFIX_OFFICE, "31", "last.example");
    EXPECT_EQ(Find(MAIL_PREFIX_OFFICE), "last.example");
}

TEST_F(MailRegistryTest, ServerMustFitTheBuffer) {
    // 259 characters and the zero fill the 260 bytes.
    AddAccount(MAIL_PREFIX_OFFICE, "00", std::string(260, 'x').c_str());
    // The longer server of account 00 is passed over, not cut to 259 characters.
    AddAccount(MAIL_PREFIX_OFFICE, "01", std::string(259, 'y').c_str());
    EXPECT_EQ(Find(MAIL_PREFIX_OFFICE), std::string(259, 'y'));
}

} // namespace
