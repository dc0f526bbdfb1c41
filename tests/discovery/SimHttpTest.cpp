// The simulator's web side, with libcurl as the client, in the test LAN.
#include "SimProcess.h"

#include "app/Timing.h"
#include "discovery/DeviceFormats.h"
#include "discovery/DeviceProtocol.h"
#include "sim/Md5.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The model decides which family of paths a device serves. In the path test, model 53 answers
// downloads on the cgi-bin path and model 1 on the CGI one, and each gives 404 for the other's.
const char* const CGI_BIN_GET = "/cgi-bin/returnfile.cgi?file=ConfigFile.txt";
const char* const CGI_BIN_POST = "/cgi-bin/uploadfile.cgi?file=ConfigFile.txt";
const char* const CGI_GET = "/CGI/mReturnFileCGI?file=ConfigFile.txt";
const char* const CGI_POST = "/CGI/mUploadCGI?file=ConfigFile.txt";

// The code is libcurl's verdict on the transfer, status the HTTP answer. A device that stays
// silent leaves status at 0 with a code other than CURLE_OK, while a refusal such as 401 is
// CURLE_OK with that status.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    // Collects the header lines of each response in the exchange, so with digest the first 401 and
    // its challenge are in here too.
    std::string headers;
    long long ms = 0;
};

// The data has no terminating zero, hence the explicit length. It can come in several pieces, so
// they are appended, and returning less than was offered would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// The tests fill this by position (url, password, auth), so the order of the first three fields
// matters.
struct Request {
    std::string url;
    std::string password = "sv1";
    unsigned long auth = CURLAUTH_BASIC;
    // Null sends a GET. The string is borrowed and has to live until Send returns.
    const std::string* post = nullptr;
    std::string authorization; // an Authorization header of the test's own instead
};

// Blocks until the exchange ends. Each call uses a new handle, so no connection, nonce or digest
// count carries over from one request to the next.
Reply Send(const Request& r) {
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    // Ignores proxy settings from the environment, which would otherwise send the request
    // somewhere other than the device.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_slist* headers = nullptr;
    // With a header of the test's own, libcurl gets no credentials, so it neither negotiates nor
    // replaces the header.
    if (r.authorization.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, "root");
        curl_easy_setopt(curl, CURLOPT_PASSWORD, r.password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, r.auth);
    } else {
        headers = curl_slist_append(headers, ("Authorization: " + r.authorization).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    // Ends the wait for a device that never answers. It has to stay well above the delays the
    // tests ask the simulator for.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    if (r.post) {
        // libcurl keeps only the pointer. The explicit size makes an empty body a real upload of 0
        // bytes and spares a search for a terminating zero.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.post->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(r.post->size()));
    }
    const auto start = Clock::now();
    reply.code = curl_easy_perform(curl);
    reply.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // After a digest exchange this is the status of the last response, not of the first 401.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return reply;
}

std::string Url(const char* ip, const char* path) {
    return std::string("http://") + ip + path;
}

// Binary mode keeps the CR LF pairs for exact comparison. A file that can't be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimHttp : public testing::Test {
protected:
    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "--- simulator log ---\n%s", m_sim.Log().c_str());
    }
    void Start(const std::string& devices, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(m_sim.Start(devices, args)) << m_sim.Log();
    }
    CSimProcess m_sim;
};

TEST_F(SimHttp, PathsFollowTheModelCode) {
    Start("[device]\nmac=00:00:00:00:00:01\nmodel=53\nip=192.0.2.20\n"
          "[device]\nmac=00:00:00:00:00:02\nmodel=1\nip=198.51.100.20\n");
    // Path and method have to match together: the download path refuses a POST and the upload path
    // refuses a GET, both with 404.
    struct Case {
        const char* ip;
        const char* path;
        bool post;
        long status;
    } cases[] = {
        {"192.0.2.20", CGI_BIN_GET, false, 200},    {"192.0.2.20", CGI_GET, false, 404},
        {"192.0.2.20", CGI_BIN_POST, false, 404},   {"192.0.2.20", "/", false, 404},
        {"192.0.2.20", CGI_BIN_GET, true, 404},     {"198.51.100.20", CGI_GET, false, 200},
        {"198.51.100.20", CGI_BIN_GET, false, 404}, {"198.51.100.20", CGI_BIN_POST, true, 404},
    };
    // Starts with the VERSION line, so that a 404 speaks of the path and not of the content.
    const std::string body = "VERSION 1\r\n";
    for (const auto& c : cases) {
        Request r{Url(c.ip, c.path)};
        if (c.post)
            r.post = &body;
        const Reply reply = Send(r);
        EXPECT_EQ(reply.code, CURLE_OK) << c.ip << c.path;
        EXPECT_EQ(reply.status, c.status) << c.ip << c.path << (c.post ? " POST" : " GET");
    }
    // The default file carries the device's own address.
    const Reply reply = Send({Url("198.51.100.20", CGI_GET)});
    EXPECT_EQ(reply.body.rfind("VERSION 1\r\n", 0), 0u);
    EXPECT_NE(reply.body.find("'|net|ether|eth0|ip' = '198.51.100.20'\r\n"), std::string::npos);
}

