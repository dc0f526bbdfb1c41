// The HTTP layer on libcurl, loaded at the first request (CurlLibrary.h).
#include "config/HttpRequest.h"

#include "app/Timing.h"
#include "config/CurlLibrary.h"
#include "config/TransferLimits.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>

namespace {

// Runs one HTTP exchange with a device through libcurl and turns its outcome into a status or an
// error code. A session owns the loaded library and the multi handle, and remembers the
// authentication scheme last asked for; requests borrow all three. Perform may probe for the
// scheme, then drives the transfer in PerformOnce, whose loop also watches for cancelling, stalls
// and low speed. During that loop libcurl calls back on the same thread, and the callbacks update
// the request's clocks, counts and challenge, or stop the transfer by their return value.
// PerformOnce then reads those flags to say why it ended.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CURL* Easy(void* p) {
    return static_cast<CURL*>(p);
}
CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

// Returning fewer bytes than were offered makes libcurl end the transfer with CURLE_WRITE_ERROR.
// PerformOnce sorts out the real cause from the request's flags.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    return static_cast<CHttpRequest*>(user)->OnBody(data, n) ? n : 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<CHttpRequest*>(user);
    request->NoteActivity();
    return request->OnHeaderLine(data, size * count) ? size * count : 0;
}

// Only the text is lowered, so the prefix must be given in lower case. The text needs no
// terminating zero, and the cast keeps bytes above 127 from reaching tolower as negative numbers.
bool StartsWithNoCase(const char* text, std::size_t size, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (size < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

struct PROGRESS {
    CHttpRequest* pRequest;
    curl_off_t nDown = 0;
    curl_off_t nUp = 0;
    int nSocketErrno = 0; // why the last socket could not be made
};

// The client's sockets, made here so that a socket the system refuses tells
// why (the library's own error says only that it could not connect).
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t fd =
        socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    static_cast<PROGRESS*>(user)->nSocketErrno = fd == CURL_SOCKET_BAD ? errno : 0;
    return fd;
}

int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* p = static_cast<PROGRESS*>(user);
    if (down != p->nDown || up != p->nUp) {
        // The counts are those of the request being sent; a retry starts them again.
        const auto moved = [](curl_off_t now, curl_off_t before) {
            // Going from 1000 to 1500 adds 500; a drop from 1000 to 200 means a new count has
            // begun, so all 200 are new.
            return static_cast<uint64_t>(now >= before ? now - before : now);
        };
        p->pRequest->NoteBytesMoved(moved(down, p->nDown) + moved(up, p->nUp));
        p->nDown = down;
        p->nUp = up;
        p->pRequest->NoteActivity();
    }
    // A nonzero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, so a close also takes
    // effect inside a long multi_perform call.
    return p->pRequest->IsClosed() ? 1 : 0;
}

// The stall clock starts once the connection stands; connecting has its own limit.
int OnConnected(void* user, char*, char*, int, int) {
    static_cast<CHttpRequest*>(user)->NoteConnected();
    return CURL_PREREQFUNC_OK;
}

// A header line's number after its name ("content-length: 12"); -1 when none.
long long HeaderNumber(const char* line, std::size_t size, std::size_t nameSize) {
    // For "content-length: 12" the name takes 15 characters, the blank is skipped, and the digits
    // build 1, then 12.
    std::size_t i = nameSize;
    while (i < size && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i == size || !std::isdigit(static_cast<unsigned char>(line[i])))
        return -1;
    long long value = 0;
    // Beyond 2^50 further digits are read but no longer added, so a very long number cannot
    // overflow and still compares as far too large.
    for (; i < size && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
        value = value > (1LL << 50) ? value : value * 10 + (line[i] - '0');
    return value;
}

// CURLE_WRITE_ERROR is not listed because PerformOnce deals with it before calling this; here it
// would come out as an internal error.
int32_t MapCurlError(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HTTP_ERR_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return HTTP_ERR_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return HTTP_ERR_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
        return HTTP_ERR_CANCELLED;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return HTTP_ERR_INCORRECT_PASSWORD;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return HTTP_ERR_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP3:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HTTP_ERR_INVALID_RESPONSE;
    case CURLE_URL_MALFORMAT:
        return HTTP_ERR_INVALID_URL;
    default:
        return HTTP_ERR_INTERNAL;
    }
}

constexpr long HTTP_BUFFER_SIZE = 256 * 1024;

} // namespace

// A library that cannot be loaded does not throw: the session exists without a multi handle, and
// PerformOnce reports that on each attempt.
CHttpSession::CHttpSession() {
    m_pCurl = LoadCurlLibrary(m_strStartError);
    if (m_pCurl)
        m_pMulti = m_pCurl->multi_init();
}

