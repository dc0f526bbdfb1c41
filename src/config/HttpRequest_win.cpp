// The HTTP layer on WinINet. Devices are reached directly (never through the
// system's proxy); the authentication is ours (config/HttpDigest.h), since
// WinINet's own Digest cannot be relied on, so Basic and Digest behave alike
// everywhere. Each exchange runs on a worker thread of its own while Perform
// waits with the clock: closing a handle does not abort a blocked WinINet
// call everywhere, so a cancel or a stall ends Perform at once and the
// abandoned worker ends within WinINet's own time-outs. The body reaches the
// sink on Perform's thread, never after Perform has returned.
//
// The worker is a Windows thread, with Windows' own lock and condition, not
// std::thread: MinGW's threads library recycles a detached thread's record
// while that thread is still ending, so a thread started just then may
// never run its function (the transfer waited out its 20 s) or crash the
// process.
#include "config/HttpRequest.h"

#include "app/Timing.h"
#include "config/HttpDigest.h"
#include "config/TransferLimits.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <process.h>
#include <vector>

namespace {

// The body of a refusal is kept for the caller, up to this much.
constexpr std::size_t REFUSAL_BODY_MAX = 64 * 1024;
constexpr DWORD READ_PIECE = 64 * 1024;
// Body bytes the worker may read ahead of the sink.
constexpr std::size_t QUEUE_MAX_BYTES = 1024 * 1024;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct WIN_SESSION {
    HINTERNET hInternet = nullptr;
};

// One request and its answer, shared by Perform and the worker that runs it.
// The worker hands the body over in pieces; Perform gives them to the sink
// on its own thread, as the caller expects.
struct EXCHANGE {
    // In: set before the worker starts.
    HINTERNET hInternet = nullptr;
    std::string strHost;
    INTERNET_PORT nPort = INTERNET_DEFAULT_HTTP_PORT;
    std::string strTarget; // path and query
    std::string strMethod;
    std::string strHeaders;
    std::string strBody;
    bool bSendBody = false;
    bool bStatusOnly = false; // the answer's body is not wanted

    SRWLOCK lock = SRWLOCK_INIT;
    // The worker waits on it for the pieces to be taken.
    CONDITION_VARIABLE roomCv = CONDITION_VARIABLE_INIT;
    std::deque<std::string> pieces; // under lock
    std::size_t nQueuedBytes = 0;   // under lock
    bool bAbandoned = false;        // under lock: Perform has gone or takes no more
    HANDLE hDone = nullptr;         // set when the worker has finished
    HANDLE hData = nullptr;         // set when a piece is queued
    std::atomic<int64_t> nLastActivityMs{0};
    std::atomic<int64_t> nConnectedMs{0};
    std::atomic<uint64_t> nBytes{0};

    // Out: read by Perform once hDone is set.
    DWORD nError = 0;
    DWORD nStatus = 0;
    std::vector<std::string> challenges;
    std::string strRefusalBody;
    bool bBodyTooLarge = false;

    ~EXCHANGE() {
        if (hDone)
            CloseHandle(hDone);
        if (hData)
            CloseHandle(hData);
    }
    void NoteActivity() { nLastActivityMs = NowMs(); }