TEST_F(SimHttp, BasicAndDigestAuthentication) {
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.21\npassword=b-pw\n"
          "[device]\nmac=00:00:00:00:00:02\nip=192.0.2.22\npassword=d-pw\nauth=digest\n"
          "[device]\nmac=00:00:00:00:00:03\nip=192.0.2.23\n");
    // CURLAUTH_ANY lets libcurl pick the scheme from the device's challenge, so it succeeds on
    // both kinds. Basic against the digest device fails even with the right password. The third
    // device has no password line and takes sv1.
    struct Case {
        const char* ip;
        const char* password;
        unsigned long auth;
        long status;
    } cases[] = {
        {"192.0.2.21", "b-pw", CURLAUTH_BASIC, 200},  {"192.0.2.21", "nope", CURLAUTH_BASIC, 401},
        {"192.0.2.21", "b-pw", CURLAUTH_ANY, 200},    {"192.0.2.22", "d-pw", CURLAUTH_DIGEST, 200},
        {"192.0.2.22", "nope", CURLAUTH_DIGEST, 401}, {"192.0.2.22", "d-pw", CURLAUTH_BASIC, 401},
        {"192.0.2.22", "d-pw", CURLAUTH_ANY, 200},    {"192.0.2.23", "sv1", CURLAUTH_BASIC, 200},
    };
    for (const auto& c : cases) {
        Request r{Url(c.ip, CGI_BIN_GET), c.password, c.auth};
        const Reply reply = Send(r);
        EXPECT_EQ(reply.status, c.status) << c.ip << " " << c.password;
        // Without a challenge in the 401, a client could not tell which scheme to use.
        if (c.status == 401) {
            EXPECT_NE(reply.headers.find("WWW-Authenticate: "), std::string::npos);
        }
    }
    // A digest upload (the body goes twice: first unauthenticated).
    const std::string body = "VERSION 1\r\n'|net|ether|eth0|ip' = '192.0.2.22'\r\n";
    Request upload{Url("192.0.2.22", CGI_BIN_POST), "d-pw", CURLAUTH_DIGEST};
    upload.post = &body;
    EXPECT_EQ(Send(upload).status, 200);
}

// The value of name="..." in a WWW-Authenticate header.
std::string ChallengeValue(const std::string& headers, const std::string& name) {
    // With nonce="ab" at position 0, start is 0 + 5 + 2 = 7 and the closing quote is at 9, which
    // gives the two characters ab. A missing name gives an empty string.
    const auto at = headers.find(name + "=\"");
    if (at == std::string::npos)
        return "";
    const auto start = at + name.size() + 2;
    return headers.substr(start, headers.find('"', start) - start);
}

TEST_F(SimHttp, DigestNonceCountStartsAtOneAndGrows) {
    Start("[device]\nmac=00:00:00:00:00:02\nip=192.0.2.22\npassword=d-pw\nauth=digest\n");
    const std::string url = Url("192.0.2.22", CGI_BIN_GET);
    // Basic is refused here, which is the point: the 401 brings the nonce and realm that the
    // answers below are built from.
    const Reply first = Send({url, "", CURLAUTH_BASIC});
    ASSERT_EQ(first.status, 401);
    const std::string nonce = ChallengeValue(first.headers, "nonce");
    const std::string realm = ChallengeValue(first.headers, "realm");
    ASSERT_EQ(nonce.size(), 32u) << first.headers;

    const std::string uri = CGI_BIN_GET;
    // The digest is built by hand because libcurl chooses the count itself. The second hash covers
    // method and path, so it fits only a GET of this very uri.
    const std::string ha1 = Md5Hex("root:" + realm + ":d-pw");
    const std::string ha2 = Md5Hex("GET:" + uri);
    // The rows depend on their order, as each is judged against the counts accepted before it.
    // After 1, a jump to 3 is fine, but 2 is then too low. The 4 would be high enough and fails
    // for its form alone, and 0000000a is 10, above 3.
    const struct {
        const char* nc;
        long status;
    } cases[] = {
        {"00000000", 401},                    // a count starts at 1
        {"00000001", 200}, {"00000001", 401}, // the same answer again: a replay
        {"00000003", 200}, {"00000002", 401}, // back below the last
        {"4", 401},                           // eight hex digits
        {"0000000a", 200},
    };
    // Stays the same for all rows, so that their counts form one series.
    const std::string cnonce = "0a4f113b";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nc);
        // The count is part of the hash, so it is computed anew for each row. A refused row
        // therefore has a correct hash and fails because of its count.
        const std::string response =
            Md5Hex(ha1 + ":" + nonce + ":" + c.nc + ":" + cnonce + ":auth:" + ha2);
        Request r{url};
        r.authorization = "Digest username=\"root\", realm=\"" + realm + "\", nonce=\"" + nonce +
                          "\", uri=\"" + uri + "\", qop=auth, nc=" + c.nc + ", cnonce=\"" + cnonce +
                          "\", response=\"" + response + "\", algorithm=MD5";
        EXPECT_EQ(Send(r).status, c.status);
    }
    // Another client nonce counts from 00000001 again, as each request of the
    // program's clients does.
    EXPECT_EQ(Send({url, "d-pw", CURLAUTH_DIGEST}).status, 200);
}