CHttpSession::~CHttpSession() {
    if (m_pMulti)
        m_pCurl->multi_cleanup(Multi(m_pMulti));
}

CHttpRequest::CHttpRequest(CHttpSession& session) : m_session(session) {}

// The cleanup goes through the session's library, so the session must outlive its requests.
CHttpRequest::~CHttpRequest() {
    if (m_pEasy)
        m_session.GetLibrary()->easy_cleanup(Easy(m_pEasy));
}

// The flag is set before the wake-up, so the loop in PerformOnce finds it when multi_poll returns.
// Without the wake-up a cancel could wait out the rest of the poll interval.
void CHttpRequest::Close() {
    m_bClosed = true;
    if (m_session.GetHandle())
        m_session.GetLibrary()->multi_wakeup(Multi(m_session.GetHandle()));
}

void CHttpRequest::NoteActivity() {
    m_nLastActivityMs = NowMs();
}

// Only the first connection sets the start time. PerformOnce does not reset it, so after a probe
// or a second attempt the average speed still counts from there.
void CHttpRequest::NoteConnected() {
    NoteActivity();
    if (m_nConnectedMs == 0)
        m_nConnectedMs = NowMs();
}

// Sees the header lines of each answer in turn, interim ones and refusals included. The status
// line sets m_nHeaderStatus, which decides how the lines after it are read. False ends the
// transfer.
bool CHttpRequest::OnHeaderLine(const char* line, std::size_t size) {
    if (StartsWithNoCase(line, size, "http/")) {
        // A new header block: "HTTP/1.1 401 Unauthorized".
        const char* space = static_cast<const char*>(std::memchr(line, ' ', size));
        m_nHeaderStatus = space ? std::strtol(space + 1, nullptr, 10) : 0;
        // The last round allowed: its refusal is the answer, the client asks no more.
        return m_nHeaderStatus != HTTP_STATUS_UNAUTHORIZED || CountRefusal();
    }
    // Refuses an oversized answer before its body arrives. A missing or unreadable length gives -1
    // and passes; OnBody then counts the actual bytes. The limit is cast to a signed type, as -1
    // would otherwise compare as a huge number.
    if (StartsWithNoCase(line, size, "content-length:") &&
        HeaderNumber(line, size, std::strlen("content-length:")) >
            static_cast<long long>(CONFIG_BODY_MAX_BYTES)) {
        m_bBodyTooLarge = true;
        return false;
    }
    // A challenge counts only within a 401 block; in other answers the header is ignored.
    if (m_nHeaderStatus != HTTP_STATUS_UNAUTHORIZED ||
        !StartsWithNoCase(line, size, "www-authenticate:"))
        return true;
    std::size_t i = std::strlen("www-authenticate:");
    while (i < size && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // The stronger scheme wins when the device names both, as the client picks it.
    if (StartsWithNoCase(line + i, size - i, "digest"))
        m_nChallenge = HTTP_AUTH_DIGEST;
    else if (StartsWithNoCase(line + i, size - i, "basic") && m_nChallenge != HTTP_AUTH_DIGEST)
        m_nChallenge = HTTP_AUTH_BASIC;
    return true;
}

// Adds up the pieces and checks the total before the sink sees the new one, so the sink never gets
// the piece that crosses the limit. Without a sink the body is dropped and the transfer goes on.
bool CHttpRequest::OnBody(const char* data, std::size_t size) {
    NoteActivity();
    m_nBodyBytes += size;
    if (m_nBodyBytes > CONFIG_BODY_MAX_BYTES) {
        m_bBodyTooLarge = true;
        return false;
    }
    long status = 0;
    m_session.GetLibrary()->easy_getinfo(Easy(m_pEasy), CURLINFO_RESPONSE_CODE, &status);
    return !m_pSink || !*m_pSink || (*m_pSink)(status, data, size);
}

// Chooses the scheme to start with and allows at most one more full attempt. The sink gets the
// status with every piece, which tells a refusal's body from the wanted one.
int32_t CHttpRequest::Perform(const HTTP_REQUEST_PARAMS& params, const HttpBodySink& sink) {
    StartPerform();
    if (const int32_t rc = CheckUploadSize(params); rc != 0)
        return rc;
    HttpAuthScheme scheme =
        params.strUser.empty() ? HTTP_AUTH_UNKNOWN : m_session.GetChallengeScheme();
    // Only uploads with credentials are worth a probe, since guessing wrong there could cost
    // sending the body twice.
    if (params.bPost && !params.strUser.empty() && scheme == HTTP_AUTH_UNKNOWN &&
        !params.strSchemeProbeUrl.empty()) {
        if (const int32_t rc = ProbeScheme(params); rc != 0)
            return rc;
        scheme = m_session.GetChallengeScheme();
    }
    // With a known scheme libcurl may use only that one. If Basic was remembered and the device
    // now asks for Digest, the 401 comes back here and the second call uses Digest. With an
    // unknown scheme both are allowed and libcurl chooses by itself, so no second call is needed.
    const int32_t rc = PerformOnce(params, sink, scheme);
    // The device now asks for another scheme than last time: once more, in its own.
    if (rc == 0 && m_nStatus == HTTP_STATUS_UNAUTHORIZED && !m_bAuthRoundsUsed &&
        scheme != HTTP_AUTH_UNKNOWN && m_nChallenge != HTTP_AUTH_UNKNOWN &&
        m_nChallenge != scheme && !m_bClosed)
        return PerformOnce(params, sink, m_nChallenge);
    return rc;
}

// Sends a GET without credentials to provoke a challenge. The scheme is not returned: PerformOnce
// stores it in the session, even when the sink below stopped the transfer, and Perform reads it
// from there.
int32_t CHttpRequest::ProbeScheme(const HTTP_REQUEST_PARAMS& params) {
    HTTP_REQUEST_PARAMS probe;
    probe.strUrl = params.strSchemeProbeUrl;
    probe.strUserAgent = params.strUserAgent;
    // A device that answers without asking for credentials would send its
    // whole file: the request ends at its first byte.
    const HttpBodySink refusalOnly = [](long status, const char*, std::size_t) {
        return status == HTTP_STATUS_UNAUTHORIZED;
    };
    const int32_t rc = PerformOnce(probe, refusalOnly, HTTP_AUTH_UNKNOWN);
    // The upload's answer must start with a fresh count. A size flag left over from the probe
    // would make a later failure look like an oversized body.
    m_nBodyBytes = 0;
    m_bBodyTooLarge = false;
    return ProbeFailureEndsUpload(rc) ? rc : 0;
}

int32_t CHttpRequest::PerformOnce(const HTTP_REQUEST_PARAMS& params, const HttpBodySink& sink,
                                  HttpAuthScheme scheme) {
    m_nStatus = 0;
    m_strError.clear();
    CURLM* multi = Multi(m_session.GetHandle());
    if (!multi)
        return FailNotStarted();
    const CURL_LIBRARY& api = *m_session.GetLibrary();
    if (m_pEasy)
        api.easy_cleanup(Easy(m_pEasy));
    m_pEasy = api.easy_init();
    CURL* easy = Easy(m_pEasy);
    if (!easy)
        return FailNotStarted();
    m_pSink = &sink;

    char detail[CURL_ERROR_SIZE] = "";
    PROGRESS progress{this};
    curl_slist* headers = nullptr;
    api.easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    api.easy_setopt(easy, CURLOPT_URL, params.strUrl.c_str());
    api.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    api.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Straight to the device, whatever proxy the environment names.
    api.easy_setopt(easy, CURLOPT_PROXY, "");
    api.easy_setopt(easy, CURLOPT_NOPROXY, "*");
    api.easy_setopt(easy, CURLOPT_USERAGENT, params.strUserAgent.c_str());
    // The scheme of the device's last challenge: Basic credentials go with
    // the first request. Digest needs a challenge first: the client asks for
    // it with an empty body, then sends the body with the answer, holding it
    // back until the device has accepted the credentials (100 Continue), so
    // a wrong password costs no body either. A device not heard yet was
    // asked by ProbeScheme, or needs no credentials for its uploads.
    if (!params.strUser.empty()) {
        const long auth = scheme == HTTP_AUTH_BASIC    ? CURLAUTH_BASIC
                          : scheme == HTTP_AUTH_DIGEST ? CURLAUTH_DIGEST
                                                       : CURLAUTH_BASIC | CURLAUTH_DIGEST;
        api.easy_setopt(easy, CURLOPT_HTTPAUTH, auth);
        api.easy_setopt(easy, CURLOPT_USERNAME, params.strUser.c_str());
        api.easy_setopt(easy, CURLOPT_PASSWORD, params.strPassword.c_str());
    }
    m_nHeaderStatus = 0;
    m_nChallenge = HTTP_AUTH_UNKNOWN;
    api.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                    static_cast<long>(TimingMs(TIMING_HTTP_CONNECT_MS)));
    // Larger reads than the default 16 KiB: a 1 MiB file in a handful of calls.
    api.easy_setopt(easy, CURLOPT_BUFFERSIZE, HTTP_BUFFER_SIZE);
    api.easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnWrite);
    api.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    api.easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    api.easy_setopt(easy, CURLOPT_HEADERDATA, this);
    api.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easy_setopt(easy, CURLOPT_XFERINFODATA, &progress);
    api.easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    api.easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &progress);
    api.easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnConnected);
    api.easy_setopt(easy, CURLOPT_PREREQDATA, this);
    if (params.bPost) {
        // The file's text as the whole body, without a content type.
        headers = api.slist_append(headers, "Content-Type:");
        headers = api.slist_append(headers, !params.strUser.empty() && scheme != HTTP_AUTH_BASIC
                                                ? "Expect: 100-continue"
                                                : "Expect:");
        api.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        api.easy_setopt(easy, CURLOPT_POST, 1L);
        api.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(params.strBody.size()));
        api.easy_setopt(easy, CURLOPT_POSTFIELDS, params.strBody.data());
    }

    m_nLastActivityMs = 0;
    const int64_t stallMs = TimingMs(TIMING_HTTP_STALL_MS);
    enum { RUNNING, DONE, CANCELLED, STALLED, TOO_SLOW, BROKEN } state = RUNNING;
    if (api.multi_add_handle(multi, easy) != CURLM_OK)
        state = BROKEN;
    while (state == RUNNING) {
        if (m_bClosed) {
            state = CANCELLED;
            break;
        }
        int running = 0;
        if (api.multi_perform(multi, &running) != CURLM_OK) {
            state = BROKEN;
            break;
        }
        if (!running) {
            state = DONE;
            break;
        }
        int waitMs = TimingMs(TIMING_HTTP_POLL_MS);
        if (const int64_t last = m_nLastActivityMs.load(); last != 0) {
            const int64_t left = last + stallMs - NowMs();
            if (left <= 0) {
                state = STALLED;
                break;
            }
            if (left < waitMs)
                waitMs = static_cast<int>(left);
        }
        if (m_nConnectedMs != 0 && IsTransferTooSlow(NowMs() - m_nConnectedMs, m_nBytesMoved)) {
            state = TOO_SLOW;
            break;
        }
        api.multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }

    CURLcode rc = CURLE_OK;
    if (state == DONE) {
        int left = 0;
        while (CURLMsg* msg = api.multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                rc = msg->data.result;
    }
    api.multi_remove_handle(multi, easy);
    api.slist_free_all(headers);
    m_pSink = nullptr;
    // Remembered for the session's next request, also when this one failed.
    if (m_nChallenge != HTTP_AUTH_UNKNOWN)
        m_session.SetChallengeScheme(m_nChallenge);

    switch (state) {
    case CANCELLED:
        return FailWith(HTTP_ERR_CANCELLED);
    case STALLED:
        return FailStalled(stallMs);
    case TOO_SLOW:
        return Fail(HTTP_ERR_TIMEOUT,
                    "The device answers too slowly: " + std::to_string(m_nBytesMoved) +
                        " bytes in " + std::to_string((NowMs() - m_nConnectedMs) / 1000) +
                        " s, below the " + std::to_string(HTTP_MIN_AVERAGE_BYTES_PER_S / 1024) +
                        " KiB/s a transfer must keep");
    case BROKEN:
        return FailClient();
    default:
        break;
    }
    if (rc == CURLE_OK) {
        api.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &m_nStatus);
        return 0;
    }
    if (m_bAuthRoundsUsed) {
        m_nStatus = HTTP_STATUS_UNAUTHORIZED;
        return 0;
    }
    if (m_bBodyTooLarge)
        return FailBodyTooLarge();
    if (m_bClosed)
        return FailWith(HTTP_ERR_CANCELLED);
    if (rc == CURLE_WRITE_ERROR)
        return FailNotStored();
    const std::string why = detail[0] ? detail : api.easy_strerror(rc);
    // No descriptor left for the socket is not the device's silence.
    if (progress.nSocketErrno == EMFILE || progress.nSocketErrno == ENFILE)
        return Fail(HTTP_ERR_OUT_OF_HANDLES,
                    std::string(HttpErrorText(HTTP_ERR_OUT_OF_HANDLES)) + " (" + why + ")");
    // In words of its own: the name that failed was not the device's.
    if (rc == CURLE_COULDNT_RESOLVE_PROXY)
        return Fail(HTTP_ERR_NAME_NOT_RESOLVED,
                    "The proxy's name could not be resolved (" + why + ")");
    return FailWith(MapCurlError(rc), why);
}