    // Worker: false when Perform takes no more.
    bool Queue(const char* data, std::size_t size) {
        AcquireSRWLockExclusive(&lock);
        while (!bAbandoned && nQueuedBytes >= QUEUE_MAX_BYTES)
            SleepConditionVariableSRW(&roomCv, &lock, INFINITE, 0);
        const bool taken = !bAbandoned;
        if (taken) {
            pieces.emplace_back(data, size);
            nQueuedBytes += size;
            SetEvent(hData);
        }
        ReleaseSRWLockExclusive(&lock);
        return taken;
    }
    // Perform: the pieces queued so far.
    std::deque<std::string> Take() {
        std::deque<std::string> taken;
        AcquireSRWLockExclusive(&lock);
        taken.swap(pieces);
        nQueuedBytes = 0;
        ReleaseSRWLockExclusive(&lock);
        WakeAllConditionVariable(&roomCv);
        return taken;
    }
    void Abandon() {
        std::deque<std::string> dropped;
        AcquireSRWLockExclusive(&lock);
        bAbandoned = true;
        dropped.swap(pieces);
        ReleaseSRWLockExclusive(&lock);
        WakeAllConditionVariable(&roomCv);
    }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
    auto* x = reinterpret_cast<EXCHANGE*>(context);
    if (!x)
        return;
    switch (status) {
    case INTERNET_STATUS_CONNECTED_TO_SERVER:
    // A request sent went over a connection that stands: one WinINet kept
    // from an earlier exchange with the device reports no connect.
    case INTERNET_STATUS_REQUEST_SENT:
        if (x->nConnectedMs == 0)
            x->nConnectedMs = NowMs();
        x->NoteActivity();
        break;
    case INTERNET_STATUS_RESPONSE_RECEIVED:
        x->NoteActivity();
        break;
    default:
        break;
    }
}

bool QueryNumber(HINTERNET request, DWORD info, DWORD& value) {
    DWORD size = sizeof value;
    return HttpQueryInfoA(request, info | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

std::vector<std::string> QueryAll(HINTERNET request, DWORD info) {
    std::vector<std::string> values;
    for (DWORD index = 0; values.size() < 16;) {
        char buf[2048];
        DWORD size = sizeof buf - 1;
        const DWORD before = index;
        if (!HttpQueryInfoA(request, info, buf, &size, &index))
            break;
        values.emplace_back(buf, size);
        if (index == before)
            break;
    }
    return values;
}

// Runs on the worker: the whole exchange, then hDone.
void RunExchange(std::shared_ptr<EXCHANGE> x) {
    HINTERNET connect =
        InternetConnectA(x->hInternet, x->strHost.c_str(), x->nPort, nullptr, nullptr,
                         INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(x.get()));
    HINTERNET request = nullptr;
    // No cache, no cookies, no dialogs, and no authentication by the library.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH |
                        INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (connect)
        request = HttpOpenRequestA(connect, x->strMethod.c_str(), x->strTarget.c_str(), "HTTP/1.1",
                                   nullptr, nullptr, flags, reinterpret_cast<DWORD_PTR>(x.get()));
    if (!request) {
        x->nError = GetLastError();
    } else {
        InternetSetStatusCallbackA(request, OnStatus);
        // WinINet's own limits, set on the request (the only handle they
        // work on): they end an abandoned worker; Perform's clock comes first.
        DWORD connectMs = DWORD(TimingMs(TIMING_HTTP_CONNECT_MS));
        DWORD ioMs = DWORD(TimingMs(TIMING_HTTP_STALL_MS)) + 5000;
        InternetSetOptionA(request, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
        InternetSetOptionA(request, INTERNET_OPTION_SEND_TIMEOUT, &ioMs, sizeof ioMs);
        InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ioMs, sizeof ioMs);
        x->NoteActivity();
        const BOOL sent =
            HttpSendRequestA(request, x->strHeaders.c_str(), DWORD(x->strHeaders.size()),
                             x->bSendBody ? x->strBody.data() : nullptr,
                             x->bSendBody ? DWORD(x->strBody.size()) : 0);
        if (!sent) {
            x->nError = GetLastError();
        } else {
            x->NoteActivity();
            if (x->nConnectedMs == 0)
                x->nConnectedMs = NowMs();
            x->nBytes += x->bSendBody ? x->strBody.size() : 0;
            QueryNumber(request, HTTP_QUERY_STATUS_CODE, x->nStatus);
            const bool refusal = x->nStatus == HTTP_STATUS_UNAUTHORIZED;
            if (refusal)
                x->challenges = QueryAll(request, HTTP_QUERY_WWW_AUTHENTICATE);
            DWORD length = 0;
            if (QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, length) &&
                length > CONFIG_BODY_MAX_BYTES)
                x->bBodyTooLarge = true;
            std::vector<char> piece(READ_PIECE);
            std::size_t total = 0;
            while (!x->bBodyTooLarge && !(x->bStatusOnly && !refusal)) {
                DWORD got = 0;
                if (!InternetReadFile(request, piece.data(), READ_PIECE, &got)) {
                    x->nError = GetLastError();
                    break;
                }
                if (got == 0)
                    break;
                x->NoteActivity();
                x->nBytes += got;
                total += got;
                if (total > CONFIG_BODY_MAX_BYTES) {
                    x->bBodyTooLarge = true;
                    break;
                }
                if (refusal) {
                    // Perform decides whether this answer is the last one.
                    if (x->strRefusalBody.size() < REFUSAL_BODY_MAX)
                        x->strRefusalBody.append(
                            piece.data(), std::min<std::size_t>(got, REFUSAL_BODY_MAX -
                                                                         x->strRefusalBody.size()));
                    continue;
                }
                if (!x->Queue(piece.data(), got))
                    break;
            }
        }
        InternetSetStatusCallbackA(request, nullptr);
        InternetCloseHandle(request);
    }
    if (connect)
        InternetCloseHandle(connect);
    SetEvent(x->hDone);
}

unsigned __stdcall ExchangeThread(void* arg) {
    std::unique_ptr<std::shared_ptr<EXCHANGE>> x(static_cast<std::shared_ptr<EXCHANGE>*>(arg));
    RunExchange(std::move(*x));
    return 0;
}

// The worker runs on its own; false when it could not be started.
bool StartExchange(const std::shared_ptr<EXCHANGE>& x) {
    auto* arg = new std::shared_ptr<EXCHANGE>(x);
    const uintptr_t thread = _beginthreadex(nullptr, 0, ExchangeThread, arg, 0, nullptr);
    if (thread == 0) {
        delete arg;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

int32_t MapInternetError(DWORD error) {
    switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return HTTP_ERR_NAME_NOT_RESOLVED;
    case ERROR_INTERNET_CANNOT_CONNECT:
        return HTTP_ERR_CANNOT_CONNECT;
    case ERROR_INTERNET_TIMEOUT:
        return HTTP_ERR_TIMEOUT;
    case ERROR_INTERNET_OPERATION_CANCELLED:
        return HTTP_ERR_CANCELLED;
    case ERROR_INTERNET_INCORRECT_PASSWORD:
        return HTTP_ERR_INCORRECT_PASSWORD;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
        return HTTP_ERR_CONNECTION_ABORTED;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
    case ERROR_HTTP_INVALID_HEADER:
        return HTTP_ERR_INVALID_RESPONSE;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
        return HTTP_ERR_INVALID_URL;
    default:
        return HTTP_ERR_INTERNAL;
    }
}

// "http://host[:port]/target" into its parts; false when it is not such an address.
bool SplitUrl(const std::string& url, std::string& host, INTERNET_PORT& port, std::string& target) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::size_t hostStart = scheme.size();
    std::size_t slash = url.find('/', hostStart);
    if (slash == std::string::npos)
        slash = url.size();
    std::string authority = url.substr(hostStart, slash - hostStart);
    target = slash < url.size() ? url.substr(slash) : "/";
    port = INTERNET_DEFAULT_HTTP_PORT;
    if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        const std::string digits = authority.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long value = std::strtol(digits.c_str(), nullptr, 10);
        if (value <= 0 || value > 65535)
            return false;
        port = INTERNET_PORT(value);
        authority.resize(colon);
    }
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    host = authority;
    return true;
}

} // namespace

