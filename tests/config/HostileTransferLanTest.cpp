// Transfers against a hostile device of the test's own in the test LAN: a
// proxy in the environment, Digest that ignores Expect, challenges without
// end, trickled answers and bodies without bound. Each ends with its result,
// the working copy byte for byte as it was, nothing sent where it does not
// belong.
#include "ConfigTestFolder.h"
#include "HostileDevice.h"

#include "app/Timing.h"
#include "config/ConfigStore.h"
#include "config/ConsoleTransferPoster.h"
#include "config/Nodrix.h"
#include "config/TransferLimits.h"
#include "discovery/DeviceFormats.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Item() parses this same address into the device record, so the server that Device() starts and
// the item under test must keep sharing it.
constexpr const char* DEVICE_IP = "192.0.2.40";
const std::string kConfig = "VERSION 1\r\n'|mngt|sysname' = 'Hostile'\r\n";
// Ends in CR LF because it is passed to HostileAnswer as a complete header line.
const std::string kDigestChallenge =
    "WWW-Authenticate: Digest realm=\"dev\", nonce=\"n1\", qop=\"auth\", algorithm=MD5\r\n";

// Each test starts with a known working copy, installs a handler with Device(), runs a transfer on
// an Item(), then looks at the result, the file and the requests the device recorded.
class HostileTransferLan : public CConfigTestFolder {
protected:
    static void SetUpTestSuite() { PrepareDeviceTransfers(); }
    void SetUp() override {
        CConfigTestFolder::SetUp();
        // A known text in the working copy lets ExpectWorkingCopyUntouched() tell a refused
        // transfer from one that wrote something. The base SetUp comes first because it points the
        // private temporary folder at this test's own.
        WriteFile(GetTempConfigPath(), "previous");
    }
    void TearDown() override {
        // Transfers are cancelled before their device goes away, and the base class removes the
        // folder last.
        CancelAllJobs();
        m_device.Stop();
        SetTimingScale(1.0);
        // SetUpTestSuite sets the proxy once for the whole suite, so a test that names another one
        // would otherwise pass it on to the tests after it.
        SetProxyEnvironment(DEAD_PROXY);
        CConfigTestFolder::TearDown();
    }

    // The handler is fixed when the server starts, so tests that run several cases call
    // m_device.Stop() before each new one.
    void Device(HostileHandler handler) {
        ASSERT_TRUE(m_device.Start(DEVICE_IP, 80, std::move(handler)));
    }

    std::shared_ptr<CNodrix> Item() {
        auto item = std::make_shared<CNodrix>();
        auto record = std::make_shared<DEVICE_RECORD>();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return nothing and cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(ParseIpAddress(DEVICE_IP, record->ipAddress));
        record->modelCode = 53;
        item->m_pDevice = record;
        item->m_strUser = "root";
        item->m_strPassword = "pw";
        return item;
    }

    int32_t Transfer(const std::shared_ptr<CNodrix>& item, TransferJobKind kind) {
        // Starts as -1 so that a run which never delivers a result is not taken for 0, which is
        // success.
        int32_t result = -1;
        EXPECT_TRUE(RunTransfer(item, kind, result));
        return result;
    }

    // Goes through a local file, written afresh on each call. Its name does not begin with
    // "Configuration.txt.", so the search for leftovers passes over it.
    int32_t Upload(const std::shared_ptr<CNodrix>& item) {
        WriteFile(PathOf("up.txt"), kConfig);
        item->m_strLocalFile = PathOf("up.txt");
        return Transfer(item, JOB_UPLOAD);
    }

    // The working copy as it was, and nothing left beside it.
    void ExpectWorkingCopyUntouched() {
        EXPECT_EQ(ReadFile(GetTempConfigPath()), "previous");
        // rfind with position 0 matches only at the start of the name: "Configuration.txt.new"
        // would fail the check, while "Configuration.txt" passes because it lacks the last dot.
        for (const auto& entry : fs::directory_iterator(m_strDir))
            EXPECT_EQ(entry.path().filename().string().rfind("Configuration.txt.", 0),
                      std::string::npos)
                << entry.path();
    }

    CHostileHttpServer m_device;
};

