/*
 * Serves the configuration file of each simulated device over HTTP, with one listening socket per
 * device address and one Connection per client, all driven by callbacks from a single event loop.
 * OnEvent collects bytes, Process cuts a complete request out of them, Dispatch decides the
 * answer, and Respond and Flush send it, with delays, pauses, cuts and drops where the device's
 * faults ask for them. An accepted upload takes the device offline and brings it back with the
 * values of its new file. Connections are found by descriptor and devices by address in memory, so
 * the device vector must not be resized or reordered while this object is in use. Respond, Flush,
 * Drop and Process may destroy the Connection they are given, so callers must not touch it
 * afterwards.
 */
#include "HttpSide.h"

#include "Md5.h"

#include "app/Settings.h"
#include "config/ConfigText.h"

#include "DeviceFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The same for all devices, so they are told apart by IP address alone and two of them cannot
// listen on one address.
constexpr uint16_t HTTP_PORT = 80;
// Limits how much is buffered for a client that never finishes its header.
constexpr std::size_t MAX_HEADER_BYTES = 64 * 1024;
constexpr std::size_t MAX_BODY_BYTES = 16 * 1024 * 1024;
// Sent in the challenge and hashed into the Digest answer, so both sides must use exactly this
// text.
constexpr const char* REALM = "Sarvik IP Buffer";
// The simulator spells the device's keys itself, on purpose: it is the tests'
// reference for what a device reads, independent of the wizard's own names.
constexpr const char* KEY_IP = "|net|ether|eth0|ip";
constexpr const char* KEY_NETMASK = "|net|ether|eth0|netmask";
constexpr const char* KEY_PASSWORD = "|mngt|password";

// The Pellion family serves /cgi-bin/, every other model /CGI/.
bool UsesCgiBin(uint16_t model) {
    return model == 49 || model == 51 || model == 52 || model == 53;
}

// The query is part of the path here, and requests are compared with the whole string: a different
// file name or an added parameter gives 404.
const char* DownloadPath(uint16_t model) {
    return UsesCgiBin(model) ? "/cgi-bin/returnfile.cgi?file=ConfigFile.txt"
                             : "/CGI/mReturnFileCGI?file=ConfigFile.txt";
}

const char* UploadPath(uint16_t model) {
    return UsesCgiBin(model) ? "/cgi-bin/uploadfile.cgi?file=ConfigFile.txt"
                             : "/CGI/mUploadCGI?file=ConfigFile.txt";
}

const char* Reason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string Lower(std::string s) {
    for (auto& ch : s)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Stops at the first '=' and returns an empty string on a foreign character, which can never equal
// the "root:..." it is compared with. Six bits are added per character and a byte is taken once
// eight are there: "cm9v" gives 28, 38, 61, 47 and so "roo". Older bits shifted out of the top of
// buffer have already been used.
std::string Base64Decode(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            return {};
        buffer = buffer << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// key=value and key="value" pairs of a Digest header, keys in lower case.
std::map<std::string, std::string> DigestParams(const std::string& text) {
    std::map<std::string, std::string> params;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
        const auto eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = Lower(Trim(text.substr(i, eq - i)));
        i = eq + 1;
        std::string value;
        // A quoted value may contain commas, so it is read up to its closing quote, and a
        // backslash takes the next character literally. An unquoted one ends at the comma.
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i++];
            }
            // Steps over the closing quote. If the quote is missing, i ends up one past the size,
            // which the loop conditions accept as the end.
            ++i;
        } else {
            const auto end = text.find(',', i);
            value = Trim(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? text.size() : end;
        }
        params[key] = value;
    }
    return params;
}

// The path of a request target; a request through a proxy names the whole URL.
std::string Path(const std::string& target) {
    if (target.rfind("http://", 0) != 0)
        return target;
    const auto slash = target.find('/', 7);
    return slash == std::string::npos ? "/" : target.substr(slash);
}

bool IsServedPath(const SimDevice& device, const std::string& method, const std::string& target) {
    return (method == "GET" && Path(target) == DownloadPath(device.model)) ||
           (method == "POST" && Path(target) == UploadPath(device.model));
}

