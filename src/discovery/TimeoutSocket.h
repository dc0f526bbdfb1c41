#pragma once
// A socket whose blocking calls wait through an event pump and end at a
// deadline. SetTimeout starts the deadline, KillTimeout stops it; Cancel,
// from a handler that runs during a wait (or from another thread with the
// console pump), ends the call in progress at once. After a blocking call,
// m_bTimedOut tells whether it ended by the deadline or by Cancel: callers
// look at it first, whatever the call returned.
//
// Failed calls return a result code taken from errno: the Windows Sockets
// number where one exists (EINTR 10004, EACCES 10013, EINVAL 10022,
// EWOULDBLOCK 10035, EMSGSIZE 10040, EADDRINUSE 10048, EADDRNOTAVAIL 10049,
// ENETDOWN 10050, ENETUNREACH 10051, ECONNRESET 10054, ENOBUFS 10055,
// ETIMEDOUT 10060, ECONNREFUSED 10061, EHOSTUNREACH 10065, ...), else
// 10000 + errno, so that no socket failure collides with the protocol's own
// small codes.
#include "discovery/EventPump.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int SOCKET_ERROR_INTERRUPTED = 10004;  // a blocking call was cancelled
inline constexpr int SOCKET_ERROR_MESSAGE_SIZE = 10040; // datagram longer than the buffer
inline constexpr int SOCKET_ERROR_TOO_MANY_OPEN = 10024; // no descriptor left for a socket

enum class SocketKind { Datagram, Stream };

// Where a received datagram arrived: the PC's interface number and the
// address it was sent to (network order); 0 when not known.
struct SOCKET_ARRIVAL {
    unsigned nInterfaceIndex = 0;
    uint32_t localAddress = 0;
};

class CTimeoutSocket {
public:
    explicit CTimeoutSocket(IEventPump* pump);
    ~CTimeoutSocket();
    CTimeoutSocket(const CTimeoutSocket&) = delete;
    CTimeoutSocket& operator=(const CTimeoutSocket&) = delete;

    void SetEventPump(IEventPump* pump) { m_pPump = pump; }

    // A new socket bound to any local address and an ephemeral port; a Cancel
    // of the previous exchange no longer counts. 0 or a socket error code.
    int Create(SocketKind kind);
    void Close();
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET_HANDLE; }

    int EnableBroadcast(); // 0, or a socket error code (-1 when none is known)
    // Datagrams received from now on tell where they arrived (ReceiveFrom's
    // arrival). 0, or a socket error code.
    int EnableArrivalInfo();
    // Asks for a receive buffer of bytes (forcing it past the system limit
    // where allowed); returns what the kernel granted, 0 if unknown.
    int RequestReceiveBuffer(int bytes);

    // Addresses in network byte order, ports in host order.
    int SendTo(const void* data, std::size_t size, uint32_t address, uint16_t port);
    // The same out of the PC's interface interfaceIndex (0: as routed), also
    // for the limited broadcast, which is routed by the default route only.
    int SendTo(const void* data, std::size_t size, uint32_t address, uint16_t port,
               unsigned interfaceIndex);
    // One datagram into buffer. A datagram longer than capacity is consumed
    // and fails with SOCKET_ERROR_MESSAGE_SIZE. arrival, when given, is filled
    // after EnableArrivalInfo and cleared otherwise.
    int ReceiveFrom(void* buffer, std::size_t capacity, std::size_t& received, uint32_t& address,
                    uint16_t& port, SOCKET_ARRIVAL* arrival = nullptr);
    int Connect(uint32_t address, uint16_t port);

    // Clears m_bTimedOut; ms > 0 sets the deadline ms from now, 0 keeps the
    // deadline that is running.
    void SetTimeout(int ms);
    void KillTimeout();
    void Cancel();
    bool IsTimedOut() const { return m_bTimedOut.load(); }

private:
    // Waits through the pump; false (with m_bTimedOut set) at the deadline or
    // on Cancel, else true. error gets a socket error code when the wait failed.
    bool WaitFor(EventWaitFor what, int& error);

    IEventPump* m_pPump;
    SocketHandle m_hSocket = INVALID_SOCKET_HANDLE;
    std::atomic<bool> m_bTimedOut{false};
    std::atomic<bool> m_bCancelled{false}; // Cancel during this socket's exchange
    PumpClock::time_point m_deadline = PUMP_NO_DEADLINE;
};

// One datagram on socket to address:port (network order, host order), out of
// the PC's interface interfaceIndex (0: as routed) and, when sourceAddress is
// not 0, from that local address (network order). 0, or -1 with the system's
// error left set (errno); an interrupted send is repeated.
int SendDatagramVia(SocketHandle socket, const void* data, std::size_t size, uint32_t address,
                    uint16_t port, unsigned interfaceIndex, uint32_t sourceAddress);
