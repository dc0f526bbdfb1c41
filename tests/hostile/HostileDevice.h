#pragma once
// A device that does what a real one never would, played inside the test LAN
// by the test itself: an HTTP server on an address of the LAN whose answers
// a test scripts request by request (trickled bodies, endless challenges,
// bodies read before answering, answers without end), and a UDP responder on
// the discovery port that keeps sending what a test tells it. The simulator
// plays well-behaved devices with a few faults; these are the attacks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One request as it arrived.
struct HOSTILE_REQUEST {
    std::string strMethod;
    std::string strTarget;        // as on the request line ("/cgi-bin/..." or an absolute URL)
    std::string strAuthorization; // "" when none
    std::string strExpect;
    long long nContentLength = 0;
    std::size_t nBodyReceived = 0; // body bytes read when it was answered
};

// The connection a handler answers on.
class CHostileConnection {
public:
    using Recorder = std::function<void(const HOSTILE_REQUEST&)>;
    CHostileConnection(int fd, const std::atomic<bool>& stop, Recorder record)
        : m_fd(fd), m_stop(stop), m_record(std::move(record)) {}

    // Reads the request's body (as a device that ignores Expect: 100-continue
    // does); false when the connection ended first.
    bool ReadBody(HOSTILE_REQUEST& request);
    // False once the peer has gone or the server stops.
    bool Send(const std::string& bytes);
    // Waits ms, or less when the server stops; false then.
    bool Pause(int ms);
    // The peer has closed its side (a client that gave up).
    bool PeerClosed();
    // Ends the connection after this answer.
    void Close() { m_bClose = true; }
    bool IsClosing() const { return m_bClose; }

    // The request being answered; recorded as it stands when the answer
    // starts (or when the handler returns without one).
    void Begin(HOSTILE_REQUEST& request) {
        m_pRequest = &request;
        m_bRecorded = false;
    }
    void Record();

    int m_fd;
    std::string m_strPending; // bytes read beyond the current request

private:
    const std::atomic<bool>& m_stop;
    Recorder m_record;
    HOSTILE_REQUEST* m_pRequest = nullptr;
    bool m_bRecorded = false;
    bool m_bClose = false;
};

using HostileHandler = std::function<void(CHostileConnection&, HOSTILE_REQUEST&)>;

class CHostileHttpServer {
public:
    CHostileHttpServer() = default;
    ~CHostileHttpServer() { Stop(); }
    CHostileHttpServer(const CHostileHttpServer&) = delete;
    CHostileHttpServer& operator=(const CHostileHttpServer&) = delete;

    // Listens on ip:port; every request goes to handler on its connection's
    // own thread. False when the address cannot be bound.
    bool Start(const std::string& ip, uint16_t port, HostileHandler handler);
    void Stop();

    // Every request answered so far, in the order their answers began, and
    // the connections accepted.
    std::vector<HOSTILE_REQUEST> Requests() const;
    int Connections() const { return m_nConnections.load(); }

private:
    void Serve(int fd);

    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_nConnections{0};
    HostileHandler m_handler;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::vector<HOSTILE_REQUEST> m_requests;
};

// Answers: a status line, the headers given (each ending CR LF) and body,
// with its Content-Length unless the headers name a length or chunking.
std::string HostileAnswer(int status, const std::string& headers, const std::string& body = {});

// The UDP side: bound to the discovery port, it hands each datagram that
// arrives to handler with a send function back to its sender.
class CHostileUdpResponder {
public:
    using Reply = std::function<void(const std::vector<uint8_t>&)>;
    using Handler = std::function<void(const std::vector<uint8_t>& datagram, const Reply& reply,
                                       const std::atomic<bool>& stop)>;

    ~CHostileUdpResponder() { Stop(); }
    // Replies leave from sourceIp when one is given (a host of its own on the
    // LAN, not the PC's address the kernel would choose).
    bool Start(uint16_t port, Handler handler, const std::string& sourceIp = "");
    void Stop();

private:
    int m_fd = -1;
    int m_fdFrom = -1; // bound to the source address; -1: replies leave by m_fd
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