// A remaining count of 0 switches the faults off. A negative count means no limit, since
// TakeFaults lowers only positive ones.
bool FaultScope(const SimHttpFaults& f, const std::string& method) {
    return f.remaining != 0 &&
           (f.scope == SimHttpScope::Both || (f.scope == SimHttpScope::Get && method == "GET") ||
            (f.scope == SimHttpScope::Post && method == "POST"));
}

// Whether the faults apply to this request, counting it against their limit.
bool TakeFaults(SimHttpFaults& f, const std::string& method) {
    if (!FaultScope(f, method))
        return false;
    if (f.remaining > 0)
        --f.remaining;
    return true;
}

// What the log tells of a request besides its line: the client's name and the
// type it gave its body.
std::string RequestNotes(const std::map<std::string, std::string>& headers) {
    std::string notes;
    for (const char* name : {"user-agent", "content-type"})
        if (const auto it = headers.find(name); it != headers.end())
            notes += std::string(" ") + name + "=\"" + it->second + "\"";
    return notes;
}

std::string Endpoint(const sockaddr_in& sa) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(sa.sin_port));
}

} // namespace

// The state of one client from accept to close, kept across the requests of a persistent
// connection. in holds bytes not yet consumed, possibly including the next request. sent, cutAt
// and pauseAt are offsets into out, so they count the response header as well as the body, and
// npos means that no such point is set.
struct CHttpSide::Connection {
    int fd = -1;
    SimDevice* device = nullptr;
    std::string peer;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    std::size_t cutAt = std::string::npos;   // close once this much of out is sent
    std::size_t pauseAt = std::string::npos; // stop for a while once this much is sent
    int pauseMs = 0;
    bool writing = false; // a response is on its way (or delayed)
    bool closeAfter = false;
    bool restartAfter = false;
    bool continueSent = false;
    bool authorizedEarly = false;     // its credentials were checked on Expect: 100-continue
    bool faulty = false;              // the device's HTTP faults apply to the current request
    bool faultsTaken = false;         // faulty was decided at the go-ahead
    CSimLoop::TimerId writeTimer = 0; // the answer is delayed or its body paused
    std::string logLine;
    std::string requestNotes; // the request's user agent and content type, for the log
    // Body bytes of the request that had arrived when it was answered; none
    // for a request without a body.
    std::optional<std::size_t> bodyReceived;
};

CHttpSide::CHttpSide(CSimLoop& loop, std::vector<SimDevice>& devices, bool quiet,
                     int defaultRestartMs)
    : m_loop(loop), m_devices(devices), m_bQuiet(quiet), m_nDefaultRestartMs(defaultRestartMs) {
    // One nonce serves for the whole life of this object. Since it never changes, repeated Digest
    // answers are recognised by the counts in m_counts instead. Four values of eight hex digits
    // fill 32 characters and the terminating zero.
    std::random_device random;
    char nonce[33];
    std::snprintf(nonce, sizeof nonce, "%08x%08x%08x%08x", random(), random(), random(), random());
    m_strNonce = nonce;
}

CHttpSide::~CHttpSide() {
    // Close erases the entry, so the loop takes the first one each time instead of stepping an
    // iterator through a changing map.
    while (!m_connections.empty())
        Close(m_connections.begin()->first);
    for (auto& [device, fd] : m_listeners) {
        m_loop.Unwatch(fd);
        close(fd);
    }
}

void CHttpSide::Start() {
    for (auto& device : m_devices)
        if (device.online)
            Listen(device);
}

// To be called after ip and mask of the device have changed. Writing them into the file matters
// because Restart reads the address back from there and would otherwise return to the old one. The
// old listener must go first, since Listen does nothing for a device that has one. Open
// connections are left alone.
void CHttpSide::OnAddressChanged(SimDevice& device) {
    // The device's own file follows its address.
    SetConfigValue(device.config, KEY_IP, SimFormatIp(device.ip));
    SetConfigValue(device.config, KEY_NETMASK, SimFormatIp(device.mask));
    StopListening(device);
    if (device.online)
        Listen(device);
}

