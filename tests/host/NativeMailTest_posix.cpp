/*
 * Checks the readers of Thunderbird, Evolution and msmtp configuration, and FindNativeMailServer,
 * which asks them in turn. The fixture test reads stored profiles; the others work in a
 * CHostTestFolder, mostly on small files they write there, and compare the server returned, where
 * an empty string means that none was found. The last test fixes the order of the programs and of
 * the places where msmtp's file is looked for.
 */
#include "HostTestFolder.h"
#include "host/NativeMailAccounts.h"

#include <gtest/gtest.h>

namespace {

// IPB_HOST_FIXTURES has to expand to a string literal, because it is joined to "/home" at compile
// time.
const std::string HOME = IPB_HOST_FIXTURES "/home";

TEST(NativeMail, ReadsTheFixtureProfilesAsTheProgramsWroteThem) {
    // The install's default profile, and in it the default server, though
    // smtp1 comes first and the legacy profile is marked Default=1.
    EXPECT_EQ(FindThunderbirdMailServer(HOME + "/.thunderbird"), "mail.example.org");
    // Not the sendmail transport, the disabled one or the incoming IMAP host.
    EXPECT_EQ(FindEvolutionMailServer(HOME + "/.config/evolution/sources"),
              "smtp.evolution.example");
    // The two msmtp files name different servers, so each call shows which file it read.
    EXPECT_EQ(FindMsmtpMailServer(HOME + "/.msmtprc"), "mail.office.example");
    EXPECT_EQ(FindMsmtpMailServer(HOME + "/.config/msmtp/config"), "smtp.xdg-config.example");
    EXPECT_EQ(FindNativeMailServer(HOME, HOME + "/.config"), "mail.example.org");
}

TEST(NativeMail, MissingConfigurationGivesNoServer) {
    CHostTestFolder folder;
    // The root exists but is empty, while "/none" does not exist: a missing file and a missing
    // folder both give an empty string.
    const std::string root = folder.Path().string();
    EXPECT_EQ(FindThunderbirdMailServer(root), "");
    EXPECT_EQ(FindEvolutionMailServer(root + "/none"), "");
    EXPECT_EQ(FindMsmtpMailServer(root + "/none"), "");
    EXPECT_EQ(FindNativeMailServer(root, root + "/.config"), "");
}

// One Thunderbird folder: its profiles.ini, the preference files of profile p1 and the server
// expected from them. An empty userJs means that no user.js is written.
struct THUNDERBIRD_CASE {
    const char* what;
    const char* profilesIni;
    const char* prefs;  // of profile "p1"
    const char* userJs; // of profile "p1"
    const char* expected;
};

TEST(NativeMail, ThunderbirdChoosesProfileAndServer) {
    // Profile p2 is a decoy with a server of its own, so choosing the wrong profile shows up as
    // "p2.example".
    const char* p2Prefs = "user_pref(\"mail.smtpserver.smtp1.hostname\", \"p2.example\");\n";
    const THUNDERBIRD_CASE cases[] = {
        {"Default=1 without an install section",
         "[Profile0]\nName=a\nIsRelative=1\nPath=p2\n\n[Profile1]\nName=b\nIsRelative=1\n"
         "Path=p1\nDefault=1\n",
         "user_pref(\"mail.smtpserver.smtp1.hostname\", \"p1.example\");\n", "", "p1.example"},
        {"first profile when none is marked",
         "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=a\nIsRelative=1\nPath=p1\n\n"
         "[Profile1]\nName=b\nIsRelative=1\nPath=p2\n",
         "user_pref(\"mail.smtpserver.smtp1.hostname\", \"p1.example\");\n", "", "p1.example"},
        {"listed servers in order without a default", "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtpserver.smtp7.hostname\", \"seven.example\");\n"
         "user_pref(\"mail.smtpserver.smtp3.hostname\", \"three.example\");\n"
         "user_pref(\"mail.smtpservers\", \"smtp3, smtp7\");\n",
         "", "three.example"},
        {"default server without a host falls back to the list",
         "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtp.defaultserver\", \"smtp9\");\n"
         "user_pref(\"mail.smtpserver.smtp2.hostname\", \"  \");\n"
         "user_pref(\"mail.smtpserver.smtp4.hostname\", \"four.example\");\n"
         "user_pref(\"mail.smtpservers\", \"smtp2,smtp4\");\n",
         "", "four.example"},
        {"user.js overrides prefs.js", "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtpserver.smtp1.hostname\", \"prefs.example\");\n",
         "user_pref(\"mail.smtpserver.smtp1.hostname\", \"user-js.example\");\n",
         "user-js.example"},
        {"escapes in string values, other value kinds skipped",
         "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtpserver.smtp1.port\", 25);\n"
         "user_pref(\"mail.smtpserver.smtp1.hostname\",\"m\\u0061il.\\x65xample\");\n",
         "", "mail.example"},
        {"EWS outgoing servers have no host name", "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtp.defaultserver\", \"ews1\");\n"
         "user_pref(\"mail.smtpserver.ews1.type\", \"ews\");\n"
         "user_pref(\"mail.outgoingserver.ews1.ews_url\", \"https://ews.example/ews\");\n",
         "", ""},
        {"a host with a line break is passed over: it would split the device's line",
         "[Profile0]\nPath=p1\nIsRelative=1\n",
         "user_pref(\"mail.smtp.defaultserver\", \"smtp1\");\n"
         "user_pref(\"mail.smtpserver.smtp1.hostname\", \"a.example\\r\\n'|mngt|password' = '\");\n"
         "user_pref(\"mail.smtpserver.smtp2.hostname\", \"b.example\");\n",
         "", "b.example"},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps a user.js from one row out of the next.
        CHostTestFolder folder;
        folder.Write("profiles.ini", c.profilesIni);
        folder.Write("p1/prefs.js", c.prefs);
        if (*c.userJs)
            folder.Write("p1/user.js", c.userJs);
        folder.Write("p2/prefs.js", p2Prefs);
        EXPECT_EQ(FindThunderbirdMailServer(folder.Path().string()), c.expected) << c.what;
    }
}

TEST(NativeMail, ThunderbirdProfileElsewhereByAbsolutePath) {
    CHostTestFolder folder;
    const std::string profile = (folder.Path() / "elsewhere/abc.default").string();
    folder.Write("elsewhere/abc.default/prefs.js",
                 "user_pref(\"mail.smtpserver.s.hostname\", \"abs.example\");\n");
    // The profile lies beside the tb folder, not in it, so Path has to be taken as a full path, as
    // IsRelative=0 says.
    folder.Write("tb/profiles.ini",
                 "[Profile0]\nName=x\nIsRelative=0\nPath=" + profile + "\nDefault=1\n");
    EXPECT_EQ(FindThunderbirdMailServer((folder.Path() / "tb").string()), "abs.example");
}

struct MSMTP_CASE {
    const char* what;
    const char* config;
    const char* expected;
};

TEST(NativeMail, MsmtpPrefersTheDefaultAccount) {
    // An account called default wins over earlier ones; otherwise the first account with a host
    // counts. With "default : a, b" the host of b is used, since the later parent wins. A defaults
    // section fills in accounts that follow it, and serves alone when there is no account. In the
    // last row each of the three hosts holds a control character, so nothing is left to return.
    const MSMTP_CASE cases[] = {
        {"no default account: the first with a host",
         "account a\nport 25\n\naccount b\nhost b.example\n\naccount c\nhost c.example\n",
         "b.example"},
        {"an account named default", "account a\nhost a.example\naccount default\nhost d.example\n",
         "d.example"},
        {"default inherits the last parent's host",
         "account a\nhost a.example\naccount b\nhost b.example\naccount default : a, b\n",
         "b.example"},
        {"the defaults apply to accounts that follow",
         "defaults\nhost defaults.example\naccount a\nport 587\n", "defaults.example"},
        {"only defaults", "defaults\ntls on\nhost only-defaults.example\n",
         "only-defaults.example"},
        {"quoted and tab-separated", "account a\n\thost\t\"q \\\"x\\\".example\"\n",
         "q \"x\".example"},
        {"comments and no host", "# host commented.example\naccount a\nport 25\n", ""},
        {"control characters: no host",
         "account default\nhost \"smtp\r.example\"\n"
         "account b\nhost b\x01.example\ndefaults\nhost \"x\ry\"\n",
         ""},
    };
    for (const auto& c : cases) {
        CHostTestFolder folder;
        // Write returns the path of the new file, which is what the reader takes.
        EXPECT_EQ(FindMsmtpMailServer(folder.Write("msmtprc", c.config)), c.expected) << c.what;
    }
}

TEST(NativeMail, ProgramsAreAskedInOrder) {
    // The host stands under [Authentication], while [Mail Transport] marks the source as SMTP, so
    // the reader has to combine two sections.
    const std::string evolutionTransport =
        "[Data Source]\nDisplayName=x\nEnabled=true\n\n[Authentication]\nHost=evo.example\n\n"
        "[Mail Transport]\nBackendName=smtp\n";
    const std::string thunderbirdPrefs =
        "user_pref(\"mail.smtpserver.a.hostname\", \"tb.example\");\n";
    {
        // A Thunderbird snap, Evolution and msmtp: Thunderbird wins.
        CHostTestFolder home;
        // There is no IsRelative line here, and Path=p is still found beside profiles.ini.
        home.Write("snap/thunderbird/common/.thunderbird/profiles.ini", "[Profile0]\nPath=p\n");
        home.Write("snap/thunderbird/common/.thunderbird/p/prefs.js", thunderbirdPrefs);
        home.Write(".config/evolution/sources/t.source", evolutionTransport);
        home.Write(".msmtprc", "account a\nhost msmtp.example\n");
        const std::string h = home.Path().string();
        EXPECT_EQ(FindNativeMailServer(h, h + "/.config"), "tb.example");
    }
    {
        // A Thunderbird profile without a server is passed over for Evolution.
        CHostTestFolder home;
        home.Write(".thunderbird/profiles.ini", "[Profile0]\nPath=p\n");
        // The profile can be read, but an incoming server entry must not count as an outgoing one.
        home.Write(".thunderbird/p/prefs.js",
                   "user_pref(\"mail.server.server1.type\", \"none\");\n");
        // The configuration folder is "cfg" here, which shows that the second argument is used and
        // not a fixed ".config" under the home.
        home.Write("cfg/evolution/sources/t.source", evolutionTransport);
        home.Write(".msmtprc", "account a\nhost msmtp.example\n");
        const std::string h = home.Path().string();
        EXPECT_EQ(FindNativeMailServer(h, h + "/cfg"), "evo.example");
    }
    {
        // ~/.msmtprc before the configuration folder's msmtp/config.
        CHostTestFolder home;
        home.Write(".msmtprc", "account a\nhost rc.example\n");
        home.Write(".config/msmtp/config", "account a\nhost xdg.example\n");
        const std::string h = home.Path().string();
        EXPECT_EQ(FindNativeMailServer(h, h + "/.config"), "rc.example");
        // With the first file gone, the same call has to fall through to msmtp/config.
        std::filesystem::remove(home.Path() / ".msmtprc");
        EXPECT_EQ(FindNativeMailServer(h, h + "/.config"), "xdg.example");
    }
}

} // namespace
