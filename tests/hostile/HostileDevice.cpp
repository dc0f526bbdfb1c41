/*
 * Plays an HTTP server and a UDP responder on real sockets and leaves every answer to a handler
 * the test supplies. For HTTP, an acceptor thread gives each connection a thread running Serve,
 * which cuts the headers out of the byte stream, calls the handler and then drains what is left of
 * the body. Bytes read but not yet used wait in m_strPending, where the next request is looked for
 * first. Waits for input run in short slices so that a stop flag ends them, and Stop joins the
 * threads before it closes the sockets they poll.
 */
#include "HostileDevice.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest one poll sleeps, and so about how long an idle thread takes to notice the stop flag.
constexpr int POLL_MS = 20;

std::string Lower(std::string text) {
    // tolower is undefined for negative values, hence the detour through unsigned char for bytes
    // above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    // For " 12 " first is 1 and last is 2, so two characters are taken. Text of blanks alone gives
    // "".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Waits for fd to become readable while the server runs.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, POLL_MS);
        // A hang-up or an error also wakes poll, so true can mean that the next recv reports the
        // end of the stream.
        if (n > 0)
            return true;
        if (n < 0)
            return false;
    }
    return false;
}

} // namespace

// Counts the body only once it is complete: on failure nBodyReceived keeps its old value, though
// bytes may have reached m_strPending. A call for a body already read returns true without
// waiting.
bool CHostileConnection::ReadBody(HOSTILE_REQUEST& request) {
    while (static_cast<long long>(request.nBodyReceived + m_strPending.size()) <
           request.nContentLength) {
        if (!WaitReadable(m_fd, m_stop))
            return false;
        char buf[65536];
        const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_strPending.append(buf, static_cast<std::size_t>(n));
    }
    // With a length of 100, 30 received early and 90 now pending, take is 70; the other 20 bytes
    // belong to the next request and stay.
    const std::size_t take =
        static_cast<std::size_t>(request.nContentLength) - request.nBodyReceived;
    request.nBodyReceived += take;
    m_strPending.erase(0, take);
    return true;
}

// Calls the recorder at most once per Begin. Serve's recorder stores a copy, so body bytes read
// after the first Send do not show in it.
void CHostileConnection::Record() {
    if (m_pRequest && !m_bRecorded)
        m_record(*m_pRequest);
    m_bRecorded = true;
}

bool CHostileConnection::Send(const std::string& bytes) {
    // Recorded before the first byte leaves, so a client that has seen an answer finds its request
    // in Requests().
    Record();
    std::size_t sent = 0;
    while (sent < bytes.size() && !m_stop) {
        // send may take only part of the bytes, hence the offset. Without MSG_NOSIGNAL a peer that
        // has gone would raise SIGPIPE and end the test process.
        const ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
}

bool CHostileConnection::Pause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Naps of at most 5 ms keep a long pause from holding up Stop.
    while (!m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    return !m_stop;
}

bool CHostileConnection::PeerClosed() {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    char c;
    // The peek leaves the byte for a later read. Zero means the peer ended its stream; while data
    // is still unread, only the hang-up and error flags can tell.
    return recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
}

bool CHostileHttpServer::Start(const std::string& ip, uint16_t port, HostileHandler handler) {
    m_handler = std::move(handler);
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, ip.c_str(), &sa.sin_addr) != 1 ||
        bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(m_listener, 16) != 0) {
        close(m_listener);
        m_listener = -1;
        return false;
    }
    // Cleared before the thread starts, or a server started again after Stop would end its
    // acceptor at once.
    m_stop = false;
    m_acceptor = std::thread([this] {
        while (WaitReadable(m_listener, m_stop)) {
            const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++m_nConnections;
            std::lock_guard lock(m_mutex);
            m_threads.emplace_back([this, fd] { Serve(fd); });
        }
    });
    return true;
}

void CHostileHttpServer::Stop() {
    if (m_listener < 0)
        return;
    m_stop = true;
    // The acceptor goes first, so that no connection thread is added once the list has been taken.
    m_acceptor.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    // Joined without the lock: a connection thread needs the same mutex to record its request, and
    // holding it here would deadlock.
    for (auto& t : threads)
        t.join();
    close(m_listener);
    m_listener = -1;
}