// Does nothing for a device without an address or with a listener already. A failure is not fatal:
// the device merely serves no HTTP, which is normal for an address that this host does not own.
void CHttpSide::Listen(SimDevice& device) {
    if (device.ip == 0 || m_listeners.count(&device))
        return;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int on = 1;
    // Lets a device listen again at once after a restart, although connections it closed itself
    // may still be in TIME_WAIT on that address.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(HTTP_PORT);
    sa.sin_addr.s_addr = device.ip;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 64) != 0) {
        // Printed before close(fd), which could overwrite errno.
        if (!m_bQuiet)
            std::fprintf(stderr, "-- %s serves no HTTP on %s: %s\n", device.name.c_str(),
                         SimFormatIp(device.ip).c_str(), std::strerror(errno));
        close(fd);
        return;
    }
    m_listeners[&device] = fd;
    m_loop.Watch(fd, POLLIN, [this, &device, fd](short) { OnAccept(device, fd); });
}

// Safe to repeat: a device without a listener is left as it is. The descriptor leaves the loop
// before it is closed, because the system may give its number to the next socket.
void CHttpSide::StopListening(SimDevice& device) {
    const auto it = m_listeners.find(&device);
    if (it == m_listeners.end())
        return;
    m_loop.Unwatch(it->second);
    close(it->second);
    m_listeners.erase(it);
}

void CHttpSide::CloseConnections(SimDevice& device) {
    // The descriptors are collected first because Close erases from the map being walked.
    std::vector<int> fds;
    for (const auto& [fd, c] : m_connections)
        if (c->device == &device)
            fds.push_back(fd);
    for (int fd : fds)
        Close(fd);
}

void CHttpSide::OnAccept(SimDevice& device, int listener) {
    // Takes all waiting clients in one go. The listener is non-blocking, so accept4 fails instead
    // of waiting when the queue is empty, and that ends the loop.
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->device = &device;
        c->peer = Endpoint(peer);
        m_connections[fd] = std::move(c);
        // The callback keeps the descriptor rather than a reference, and OnEvent looks it up, so
        // it cannot reach a Connection that was destroyed.
        m_loop.Watch(fd, POLLIN, [this, fd](short revents) { OnEvent(fd, revents); });
    }
}

// Frees the Connection, so references to it are dead afterwards. Cancelling the timer matters:
// left running, it could fire for a new client that was given the same descriptor. An unknown
// descriptor is ignored.
void CHttpSide::Close(int fd) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    if (it->second->writeTimer)
        m_loop.CancelTimer(it->second->writeTimer);
    m_loop.Unwatch(fd);
    close(fd);
    m_connections.erase(it);
}

void CHttpSide::OnEvent(int fd, short revents) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    Connection& c = *it->second;
    if (revents & POLLOUT) {
        Flush(c);
        return;
    }
    // poll reports POLLHUP and POLLERR even when no events are asked for, so a client that goes
    // away during a delay is noticed here. recv then returns the error or the end of the stream,
    // and the connection is closed.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[16384];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            Close(fd);
            return;
        }
        c.in.append(buffer, std::size_t(n));
        // While an answer is on its way, new bytes only wait in the buffer. Flush picks them up
        // once the answer is out, which keeps answers in the order of the requests.
        if (!c.writing)
            Process(c);
    }
}