CHttpSession::CHttpSession() {
    auto* session = new WIN_SESSION;
    // Straight to the device, whatever proxy the system or the environment names.
    session->hInternet = InternetOpenA("", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session->hInternet)
        m_strStartError = "WinINet error " + std::to_string(GetLastError());
    m_pMulti = session;
}

CHttpSession::~CHttpSession() {
    auto* session = static_cast<WIN_SESSION*>(m_pMulti);
    if (session->hInternet)
        InternetCloseHandle(session->hInternet);
    delete session;
}

CHttpRequest::CHttpRequest(CHttpSession& session) : m_session(session) {}

CHttpRequest::~CHttpRequest() = default;

void CHttpRequest::Close() {
    m_bClosed = true;
}

int32_t CHttpRequest::Perform(const HTTP_REQUEST_PARAMS& params, const HttpBodySink& sink) {
    StartPerform();
    auto* session = static_cast<WIN_SESSION*>(m_session.GetHandle());
    if (!session || !session->hInternet)
        return FailNotStarted();
    std::string host, target;
    INTERNET_PORT port = 0;
    if (!SplitUrl(params.strUrl, host, port, target))
        return FailWith(HTTP_ERR_INVALID_URL);
    if (const int32_t rc = CheckUploadSize(params); rc != 0)
        return rc;

    const bool credentials = !params.strUser.empty();
    HttpAuthScheme scheme = credentials ? m_session.GetChallengeScheme() : HTTP_AUTH_UNKNOWN;
    HTTP_CHALLENGE challenge; // the device's last, for Digest
    challenge.nScheme = HTTP_AUTH_UNKNOWN;
    bool haveChallenge = false;
    unsigned nonceCount = 0;
    // A device that asked for no credentials when the body was held back
    // gets the body next, as it would have without credentials given.
    bool bodyOwed = false;
    // An upload to a device whose scheme is unknown learns it first from a
    // GET of the probe address, without a body either way.
    bool probing = params.bPost && credentials && scheme == HTTP_AUTH_UNKNOWN &&
                   !params.strSchemeProbeUrl.empty();
    std::string probeHost, probeTarget;
    INTERNET_PORT probePort = 0;
    if (probing && !SplitUrl(params.strSchemeProbeUrl, probeHost, probePort, probeTarget))
        probing = false;
    const int64_t stallMs = TimingMs(TIMING_HTTP_STALL_MS);
    const int64_t connectMs = TimingMs(TIMING_HTTP_CONNECT_MS);
    const int64_t pollMs = TimingMs(TIMING_HTTP_POLL_MS);
    uint64_t bytesBefore = 0; // of the exchanges already done
    int64_t connectedMs = 0;  // when the first connection stood

    for (;;) {
        auto x = std::make_shared<EXCHANGE>();
        x->hInternet = session->hInternet;
        x->strHost = probing ? probeHost : host;
        x->nPort = probing ? probePort : port;
        x->strTarget = probing ? probeTarget : target;
        x->strMethod = params.bPost && !probing ? "POST" : "GET";
        x->strHeaders = "User-Agent: " + params.strUserAgent + "\r\n";
        // Credentials for the scheme the device asked for; a Digest answer
        // needs its challenge. Without them an upload goes without its body.
        bool withCredentials = false;
        if (credentials && !probing && scheme == HTTP_AUTH_BASIC) {
            x->strHeaders +=
                "Authorization: " + MakeBasicAuthorization(params.strUser, params.strPassword) +
                "\r\n";
            withCredentials = true;
        } else if (credentials && !probing && scheme == HTTP_AUTH_DIGEST && haveChallenge) {
            const std::string answer =
                MakeDigestAuthorization(challenge, params.strUser, params.strPassword, x->strMethod,
                                        target, "", ++nonceCount);
            if (answer.empty())
                return Fail(HTTP_ERR_INTERNAL, "The Digest answer could not be computed");
            x->strHeaders += "Authorization: " + answer + "\r\n";
            withCredentials = true;
        }
        x->bSendBody = params.bPost && !probing && (withCredentials || !credentials || bodyOwed);
        x->bStatusOnly = probing || (params.bPost && !x->bSendBody);
        if (x->bSendBody)
            x->strBody = params.strBody;
        x->hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        x->hData = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!x->hDone || !x->hData)
            return FailClient();
        if (!StartExchange(x))
            return FailClient();

        enum {
            RUNNING,
            DONE,
            CANCELLED,
            STALLED,
            TOO_SLOW,
            NO_CONNECTION,
            REFUSED
        } state = RUNNING;
        const int64_t exchangeStart = NowMs();
        // The pieces so far to the sink; false when it takes no more.
        const auto deliver = [&x, &sink] {
            for (const std::string& piece : x->Take())
                if (sink && !sink(long(x->nStatus), piece.data(), piece.size()))
                    return false;
            return true;
        };
        while (state == RUNNING) {
            const HANDLE events[2] = {x->hDone, x->hData};
            const DWORD rc =
                WaitForMultipleObjects(2, events, FALSE, DWORD(pollMs < 50 ? pollMs : 50));
            if (!deliver()) {
                state = REFUSED;
                break;
            }
            if (rc == WAIT_OBJECT_0) {
                state = deliver() ? DONE : REFUSED;
                break;
            }
            if (m_bClosed) {
                state = CANCELLED;
                break;
            }
            const int64_t now = NowMs();
            if (connectedMs == 0 && x->nConnectedMs != 0)
                connectedMs = x->nConnectedMs;
            if (x->nConnectedMs == 0) {
                if (now - exchangeStart >= connectMs)
                    state = NO_CONNECTION;
                continue;
            }
            if (now - x->nLastActivityMs >= stallMs)
                state = STALLED;
            else if (const int64_t elapsed = now - connectedMs;
                     IsTransferTooSlow(elapsed, bytesBefore + x->nBytes))
                state = TOO_SLOW;
        }
        if (state != DONE)
            x->Abandon(); // the worker reads no more and ends
        switch (state) {
        case REFUSED:
            return FailNotStored();
        case CANCELLED:
            return FailWith(HTTP_ERR_CANCELLED);
        case NO_CONNECTION:
            return FailWith(HTTP_ERR_TIMEOUT);
        case STALLED:
            return FailStalled(stallMs);
        case TOO_SLOW:
            return Fail(HTTP_ERR_TIMEOUT, "The device answers too slowly");
        default:
            break;
        }
        bytesBefore += x->nBytes;
        if (x->bBodyTooLarge)
            return FailBodyTooLarge();
        if (m_bClosed)
            return FailWith(HTTP_ERR_CANCELLED);
        const auto why = [&x] { return "WinINet error " + std::to_string(x->nError); };
        if (probing) {
            probing = false;
            if (x->nError != 0) {
                if (const int32_t code = MapInternetError(x->nError); ProbeFailureEndsUpload(code))
                    return FailWith(code, why());
                bodyOwed = true;
                continue;
            }
            if (x->nStatus != HTTP_STATUS_UNAUTHORIZED) {
                bodyOwed = true; // the device asks no credentials there
                continue;
            }
        }
        if (x->nError != 0)
            return FailWith(MapInternetError(x->nError), why());
        if (x->nStatus != HTTP_STATUS_UNAUTHORIZED) {
            if (params.bPost && !x->bSendBody && !bodyOwed) {
                bodyOwed = true;
                continue;
            }
            m_nStatus = long(x->nStatus);
            return 0;
        }
        // A refusal: ask again in the device's scheme, within the rounds.
        const HTTP_CHALLENGE asked = ParseHttpChallenges(x->challenges);
        if (asked.nScheme != HTTP_AUTH_UNKNOWN)
            m_session.SetChallengeScheme(asked.nScheme);
        const bool again = credentials && CountRefusal() && asked.nScheme != HTTP_AUTH_UNKNOWN &&
                           (!withCredentials || asked.nScheme != scheme ||
                            (asked.nScheme == HTTP_AUTH_DIGEST && asked.bStale));
        if (!again) {
            m_nStatus = HTTP_STATUS_UNAUTHORIZED;
            if (!x->strRefusalBody.empty() && sink &&
                !sink(m_nStatus, x->strRefusalBody.data(), x->strRefusalBody.size()))
                return FailNotStored();
            return 0;
        }
        scheme = asked.nScheme;
        challenge = asked;
        haveChallenge = true;
        nonceCount = 0;
    }
}