std::vector<HOSTILE_REQUEST> CHostileHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CHostileHttpServer::Serve(int fd) {
    CHostileConnection connection(fd, m_stop, [this](const HOSTILE_REQUEST& request) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    });
    while (!connection.IsClosing()) {
        // The header block.
        std::size_t end;
        // Searches before reading, since a whole request may already be pending, and again after
        // each read, since the blank line can arrive split.
        while ((end = connection.m_strPending.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(fd, m_stop))
                break;
            char buf[65536];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                end = std::string::npos;
                break;
            }
            connection.m_strPending.append(buf, static_cast<std::size_t>(n));
        }
        if (end == std::string::npos)
            break;
        // Keeps the last header's CR LF, so every header line ends alike. For "GET / HTTP/1.1",
        // "A: b" and the blank line, end is 20 and head has 22 bytes; the loop cuts 4 characters
        // at 16 and stops with at on 20.
        const std::string head = connection.m_strPending.substr(0, end + 2);
        connection.m_strPending.erase(0, end + 4);
        HOSTILE_REQUEST request;
        std::size_t at = head.find("\r\n");
        const std::string line = head.substr(0, at);
        const auto sp1 = line.find(' ');
        const auto sp2 = line.find(' ', sp1 + 1);
        request.strMethod = line.substr(0, sp1);
        request.strTarget = line.substr(sp1 + 1, sp2 - sp1 - 1);
        while (at + 2 < head.size()) {
            const std::size_t next = head.find("\r\n", at + 2);
            const std::string header = head.substr(at + 2, next - at - 2);
            at = next;
            const auto colon = header.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = Lower(header.substr(0, colon));
            const std::string value = Trim(header.substr(colon + 1));
            if (name == "authorization")
                request.strAuthorization = value;
            else if (name == "expect")
                request.strExpect = value;
            else if (name == "content-length")
                request.nContentLength = std::stoll(value);
        }
        // What of the body came with the headers counts as received.
        const std::size_t early = std::min<std::size_t>(
            connection.m_strPending.size(), static_cast<std::size_t>(request.nContentLength));
        request.nBodyReceived = early;
        connection.m_strPending.erase(0, early);
        // Must precede the handler, whose first Send records the request set here.
        connection.Begin(request);
        m_handler(connection, request);
        connection.Record();
        connection.Begin(request); // what follows is not recorded again
        // A body the handler did not want is still read, or the next request
        // would start inside it.
        if (static_cast<long long>(request.nBodyReceived) < request.nContentLength &&
            !connection.IsClosing() && !connection.ReadBody(request))
            break;
    }
    close(fd);
}

std::string HostileAnswer(int status, const std::string& headers, const std::string& body) {
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " Hostile\r\n" + headers;
    const std::string lower = Lower(headers);
    // The headers are searched in lower case, so any spelling of either name keeps the computed
    // length out and lets a test announce a false one.
    if (lower.find("content-length:") == std::string::npos &&
        lower.find("transfer-encoding:") == std::string::npos)
        answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return answer + "\r\n" + body;
}

bool CHostileUdpResponder::Start(uint16_t port, Handler handler, const std::string& sourceIp) {
    if (!sourceIp.empty()) {
        m_fdFrom = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        // The port stays 0, so the kernel picks one: replies from sourceIp do not leave from the
        // port the datagram came to.
        own.sin_family = AF_INET;
        if (m_fdFrom < 0 || inet_pton(AF_INET, sourceIp.c_str(), &own.sin_addr) != 1 ||
            bind(m_fdFrom, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
            if (m_fdFrom >= 0)
                close(m_fdFrom);
            m_fdFrom = -1;
            return false;
        }
    }
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this, handler = std::move(handler)] {
        while (WaitReadable(m_fd, m_stop)) {
            // Larger than any UDP payload over IPv4, so no datagram is cut short.
            std::vector<uint8_t> datagram(65536);
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = recvfrom(m_fd, datagram.data(), datagram.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0)
                continue;
            datagram.resize(static_cast<std::size_t>(n));
            // Holds the sender's address by value, so one datagram can be answered any number of
            // times.
            const Reply reply = [this, from](const std::vector<uint8_t>& bytes) {
                sendto(m_fdFrom >= 0 ? m_fdFrom : m_fd, bytes.data(), bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&from), sizeof from);
            };
            // Runs on the only receiving thread: no other datagram is read until it returns, and
            // Stop waits for it, so a long handler has to watch m_stop.
            handler(datagram, reply, m_stop);
        }
    });
    return true;
}

void CHostileUdpResponder::Stop() {
    if (m_fd < 0)
        return;
    m_stop = true;
    // The thread polls one socket and may send on the other, so both are closed only after it has
    // ended.
    m_thread.join();
    close(m_fd);
    m_fd = -1;
    if (m_fdFrom >= 0)
        close(m_fdFrom);
    m_fdFrom = -1;
}
