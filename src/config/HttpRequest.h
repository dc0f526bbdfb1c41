#pragma once
// One HTTP request to a device, run by a transfer worker: on libcurl
// (HttpRequest_posix.cpp) or WinINet (HttpRequest_win.cpp), with what both
// share in HttpRequest.cpp. Results are given in the internet-library
// numbers the program's callers know: 0 when the device answered (any
// status), else one of HTTP_ERR_*. Every request keeps the bounds of
// config/TransferLimits.h: no proxy, the body cap, the stall and pace limits,
// the authentication rounds, and an upload body that never travels without
// credentials.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr int32_t HTTP_ERR_OUT_OF_HANDLES = 12001;     // too many open files
inline constexpr int32_t HTTP_ERR_TIMEOUT = 12002;            // no answer in time / stalled
inline constexpr int32_t HTTP_ERR_INTERNAL = 12004;           // anything else inside the client
inline constexpr int32_t HTTP_ERR_INVALID_URL = 12005;        // the request could not be formed
inline constexpr int32_t HTTP_ERR_NAME_NOT_RESOLVED = 12007;  // host or proxy name unknown
inline constexpr int32_t HTTP_ERR_INCORRECT_PASSWORD = 12014; // credentials refused by the client
inline constexpr int32_t HTTP_ERR_CANCELLED = 12017;          // the request was closed
inline constexpr int32_t HTTP_ERR_CANNOT_CONNECT = 12029;     // connection refused / unreachable
inline constexpr int32_t HTTP_ERR_CONNECTION_ABORTED = 12030; // connection cut
inline constexpr int32_t HTTP_ERR_INVALID_RESPONSE = 12152;   // not an HTTP answer

inline constexpr int32_t HTTP_STATUS_UNAUTHORIZED = 401;

// The device, or the client on its behalf, refused the credentials.
inline bool IsAccessRefused(int32_t code) {
    return code == HTTP_STATUS_UNAUTHORIZED || code == HTTP_ERR_INCORRECT_PASSWORD;
}

// The words for an HTTP_ERR_* number, the same whichever client gave it.
const char* HttpErrorText(int32_t code);

// The authentication scheme a device asked for in its last challenge.
enum HttpAuthScheme : int {
    HTTP_AUTH_UNKNOWN = 0,
    HTTP_AUTH_BASIC = 1,
    HTTP_AUTH_DIGEST = 2,
};

struct CURL_LIBRARY;

// The connection cache of one transfer object: requests made through the same
// session reuse an open connection to the device, and the scheme of the
// device's last challenge. Used by one request at a time.
class CHttpSession {
public:
    CHttpSession();
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    void* GetHandle() const { return m_pMulti; }
    // Null, with GetStartError, when the client library could not be loaded.
    const CURL_LIBRARY* GetLibrary() const { return m_pCurl; }
    const std::string& GetStartError() const { return m_strStartError; }

    HttpAuthScheme GetChallengeScheme() const { return m_nScheme.load(); }
    void SetChallengeScheme(HttpAuthScheme scheme) { m_nScheme = scheme; }

private:
    const CURL_LIBRARY* m_pCurl = nullptr;
    std::string m_strStartError;
    void* m_pMulti = nullptr;
    // Atomic: the session's requests run on successive worker threads.
    std::atomic<HttpAuthScheme> m_nScheme{HTTP_AUTH_UNKNOWN};
};

struct HTTP_REQUEST_PARAMS {
    std::string strUrl;
    std::string strUserAgent;
    std::string strUser; // empty: no credentials
    std::string strPassword;
    bool bPost = false;
    std::string strBody; // POST only, sent as is without a content type
    // POST with credentials to a device whose scheme the session does not
    // know yet: a GET of this address without credentials (and without
    // reading a body it may answer with) learns the scheme first, so that
    // the body goes only with credentials. Empty: no such request.
    std::string strSchemeProbeUrl;
};

// Receives the body of the final response with its status; returning false
// ends the request (the receiver knows why).
using HttpBodySink = std::function<bool(long status, const char* data, std::size_t size)>;

class CHttpRequest {
public:
    explicit CHttpRequest(CHttpSession& session);
    ~CHttpRequest();
    CHttpRequest(const CHttpRequest&) = delete;
    CHttpRequest& operator=(const CHttpRequest&) = delete;

    // Runs the request to its end. 0 when a response arrived (GetStatus),
    // else the error number with GetErrorText. A sink that refuses data ends
    // the request with HTTP_ERR_INTERNAL; the sink's owner reports its cause.
    int32_t Perform(const HTTP_REQUEST_PARAMS& params, const HttpBodySink& sink);

    long GetStatus() const { return m_nStatus; }
    const std::string& GetErrorText() const { return m_strError; }

    // From any thread: a running or later Perform ends as soon as possible
    // with HTTP_ERR_CANCELLED.
    void Close();
    bool IsClosed() const { return m_bClosed.load(); }

    // Public for the client's callbacks.
    void NoteActivity();
    void NoteConnected();
    void NoteBytesMoved(uint64_t bytes) { m_nBytesMoved += bytes; }
    // False ends the request (the authentication rounds are used up).
    bool OnHeaderLine(const char* line, std::size_t size);
    bool OnBody(const char* data, std::size_t size);

private:
    // One exchange, with credentials for scheme (unknown: as the device asks).
    int32_t PerformOnce(const HTTP_REQUEST_PARAMS& params, const HttpBodySink& sink,
                        HttpAuthScheme scheme);
    // The probe of HTTP_REQUEST_PARAMS::strSchemeProbeUrl: 0, or the network
    // error that makes the real request pointless.
    int32_t ProbeScheme(const HTTP_REQUEST_PARAMS& params);

    // Shared by both clients (HttpRequest.cpp).
    // A new Perform: the limits count afresh.
    void StartPerform();
    // An upload body beyond the cap is refused before anything is sent: 0,
    // or the failure.
    int32_t CheckUploadSize(const HTTP_REQUEST_PARAMS& params);
    // One more answer 401 in this Perform: false when it was the last one
    // the rounds allow, whose refusal is then the answer.
    bool CountRefusal();
    // The probe for the scheme ended with code: the upload would meet the same.
    static bool ProbeFailureEndsUpload(int32_t code);
    int32_t Fail(int32_t code, std::string text);
    // code in its usual words, with the client's detail in brackets when given.
    int32_t FailWith(int32_t code, const std::string& detail = "");
    int32_t FailNotStarted();
    int32_t FailClient();
    int32_t FailStalled(int64_t stallMs);
    int32_t FailBodyTooLarge();
    int32_t FailNotStored();

    CHttpSession& m_session;
    void* m_pEasy = nullptr;
    const HttpBodySink* m_pSink = nullptr;
    long m_nStatus = 0;
    long m_nHeaderStatus = 0;                        // status of the header block being read
    HttpAuthScheme m_nChallenge = HTTP_AUTH_UNKNOWN; // named by this request's 401s
    std::string m_strError;
    std::atomic<bool> m_bClosed{false};
    std::atomic<int64_t> m_nLastActivityMs{0};
    // Over one Perform, probe and retry included: the limits count them all.
    int m_nAuthRounds = 0;          // answers 401 seen
    bool m_bAuthRoundsUsed = false; // the last allowed 401 ended the request
    int64_t m_nConnectedMs = 0;     // when the first connection stood; 0 not yet
    uint64_t m_nBytesMoved = 0;     // body bytes both ways, for the pace rule
    uint64_t m_nBodyBytes = 0;      // response body bytes, for the body cap
    bool m_bBodyTooLarge = false;
};