// Starts again from the first buffered byte at each arrival and consumes nothing until header and
// body are complete, so a request may come in pieces of any size. Errors found here close the
// connection, because without a sound header the start of the next request is unknown.
void CHttpSide::Process(Connection& c) {
    const auto headerEnd = c.in.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        if (c.in.size() > MAX_HEADER_BYTES)
            Respond(c, 431, "Request header too large\r\n", true);
        return;
    }
    std::istringstream lines(c.in.substr(0, headerEnd));
    std::string requestLine;
    std::getline(lines, requestLine);
    if (!requestLine.empty() && requestLine.back() == '\r')
        requestLine.pop_back();
    std::istringstream words(requestLine);
    std::string method, target, version;
    words >> method >> target >> version;
    if (method.empty() || target.empty() || version.rfind("HTTP/", 0) != 0) {
        Respond(c, 400, "Bad request line\r\n", true);
        return;
    }
    std::map<std::string, std::string> headers;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find(':');
        // Names are stored in lower case, so the lookups below ignore the client's spelling. A
        // repeated header keeps its last value, and lines without a colon are skipped.
        if (colon != std::string::npos)
            headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    // The body is measured by Content-Length alone, so a chunked one could not be told from the
    // request after it.
    if (headers.count("transfer-encoding")) {
        Respond(c, 411, "A Content-Length is required\r\n", true);
        return;
    }
    std::size_t length = 0;
    if (const auto it = headers.find("content-length"); it != headers.end()) {
        uint64_t n = 0;
        if (!SimParseUnsigned(it->second, MAX_BODY_BYTES, n)) {
            Respond(c, 413, "Body too large\r\n", true);
            return;
        }
        length = std::size_t(n);
    }
    const std::size_t bodyStart = headerEnd + 4;
    if (c.in.size() < bodyStart + length) {
        // The client waits for a go-ahead before it sends the body: refuse
        // at once when the credentials are wrong, else let it come.
        const auto expect = headers.find("expect");
        // continueSent makes this happen once per request, although Process runs again with each
        // piece of the body. A client that sends its whole body without waiting never gets here
        // and is checked in Dispatch.
        if (expect != headers.end() && Lower(expect->second) == "100-continue" && !c.continueSent) {
            c.logLine = method + " " + target;
            c.requestNotes = RequestNotes(headers);
            c.bodyReceived = c.in.size() - bodyStart;
            if (!IsServedPath(*c.device, method, target)) {
                // Closes, since the announced body may still arrive and would be read as a new
                // request.
                Respond(c, 404, "Not found\r\n", true);
                return;
            }
            if (!Authorized(*c.device, method, headers)) {
                Respond(c, 401, "Authorization required\r\n", true, false, Challenge(*c.device));
                return;
            }
            c.continueSent = true;
            // The fault is counted now because it may have to strike in the middle of the body.
            // faultsTaken later keeps Dispatch from counting the same request twice.
            c.faulty = TakeFaults(c.device->httpFaults, method);
            const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n = send(c.fd, go.data(), go.size(), MSG_NOSIGNAL);
        }
        const SimHttpFaults& f = c.device->httpFaults;
        // Cuts the client off during its upload: with dropAfter 1000 and a body of 5000 bytes, the
        // connection closes as soon as 1000 or more have arrived.
        if (c.continueSent && c.faulty && f.dropAfter && c.in.size() - bodyStart >= *f.dropAfter)
            Drop(c);
        return;
    }
    const std::string body = c.in.substr(bodyStart, length);
    // Anything behind this request stays in the buffer as the start of the next one.
    c.in.erase(0, bodyStart + length);
    c.faultsTaken = c.continueSent;
    // One check of the credentials per request: a Digest answer counts once.
    c.authorizedEarly = c.continueSent;
    c.continueSent = false;
    // HTTP/1.1 keeps the connection open unless the client asks for its end; HTTP/1.0 is always
    // closed after the answer.
    const bool clientCloses =
        headers.count("connection") && Lower(headers["connection"]) == "close";
    c.closeAfter = clientCloses || version == "HTTP/1.0";
    c.logLine = method + " " + target;
    c.requestNotes = RequestNotes(headers);
    c.bodyReceived.reset();
    if (headers.count("content-length"))
        c.bodyReceived = length;
    Dispatch(c, method, target, headers, body);
}