TEST_F(SimHttp, DeviceWithoutFileAnd400ForABadUpload) {
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.24\nno_config=yes\n");
    EXPECT_EQ(Send({Url("192.0.2.24", CGI_BIN_GET)}).status, 404);
    // The first line is matched exactly from the first byte: empty, lower case, without the space
    // and with a leading space are all refused.
    for (const std::string bad : {"", "version 1\r\n", "VERSION1\r\n", " VERSION 1\r\n"}) {
        Request r{Url("192.0.2.24", CGI_BIN_POST)};
        r.post = &bad;
        const Reply reply = Send(r);
        EXPECT_EQ(reply.status, 400) << bad;
        EXPECT_EQ(reply.body, "Invalid configuration file\r\n");
    }
    EXPECT_EQ(Send({Url("192.0.2.24", CGI_BIN_GET)}).status, 404); // still nothing kept
}

TEST_F(SimHttp, UploadRestartsTheDeviceAtTheNewAddress) {
    const std::string config = "VERSION 1\r\n'|net|ether|eth0|ip' = '192.0.2.10'\r\n";
    // The starting file comes from the device file's folder.
    std::ofstream(m_sim.Folder() + "/start.txt", std::ios::binary) << config;
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.25\nrestart_ms=500\n"
          "upload_file=uploaded.txt\nconfig=start.txt\n");
    EXPECT_EQ(Send({Url("192.0.2.25", CGI_BIN_GET)}).body, config);

    // Besides the new address this changes the netmask and adds a key the device doesn't know, to
    // show that the file is kept byte for byte.
    const std::string next =
        "VERSION 1\r\n'|net|ether|eth0|ip' = '198.51.100.61'\r\n'|net|ether|eth0|netmask' = "
        "'255.255.0.0'\r\n'|unknown|key' = 'kept'\r\n";
    Request upload{Url("192.0.2.25", CGI_BIN_POST)};
    upload.post = &next;
    // Taken before the upload, so that the later wait is counted from a moment no later than the
    // start of the restart.
    const auto uploaded = Clock::now();
    const Reply reply = Send(upload);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(ReadFile(m_sim.Folder() + "/uploaded.txt"), next);

    // Silent while it restarts: no discovery answer, no HTTP.
    SetTimingScale(0.05); // a 220 ms sweep
    CDeviceProtocol protocol;
    auto table = std::make_unique<DeviceRecordTable>();
    int count = 0;
    EXPECT_EQ(protocol.Discover(*table, count), DISCOVERY_RC_TIMEOUT);
    // Neither address may answer now: the old one is given up at once, the new one comes only
    // after the restart.
    EXPECT_NE(Send({Url("192.0.2.25", CGI_BIN_GET)}).code, CURLE_OK);
    EXPECT_NE(Send({Url("198.51.100.61", CGI_BIN_GET)}).code, CURLE_OK);

    // Leaves 200 ms beyond the 500 ms restart for the upload itself and for the device to come
    // back. The time already spent on the sweep and the failed requests counts towards the wait.
    std::this_thread::sleep_until(uploaded + std::chrono::milliseconds(700));
    const Reply back = Send({Url("198.51.100.61", CGI_BIN_GET)});
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.body, next);
    EXPECT_NE(Send({Url("192.0.2.25", CGI_BIN_GET)}).code, CURLE_OK);
    // Discovery has to report the address and netmask from the uploaded file, just as the web side
    // has moved to them.
    EXPECT_EQ(protocol.Discover(*table, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(FormatIpAddress((*table)[0]->ipAddress), "198.51.100.61");
    EXPECT_EQ(FormatIpAddress((*table)[0]->netMask), "255.255.0.0");
    SetTimingScale(1.0);
}

TEST_F(SimHttp, SetAddressMovesTheWebSide) {
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.26\n");
    // The scale outlives the protocol object, so it goes back to 1.0 once the address request is
    // done.
    SetTimingScale(0.05);
    CDeviceProtocol protocol;
    ADDRESS_REQUEST request;
    // Picks out the device by its mac line, since its address is what changes.
    request.record.physicalAddress = {0, 0, 0, 0, 0, 1};
    request.record.modelCode = ADDRESS_REQUEST_MODEL_CODE;
    request.record.ipAddress = MakeNetworkAddress(198, 51, 100, 26);
    request.record.netMask = MakeNetworkAddress(255, 255, 255, 0);
    request.password = "sv1";
    EXPECT_EQ(protocol.SetAddress(request), 0);
    SetTimingScale(1.0);
    // Sent without a pause: unlike an upload, an address request causes no silent restart. The
    // default file follows the new address as well.
    const Reply reply = Send({Url("198.51.100.26", CGI_BIN_GET)});
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("'|net|ether|eth0|ip' = '198.51.100.26'\r\n"), std::string::npos);
    EXPECT_NE(Send({Url("192.0.2.26", CGI_BIN_GET)}).code, CURLE_OK);
}