TEST_F(HostileTransferLan, ProxyInTheEnvironmentIsNeverUsed) {
    CHostileHttpServer proxy;
    // This proxy works and answers everything with a valid configuration, so a transfer that went
    // through it would still succeed. The count of its connections is what gives such a transfer
    // away.
    ASSERT_TRUE(proxy.Start("192.0.2.1", 3128, [](CHostileConnection& c, HOSTILE_REQUEST&) {
        c.Send(HostileAnswer(200, "", kConfig));
    }));
    SetProxyEnvironment("http://192.0.2.1:3128");
    Device([](CHostileConnection& c, HOSTILE_REQUEST& r) {
        if (r.strMethod == "POST")
            c.ReadBody(r);
        c.Send(HostileAnswer(200, "", r.strMethod == "GET" ? kConfig : ""));
    });
    auto item = Item();
    EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), 0) << item->GetError();
    EXPECT_EQ(ReadFile(GetTempConfigPath()), kConfig);
    EXPECT_EQ(Upload(item), 0) << item->GetError();
    // Stopped before the count is read, so that the count is final.
    proxy.Stop();
    EXPECT_EQ(proxy.Connections(), 0) << "the proxy saw the device's credentials";
    // The download, the upload's question for the scheme, the upload.
    EXPECT_EQ(m_device.Requests().size(), 3u);
}

// Accepts any Digest answer; reads every body before it answers, as a device
// that ignores Expect: 100-continue does.
void DigestIgnoringExpect(CHostileConnection& c, HOSTILE_REQUEST& r) {
    // The body is taken in before the credentials are looked at, so one sent too early shows up in
    // nBodyReceived instead of being cut off by the 401.
    c.ReadBody(r);
    if (r.strAuthorization.rfind("Digest ", 0) != 0)
        c.Send(HostileAnswer(401, kDigestChallenge, "no"));
    else
        c.Send(HostileAnswer(200, "", r.strMethod == "GET" ? kConfig : ""));
}

TEST_F(HostileTransferLan, UploadBodyNeverTravelsWithoutCredentials) {
    Device(DigestIgnoringExpect);
    // The item is told nothing, the right scheme, or the wrong one. In each case the upload must
    // succeed in the end, with Digest.
    for (const HttpAuthScheme told : {HTTP_AUTH_UNKNOWN, HTTP_AUTH_DIGEST, HTTP_AUTH_BASIC}) {
        SCOPED_TRACE(told);
        // The device's request list grows through the test, so each round looks only at the
        // entries from this index on.
        const std::size_t before = m_device.Requests().size();
        auto item = Item();
        item->SetAuthScheme(told);
        EXPECT_EQ(Upload(item), 0) << item->GetError();
        const auto requests = m_device.Requests();
        std::size_t bodies = 0;
        for (std::size_t i = before; i < requests.size(); ++i) {
            const HOSTILE_REQUEST& r = requests[i];
            // Requests without a body may go without credentials: they are how the client gets its
            // challenge.
            if (r.nBodyReceived == 0)
                continue;
            ++bodies;
            EXPECT_FALSE(r.strAuthorization.empty()) << r.strMethod << " " << r.nBodyReceived;
        }
        // Told Basic: once with Basic credentials, which this device refuses.
        EXPECT_EQ(bodies, told == HTTP_AUTH_BASIC ? 2u : 1u);
    }
}

TEST_F(HostileTransferLan, EndlessChallengesEndAsAccessRefused) {
    // In Digest, stale=true tells the client that only its nonce is out of date and invites
    // another try, so a client that simply obeyed would never stop. A request without a body gets
    // the nonce "n0".
    Device([](CHostileConnection& c, HOSTILE_REQUEST& r) {
        c.ReadBody(r);
        c.Send(HostileAnswer(401,
                             "WWW-Authenticate: Digest realm=\"dev\", nonce=\"n" +
                                 std::to_string(r.nBodyReceived) +
                                 "\", qop=\"auth\", stale=true\r\n",
                             ""));
    });
    for (const TransferJobKind kind : {JOB_DOWNLOAD, JOB_UPLOAD}) {
        SCOPED_TRACE(kind);
        const std::size_t before = m_device.Requests().size();
        auto item = Item();
        const int32_t result = kind == JOB_UPLOAD ? Upload(item) : Transfer(item, kind);
        EXPECT_TRUE(IsAccessRefused(result)) << result << " " << item->GetError();
        // The limit covers every request of the transfer, the first one without credentials
        // included.
        EXPECT_LE(m_device.Requests().size() - before, std::size_t(HTTP_MAX_AUTH_ROUNDS));
    }
    ExpectWorkingCopyUntouched();
}