// Checks the credentials against the user root and the device's current password. A successful
// Digest check with qop also records its count in m_counts, so the same header passes only once
// and each request must be checked a single time.
bool CHttpSide::Authorized(const SimDevice& device, const std::string& method,
                           const std::map<std::string, std::string>& headers) {
    if (device.auth == SimAuth::None)
        return true;
    const auto it = headers.find("authorization");
    if (it == headers.end())
        return false;
    const std::string& value = it->second;
    const auto space = value.find(' ');
    const std::string scheme = Lower(value.substr(0, space));
    const std::string rest = space == std::string::npos ? "" : Trim(value.substr(space + 1));
    if (device.auth == SimAuth::Basic) {
        if (scheme != "basic")
            return false;
        return Base64Decode(rest) == "root:" + device.password;
    }
    if (scheme != "digest")
        return false;
    // Indexing with [] adds a missing parameter as an empty string, which then fails its
    // comparison. Optional ones are therefore tested with count first.
    auto p = DigestParams(rest);
    if (p["username"] != "root" || p["realm"] != REALM || p["nonce"] != m_strNonce ||
        (p.count("algorithm") && Lower(p["algorithm"]) != "md5"))
        return false;
    // The Digest calculation of RFC 2617: one hash over user, realm and password, one over method
    // and uri, then both joined with the nonce and, when qop is given, the client's counter.
    const std::string ha1 = Md5Hex("root:" + std::string(REALM) + ":" + device.password);
    const std::string ha2 = Md5Hex(method + ":" + p["uri"]);
    std::string expected;
    unsigned long count = 0;
    if (p.count("qop")) {
        // Eight hex digits, above every count this client nonce came with.
        const std::string& nc = p["nc"];
        if (p["qop"] != "auth" || nc.size() != 8 ||
            nc.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        count = std::stoul(nc, nullptr, 16);
        // An unknown client nonce has the count 0, so 00000001 passes the first time and is
        // refused when repeated. A counter of 00000000 never passes, which leaves count at 0 only
        // for requests without qop.
        if (count <= CountOf(p["cnonce"]))
            return false;
        expected = Md5Hex(ha1 + ":" + p["nonce"] + ":" + nc + ":" + p["cnonce"] + ":auth:" + ha2);
    } else {
        expected = Md5Hex(ha1 + ":" + p["nonce"] + ":" + ha2);
    }
    if (Lower(p["response"]) != expected)
        return false;
    // Recorded only after the response matched, so a wrong password does not use up a count.
    if (count != 0) {
        const auto it = std::find_if(m_counts.begin(), m_counts.end(),
                                     [&p](const auto& c) { return c.first == p["cnonce"]; });
        if (it != m_counts.end())
            it->second = count;
        else
            m_counts.emplace_back(p["cnonce"], count);
        // The newest ones are enough: a client makes a client nonce per request.
        if (m_counts.size() > 4096)
            m_counts.pop_front();
    }
    return true;
}

unsigned long CHttpSide::CountOf(const std::string& cnonce) const {
    const auto it = std::find_if(m_counts.begin(), m_counts.end(),
                                 [&cnonce](const auto& c) { return c.first == cnonce; });
    return it == m_counts.end() ? 0 : it->second;
}

// Used only after Authorized has failed, so a device without authentication never gets here. The
// line must end in CRLF because Respond inserts it into the header unchanged.
std::string CHttpSide::Challenge(const SimDevice& device) const {
    if (device.auth == SimAuth::Digest)
        return "WWW-Authenticate: Digest realm=\"" + std::string(REALM) +
               "\", qop=\"auth\", algorithm=MD5, nonce=\"" + m_strNonce + "\"\r\n";
    return "WWW-Authenticate: Basic realm=\"" + std::string(REALM) + "\"\r\n";
}

// The order of the checks decides what a client sees: path, credentials, faults, then the real
// work. Faults are thus spent only on authorized requests for a served path, and a test that
// counts them is not disturbed by the 401 that usually opens a Digest exchange.
void CHttpSide::Dispatch(Connection& c, const std::string& method, const std::string& rawTarget,
                         const std::map<std::string, std::string>& headers,
                         const std::string& body) {
    SimDevice& device = *c.device;
    const bool download = method == "GET" && Path(rawTarget) == DownloadPath(device.model);
    const bool upload = method == "POST" && Path(rawTarget) == UploadPath(device.model);
    if (!download && !upload) {
        Respond(c, 404, "Not found\r\n", c.closeAfter);
        return;
    }
    const bool authorized = c.authorizedEarly || Authorized(device, method, headers);
    c.authorizedEarly = false;
    if (!authorized) {
        Respond(c, 401, "Authorization required\r\n", c.closeAfter, false, Challenge(device));
        return;
    }
    if (!c.faultsTaken)
        c.faulty = TakeFaults(device.httpFaults, method);
    c.faultsTaken = false;
    const bool faulty = c.faulty;
    // For a request that came without a go-ahead, the body is complete by now, so the drop depends
    // on its full size.
    if (faulty && device.httpFaults.dropAfter && body.size() >= *device.httpFaults.dropAfter) {
        Drop(c);
        return;
    }
    // Answers before the upload is looked at, so a faulty status leaves the stored file as it was
    // and causes no restart.
    if (faulty && device.httpFaults.status) {
        Respond(c, *device.httpFaults.status, device.httpFaults.statusBody, c.closeAfter, true);
        return;
    }
    if (download) {
        if (!device.hasConfig)
            Respond(c, 404, "No configuration file\r\n", c.closeAfter, true);
        else
            Respond(c, 200, device.config, c.closeAfter, true);
        return;
    }
    // The device's own check of a new file.
    if (body.rfind("VERSION ", 0) != 0) {
        Respond(c, 400, "Invalid configuration file\r\n", c.closeAfter, true);
        return;
    }
    if (!device.refuseText.empty() && body.find(device.refuseText) != std::string::npos) {
        Respond(c, 400, "Invalid value\r\n", c.closeAfter, true);
        return;
    }
    // Keys in keepKeys keep the device's old value whatever the upload says. A key that the old
    // file lacks is left as uploaded, and a device without a file has nothing to keep.
    std::string stored = body;
    if (device.hasConfig) {
        const ConfigMap old = ParseConfigText(device.config);
        for (const auto& key : device.keepKeys)
            if (const auto it = old.find(key); it != old.end())
                SetConfigValue(stored, key, it->second);
    }
    device.config = std::move(stored);
    device.hasConfig = true;
    // The copy on disk is a by-product: failing to write it is logged, but the device has accepted
    // the file all the same.
    if (!device.uploadFile.empty()) {
        std::ofstream file(device.uploadFile, std::ios::binary | std::ios::trunc);
        file << device.config;
        if (!file && !m_bQuiet)
            std::fprintf(stderr, "-- %s cannot write %s\n", device.name.c_str(),
                         device.uploadFile.c_str());
    }
    // Restarting begins with the answer: a client that has it is refused at once.
    StopListening(device);
    // Only marks the restart, which Flush carries out after sending. Restarting here would close
    // this connection before the client had its answer.
    c.restartAfter = true;
    Respond(c, 200, "Configuration accepted\r\n", true, true);
}

void CHttpSide::Drop(Connection& c) {
    if (!m_bQuiet)
        std::fprintf(stderr, "http %s %s <- %s %s -> dropped after %zu bytes%s\n",
                     c.device->name.c_str(), SimFormatIp(c.device->ip).c_str(), c.peer.c_str(),
                     c.logLine.c_str(), c.in.size(), c.requestNotes.c_str());
    Close(c.fd);
}

// Builds the answer, applies the faults and starts sending. Errors from before the credentials
// were accepted leave faultsApply false, so they go out at once and whole even on a faulty device.
// close replaces what Process had put into closeAfter.
void CHttpSide::Respond(Connection& c, int status, const std::string& body, bool close,
                        bool faultsApply, const std::string& extraHeaders) {
    const SimHttpFaults& f = c.device->httpFaults;
    std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
        "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
        extraHeaders + (close ? "Connection: close\r\n" : "") + "\r\n";
    c.out = head + body;
    c.sent = 0;
    c.cutAt = std::string::npos;
    c.pauseAt = std::string::npos;
    c.closeAfter = close;
    c.writing = true;
    int delay = 0;
    bool raw = false;
    if (faultsApply) {
        if (c.faulty) {
            // A raw answer replaces header and body, so cut and pause, which are counted from the
            // start of the body, do not apply to it. The delay still does.
            if (f.raw) {
                c.out = *f.raw;
                c.closeAfter = true;
                raw = true;
            } else if (f.cutAfter && *f.cutAfter < body.size()) {
                // With a header of 100 bytes and cutAfter 10, sending stops at byte 110. A limit
                // at or beyond the body size leaves the answer whole.
                c.cutAt = head.size() + *f.cutAfter;
            }
            if (!raw && f.pauseAfter && *f.pauseAfter < body.size()) {
                c.pauseAt = head.size() + *f.pauseAfter;
                c.pauseMs = f.pauseMs;
            }
            delay = f.delayMs;
        }
    }
    if (!m_bQuiet) {
        std::string notes = c.requestNotes;
        if (c.bodyReceived)
            notes += " received=" + std::to_string(*c.bodyReceived);
        // The temporary string with the delay lives until fprintf returns, so its c_str() may be
        // passed directly.
        std::fprintf(stderr, "http %s %s <- %s %s -> %d length=%zu%s%s%s%s\n",
                     c.device->name.c_str(), SimFormatIp(c.device->ip).c_str(), c.peer.c_str(),
                     c.logLine.c_str(), status, body.size(),
                     delay ? (" after " + std::to_string(delay) + " ms").c_str() : "",
                     c.cutAt != std::string::npos ? " (cut)"
                     : raw                        ? " (raw)"
                                                  : "",
                     c.pauseAt != std::string::npos ? " (paused)" : "", notes.c_str());
    }
    c.bodyReceived.reset();
    if (delay > 0) {
        StartWritingAfter(c, delay);
        return;
    }
    StartWriting(c);
}

// Tries to send at once and leaves the rest to POLLOUT. The events are set first because Flush may
// close the connection or switch it back to reading.
void CHttpSide::StartWriting(Connection& c) {
    m_loop.SetEvents(c.fd, POLLOUT);
    Flush(c);
}

void CHttpSide::StartWritingAfter(Connection& c, int ms) {
    // Without this, a writable socket would keep waking the loop throughout the wait.
    m_loop.SetEvents(c.fd, 0);
    const int fd = c.fd;
    c.writeTimer = m_loop.After(std::chrono::milliseconds(ms), [this, fd] {
        const auto it = m_connections.find(fd);
        if (it == m_connections.end())
            return;
        // Must be cleared before StartWriting, since Flush returns at once while a timer is set.
        it->second->writeTimer = 0;
        StartWriting(*it->second);
    });
}

// Sends up to the nearest of three points: the end, the cut or the pause. It is called again on
// POLLOUT and after each pause, and continues from sent.
void CHttpSide::Flush(Connection& c) {
    if (c.writeTimer)
        return;
    const std::size_t end = std::min({c.out.size(), c.cutAt, c.pauseAt});
    while (c.sent < end) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the whole simulator.
        const ssize_t n = send(c.fd, c.out.data() + c.sent, end - c.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return; // POLLOUT brings us back
            Close(c.fd);
            return;
        }
        c.sent += std::size_t(n);
    }
    // Comes before the closing below, so an answer with both a pause and a later cut waits first
    // and is cut in the next round.
    if (c.sent == c.pauseAt) {
        // The rest of the body follows after the pause.
        c.pauseAt = std::string::npos;
        StartWritingAfter(c, c.pauseMs);
        return;
    }
    // Both are copied out because Close, or Process with a further request, may destroy c before
    // the restart is due.
    SimDevice& device = *c.device;
    const bool restart = c.restartAfter;
    if (c.cutAt != std::string::npos || c.closeAfter) {
        if (c.cutAt == std::string::npos)
            shutdown(c.fd, SHUT_WR); // a clean end of the stream
        Close(c.fd);
    } else {
        c.writing = false;
        c.out.clear();
        m_loop.SetEvents(c.fd, POLLIN);
        // A request that was already read causes no new POLLIN, so it has to be started from here
        // or it would wait for more bytes.
        if (!c.in.empty())
            Process(c);
    }
    if (restart)
        Restart(device);
}