TEST_F(SimHttp, Faults) {
    // One fault for each device: a fixed status, a delayed answer, a body cut short, and a status
    // for uploads only. http_faults limits a fault to one method.
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.27\nhttp_status=503\n"
          "[device]\nmac=00:00:00:00:00:02\nip=192.0.2.28\nhttp_delay_ms=400\nhttp_faults=get\n"
          "[device]\nmac=00:00:00:00:00:03\nip=192.0.2.29\nhttp_cut_after=100\n"
          "[device]\nmac=00:00:00:00:00:04\nip=192.0.2.30\nhttp_status=500\nhttp_faults=post\n");
    EXPECT_EQ(Send({Url("192.0.2.27", CGI_BIN_GET)}).status, 503);
    EXPECT_EQ(Send({Url("192.0.2.27", CGI_BIN_GET), "wrong"}).status, 401); // after authentication

    const Reply slow = Send({Url("192.0.2.28", CGI_BIN_GET)});
    EXPECT_EQ(slow.status, 200);
    EXPECT_GE(slow.ms, 400);

    const Reply cut = Send({Url("192.0.2.29", CGI_BIN_GET)});
    // The response announced more than it delivered, which libcurl reports as a partial file. The
    // 100 counts body bytes only, not headers.
    EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body.size(), 100u);

    EXPECT_EQ(Send({Url("192.0.2.30", CGI_BIN_GET)}).status, 200);
    const std::string body = "VERSION 1\r\n";
    Request post{Url("192.0.2.30", CGI_BIN_POST)};
    post.post = &body;
    EXPECT_EQ(Send(post).status, 500);
}

// Faults that a retry gets past, and a device gone in the middle of an upload.
TEST_F(SimHttp, CountedFaultsAndADroppedUpload) {
    // The first device fails a single upload and then recovers. The second drops uploads once 1000
    // bytes have come in.
    Start("[device]\nmac=00:00:00:00:00:01\nip=192.0.2.31\nhttp_status=500\nhttp_faults=post\n"
          "http_fault_count=1\n"
          "[device]\nmac=00:00:00:00:00:02\nip=192.0.2.32\nhttp_drop_after=1000\n"
          "http_faults=post\n");
    std::string body = "VERSION 1\r\n'|mngt|location' = 'Retried'\r\n";
    Request post{Url("192.0.2.31", CGI_BIN_POST)};
    post.post = &body;
    EXPECT_EQ(Send({Url("192.0.2.31", CGI_BIN_GET), "wrong"}).status, 401); // not counted
    EXPECT_EQ(Send(post).status, 500);
    EXPECT_EQ(Send(post).status, 200);

    // A large body comes after the go-ahead and is cut off on its way; a
    // small one arrives whole and is left unanswered.
    const std::string large = "VERSION 1\r\n" + std::string(64 * 1024, 'x');
    // With the 11 bytes of the VERSION line the bodies are 65547 and 2011 bytes, both beyond the
    // limit of 1000.
    const std::string small = "VERSION 1\r\n" + std::string(2000, 'y');
    for (const std::string* b : {&large, &small}) {
        Request dropped{Url("192.0.2.32", CGI_BIN_POST)};
        dropped.post = b;
        const Reply reply = Send(dropped);
        EXPECT_NE(reply.code, CURLE_OK) << b->size();
        // Status 0 means that no HTTP answer came back, not even an error.
        EXPECT_EQ(reply.status, 0) << b->size();
    }
    // Nothing was taken: the device still serves its first file, and GET is
    // not affected.
    const Reply file = Send({Url("192.0.2.32", CGI_BIN_GET)});
    // Checked first, because an empty or failed answer would also contain neither of the two
    // fillers.
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body.find("xxx"), std::string::npos);
    EXPECT_EQ(file.body.find("yyy"), std::string::npos);
}

} // namespace