TEST_F(HostileTransferLan, TrickledAnswersEndInATimeOut) {
    SetTimingScale(0.05); // stall 1500 ms, pace window 3000 ms, polls of 50 ms
    struct CASE {
        const char* name;
        HostileHandler handler;
        const char* error; // part of the error text
    };
    const CASE cases[] = {
        {"a body byte every 100 ms",
         [](CHostileConnection& c, HOSTILE_REQUEST&) {
             // At a byte every 100 ms the 100000 promised would take nearly three hours, yet the
             // line is never silent for the 1500 ms of a stall. Only the pace check can end it:
             // about 30 bytes arrive in its 3000 ms window.
             c.Send(HostileAnswer(200, "Content-Length: 100000\r\n"));
             while (c.Pause(100) && c.Send("V") && !c.PeerClosed()) {
             }
             c.Close();
         },
         "too slowly"},
        {"endless interim answers",
         [](CHostileConnection& c, HOSTILE_REQUEST&) {
             // Each interim answer is complete and valid, but the final one never comes, so steady
             // traffic must not count as progress.
             while (c.Send("HTTP/1.1 102 Processing\r\n\r\n") && c.Pause(100) && !c.PeerClosed()) {
             }
             c.Close();
         },
         "too slowly"},
        {"a header line byte by byte",
         [](CHostileConnection& c, HOSTILE_REQUEST&) {
             // The line never gets its CR LF, so this case ends with the stall's message and not
             // the pace one.
             c.Send("HTTP/1.1 200 OK\r\nX-Slow: ");
             while (c.Pause(100) && c.Send("x") && !c.PeerClosed()) {
             }
             c.Close();
         },
         "ha smesso di rispondere"}, // a line counts once it is whole
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.Stop();
        Device(c.handler);
        auto item = Item();
        const auto start = Clock::now();
        EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), HTTP_ERR_TIMEOUT) << item->GetError();
        EXPECT_NE(item->GetError().find(c.error), std::string::npos) << item->GetError();
        // Wide enough for a slow machine, yet far below the time the trickled body would need.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        ExpectWorkingCopyUntouched();
    }
}