// Takes the device offline, closes everything it has open, and brings it back after the wait. A
// negative restartMs means the general default; 0 is a valid time of its own.
void CHttpSide::Restart(SimDevice& device) {
    const int ms = device.restartMs >= 0 ? device.restartMs : m_nDefaultRestartMs;
    device.online = false;
    StopListening(device);
    CloseConnections(device);
    if (!m_bQuiet)
        std::fprintf(stderr, "-- %s restarts: silent for %d ms\n", device.name.c_str(), ms);
    // Points into the device vector, so the record must still be in the same place when the timer
    // fires.
    SimDevice* d = &device;
    m_loop.After(std::chrono::milliseconds(ms), [this, d] {
        // Back at the address of the new file (the old one when it names none).
        const ConfigMap values = ParseConfigText(d->config);
        uint32_t address = 0;
        // SimParseIp writes only on success and d->ip is set only then, so a malformed address in
        // the file keeps the current one.
        if (auto it = values.find(KEY_IP); it != values.end() && SimParseIp(it->second, address))
            d->ip = address;
        if (auto it = values.find(KEY_NETMASK);
            it != values.end() && SimParseIp(it->second, address))
            d->mask = address;
        // A key that is present but empty resets the password to the factory one, while a missing
        // key keeps the password in use. An uploaded password thus takes effect only after the
        // restart.
        if (auto it = values.find(KEY_PASSWORD); it != values.end())
            d->password = it->second.empty() ? GetFactoryPassword() : it->second;
        d->replyFromOwnAddress = true;
        d->online = true;
        Listen(*d); // before the log line, which tests wait for
        if (!m_bQuiet)
            std::fprintf(stderr, "-- %s is back at %s\n", d->name.c_str(),
                         SimFormatIp(d->ip).c_str());
    });
}
