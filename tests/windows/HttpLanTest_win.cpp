// The WinINet HTTP layer under Wine against the Linux simulator (started by
// tests/windows/with_sim.sh with http_devices.ini): our own Basic and Digest,
// the refusal, and the bounded ends of a transfer (cancel, stall, refused
// connection).
#include "app/Timing.h"
#include "config/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct ANSWER {
    int32_t nResult = -1;
    long nStatus = 0;
    std::string strBody;
    std::string strError;
};

// The simulator's answers so far to ip with status, as its log has them.
int AnswersInLog(const std::string& ip, int status) {
    const char* path = std::getenv("IPB_SIM_LOG");
    if (!path)
        return -1;
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + ip + " <- ") != std::string::npos &&
            line.find("-> " + std::to_string(status) + " ") != std::string::npos)
            ++n;
    return n;
}

ANSWER Get(CHttpRequest& request, const std::string& ip, const std::string& password) {
    HTTP_REQUEST_PARAMS params;
    params.strUrl = "http://" + ip + "/cgi-bin/returnfile.cgi?file=ConfigFile.txt";
    params.strUserAgent = "ipb-test";
    params.strUser = "root";
    params.strPassword = password;
    ANSWER a;
    a.nResult = request.Perform(params, [&a](long, const char* data, std::size_t size) {
        a.strBody.append(data, size);
        return true;
    });
    a.nStatus = request.GetStatus();
    a.strError = request.GetErrorText();
    return a;
}

ANSWER Get(CHttpSession& session, const std::string& ip, const std::string& password) {
    CHttpRequest request(session);
    return Get(request, ip, password);
}

TEST(WinHttpLan, BasicAndDigestAnsweredByUs) {
    struct Case {
        const char* ip;
        const char* password;
        HttpAuthScheme scheme;
    } cases[] = {{"192.0.2.20", "pw-basic", HTTP_AUTH_BASIC},
                 {"192.0.2.21", "pw-digest", HTTP_AUTH_DIGEST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        CHttpSession session;
        ANSWER a = Get(session, c.ip, c.password);
        EXPECT_EQ(a.nResult, 0) << a.strError;
        EXPECT_EQ(a.nStatus, 200);
        EXPECT_EQ(a.strBody.rfind("VERSION ", 0), 0u) << a.strBody;
        EXPECT_EQ(session.GetChallengeScheme(), c.scheme);
        // The session knows the scheme now: the next request goes with credentials at once.
        a = Get(session, c.ip, c.password);
        EXPECT_EQ(a.nStatus, 200);
        // A wrong password is the device's refusal, after one try in its scheme.
        const int before = AnswersInLog(c.ip, 401);
        a = Get(session, c.ip, "wrong");
        EXPECT_EQ(a.nResult, 0) << a.strError;
        EXPECT_EQ(a.nStatus, 401);
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the log line
        EXPECT_EQ(AnswersInLog(c.ip, 401) - before, c.scheme == HTTP_AUTH_DIGEST ? 2 : 1);
    }
}

TEST(WinHttpLan, CancelEndsABlockedRequestAtOnce) {
    CHttpSession session;
    // Made here, so that it outlives the thread that closes it.
    CHttpRequest request(session);
    const int before = AnswersInLog("192.0.2.22", 200);
    bool closed = false;
    Clock::time_point closedAt;
    std::thread canceller([&] {
        // Once the device holds the request (it answers 30 s late).
        const auto start = Clock::now();
        while (AnswersInLog("192.0.2.22", 200) == before && MsSince(start) < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        closedAt = Clock::now();
        closed = true;
        request.Close();
    });
    const ANSWER a = Get(request, "192.0.2.22", "pw");
    canceller.join();
    EXPECT_EQ(a.nResult, HTTP_ERR_CANCELLED) << a.strError;
    ASSERT_TRUE(closed);
    EXPECT_LT(MsSince(closedAt), 2000);
    EXPECT_EQ(AnswersInLog("192.0.2.22", 200) - before, 1) << "the device held the request";
}

TEST(WinHttpLan, SilenceEndsTheTransferWithTheTimeOut) {
    SetTimingScale(0.05); // 1.5 s of stall
    CHttpSession session;
    auto start = Clock::now();
    ANSWER a = Get(session, "192.0.2.23", "pw"); // stops after 10 bytes of the body
    EXPECT_EQ(a.nResult, HTTP_ERR_TIMEOUT) << a.strError;
    EXPECT_LT(MsSince(start), 10000);
    start = Clock::now();
    a = Get(session, "192.0.2.22", "pw"); // connects, then no answer at all
    EXPECT_EQ(a.nResult, HTTP_ERR_TIMEOUT) << a.strError;
    // Counted as the silence of a connection that stands, not as connecting.
    EXPECT_NE(a.strError.find("stopped answering"), std::string::npos) << a.strError;
    EXPECT_LT(MsSince(start), 10000);
    SetTimingScale(1.0);
}

TEST(WinHttpLan, NoListenerCannotConnect) {
    CHttpSession session;
    const ANSWER a = Get(session, "192.0.2.99", "pw");
    EXPECT_EQ(a.nResult, HTTP_ERR_CANNOT_CONNECT) << a.strError;
}

} // namespace