TEST_F(HostileTransferLan, BodyBeyondTheCapIsRefused) {
    const std::string chunk(64 * 1024, 'x');
    struct CASE {
        const char* name;
        HostileHandler handler;
    };
    const CASE cases[] = {
        {"by length",
         [](CHostileConnection& c, HOSTILE_REQUEST&) {
             // Announces 1 GiB but sends 11 bytes and closes, so the size error expected below can
             // only come from the announced length.
             c.Send(HostileAnswer(200, "Content-Length: 1073741824\r\n", "VERSION 1\r\n"));
             c.Close();
         }},
        {"chunked",
         [&chunk](CHostileConnection& c, HOSTILE_REQUEST&) {
             c.Send(HostileAnswer(200, "Transfer-Encoding: chunked\r\n"));
             char size[16];
             // The chunk size goes in hexadecimal: 65536 bytes give the line "10000". With 256
             // such chunks the body reaches 16 MiB, and the loop runs until a send fails.
             std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
             while (c.Send(size + chunk + "\r\n")) {
             }
             c.Close();
         }},
        {"until close",
         [&chunk](CHostileConnection& c, HOSTILE_REQUEST&) {
             // With neither a length nor chunks the body lasts until the connection closes, so the
             // client can only count what arrives.
             c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
             while (c.Send(chunk)) {
             }
             c.Close();
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.Stop();
        Device(c.handler);
        auto item = Item();
        EXPECT_EQ(Transfer(item, JOB_DOWNLOAD), HTTP_ERR_INVALID_RESPONSE) << item->GetError();
        EXPECT_NE(item->GetError().find("più grande di 16 MiB"), std::string::npos)
            << item->GetError();
        ExpectWorkingCopyUntouched();
    }
    // The last sender may still be sending the chunk it holds by reference.
    m_device.Stop();
}

TEST_F(HostileTransferLan, BodyCapHoldsToTheByteInEveryFraming) {
    // Exactly the cap is a file; one byte more is refused, whether the device
    // says the length, sends chunks, or sends until it closes.
    struct CASE {
        const char* name;
        std::size_t size;
        bool accepted;
    };
    const CASE cases[] = {
        {"length", CONFIG_BODY_MAX_BYTES, true},  {"length", CONFIG_BODY_MAX_BYTES + 1, false},
        {"chunked", CONFIG_BODY_MAX_BYTES, true}, {"chunked", CONFIG_BODY_MAX_BYTES + 1, false},
        {"close", CONFIG_BODY_MAX_BYTES, true},   {"close", CONFIG_BODY_MAX_BYTES + 1, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        const std::string head = "VERSION 1\r\n";
        // The filler makes up for the 11 bytes of the head, so the body is exactly c.size long.
        const std::string body = head + std::string(c.size - head.size(), 'x');
        const std::string framing = c.name;
        m_device.Stop();
        Device([&body, framing](CHostileConnection& conn, HOSTILE_REQUEST&) {
            if (framing == "length") {
                conn.Send(HostileAnswer(200, "Connection: close\r\n", body));
            } else if (framing == "chunked") {
                conn.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                // The last piece holds what is left: one byte past 16 MiB makes 256 full pieces
                // and a final chunk of a single byte.
                for (std::size_t at = 0; at < body.size(); at += 65536) {
                    const std::string piece = body.substr(at, 65536);
                    char size[16];
                    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                    if (!conn.Send(size + piece + "\r\n"))
                        break;
                }
                // The empty chunk ends the body; without it a file of exactly the cap would look
                // cut short.
                conn.Send("0\r\n\r\n");
            } else {
                conn.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                conn.Send(body);
            }
            conn.Close();
        });
        auto item = Item();
        const int32_t code = Transfer(item, JOB_DOWNLOAD);
        if (c.accepted) {
            EXPECT_EQ(code, 0) << item->GetError();
            EXPECT_EQ(fs::file_size(GetTempConfigPath()), c.size);
            // An accepted download replaced the working copy, and the refused case that follows
            // expects to find "previous" there again.
            WriteFile(GetTempConfigPath(), "previous");
        } else {
            EXPECT_EQ(code, HTTP_ERR_INVALID_RESPONSE) << item->GetError();
            EXPECT_NE(item->GetError().find("più grande di 16 MiB"), std::string::npos)
                << item->GetError();
            ExpectWorkingCopyUntouched();
        }
        // The device may still be sending the body it holds by reference,
        // which goes with this round.
        m_device.Stop();
    }
}

TEST_F(HostileTransferLan, UploadBeyondTheCapSendsNothing) {
    Device([](CHostileConnection& c, HOSTILE_REQUEST& r) {
        c.ReadBody(r);
        c.Send(HostileAnswer(200, "", ""));
    });
    auto item = Item();
    item->m_bUploadText = true;
    // The text is cap + 1 bytes in all, configuration included, so the single pop_back below
    // brings it to exactly the cap.
    item->m_strUploadText = kConfig + std::string(CONFIG_BODY_MAX_BYTES + 1 - kConfig.size(), 'x');
    EXPECT_EQ(Transfer(item, JOB_UPLOAD), HTTP_ERR_INVALID_RESPONSE) << item->GetError();
    EXPECT_NE(item->GetError().find("più grande di 16 MiB"), std::string::npos) << item->GetError();
    // Not even the question for the scheme goes out: the size is checked before the device is
    // contacted.
    EXPECT_EQ(m_device.Requests().size(), 0u);
    // At the cap itself the text goes.
    item->m_strUploadText.pop_back();
    // The same item is used again, so the earlier refusal must not carry over into this transfer.
    EXPECT_EQ(Transfer(item, JOB_UPLOAD), 0) << item->GetError();
    EXPECT_FALSE(m_device.Requests().empty());
}

} // namespace
