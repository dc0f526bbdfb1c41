/*
 * Implements the same socket calls on Winsock, whose error numbers pass through without
 * translation. Opening a socket starts Winsock first, so every other call here relies on an
 * earlier OpenSocket. Arrival details come from WSARecvMsg when the socket offers it, with
 * recvfrom as the fallback. The outgoing interface is an option of the whole socket here, so it is
 * set before a send and reset after it.
 */
#include "discovery/TimeoutSocket.h"

#include "discovery/TimeoutSocketPlatform.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mswsock.h>
#include <windows.h>

#include <cstring>
#include <mutex>

// Winsock reports the numbers the callers know (10004, 10035, 10054, ...)
// itself.
namespace {

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

// Concurrent first callers wait in call_once until the startup has finished, so none opens a
// socket too early.
void StartWinsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address; // already network order
    return sa;
}

SOCKET Native(SocketHandle h) {
    return static_cast<SOCKET>(h);
}

// WSARecvMsg is reached through the socket's extension table.
LPFN_WSARECVMSG FindRecvMsg(SOCKET s) {
    // The function's address depends on the socket's provider, so it is asked of the socket
    // itself. On null, ReceiveDatagram uses recvfrom and the arrival stays unknown.
    GUID id = WSAID_WSARECVMSG;
    LPFN_WSARECVMSG fn = nullptr;
    DWORD bytes = 0;
    if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &fn, sizeof fn, &bytes,
                 nullptr, nullptr) != 0)
        return nullptr;
    return fn;
}

} // namespace

int LastSocketError() {
    // The -1 keeps a failed call from being returned as 0, which callers read as success.
    const int error = WSAGetLastError();
    return error != 0 ? error : -1;
}

int OpenSocket(SocketKind kind, SocketHandle& socket) {
    StartWinsock();
    const bool datagram = kind == SocketKind::Datagram;
    // The second flag keeps child processes from inheriting the handle.
    const SOCKET s = WSASocketW(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM,
                                datagram ? IPPROTO_UDP : IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return LastSocketError();
    // Non-blocking mode needs a step of its own here; without it a receive would block inside
    // Winsock, where the pump, the deadline and Cancel have no effect.
    u_long on = 1;
    if (ioctlsocket(s, FIONBIO, &on) != 0) {
        // Saved before closesocket, which may replace the last error.
        const int error = LastSocketError();
        closesocket(s);
        return error;
    }
    if (datagram) {
        // A port-unreachable answer to one datagram would otherwise fail the
        // next receive with 10054; POSIX sockets that are not connected never
        // see it.
        BOOL report = FALSE;
        DWORD bytes = 0;
        // The result is ignored: if the option is refused, the socket still works but may report
        // those 10054 errors. WSAIoctl needs the byte count variable because no overlapped
        // structure is given.
        WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &bytes, nullptr,
                 nullptr);
    }
    const sockaddr_in any = MakeAddress(htonl(INADDR_ANY), 0);
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        const int error = LastSocketError();
        closesocket(s);
        return error;
    }
    // Assigned only once every step has succeeded, so the caller never holds a handle that was
    // closed here.
    socket = static_cast<SocketHandle>(s);
    return 0;
}

void CTimeoutSocket::Close() {
    // The reset handle makes repeated calls harmless.
    if (m_hSocket != INVALID_SOCKET_HANDLE) {
        closesocket(Native(m_hSocket));
        m_hSocket = INVALID_SOCKET_HANDLE;
    }
}

int CTimeoutSocket::EnableBroadcast() {
    const BOOL on = TRUE;
    if (setsockopt(Native(m_hSocket), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0)
        return LastSocketError();
    return 0;
}

int CTimeoutSocket::EnableArrivalInfo() {
    const DWORD on = 1;
    if (setsockopt(Native(m_hSocket), IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0)
        return LastSocketError();
    return 0;
}

int CTimeoutSocket::RequestReceiveBuffer(int bytes) {
    const SOCKET s = Native(m_hSocket);
    // A refused size shows in the value read back, so this result is not tested.
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    int value = 0;
    int len = sizeof value;
    return getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value), &len) == 0 ? value
                                                                                            : 0;
}

int CTimeoutSocket::SendTo(const void* data, std::size_t size, uint32_t address, uint16_t port) {
    const sockaddr_in to = MakeAddress(address, port);
    if (sendto(Native(m_hSocket), static_cast<const char*>(data), int(size), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0)
        return 0;
    return LastSocketError();
}

int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& size,
                    uint32_t& address, uint16_t& port, SOCKET_ARRIVAL* arrival) {
    const SOCKET s = Native(socket);
    // Looked up for each receive that wants arrival details; other receives skip the cost.
    const LPFN_WSARECVMSG recvMsg = arrival ? FindRecvMsg(s) : nullptr;
    sockaddr_in from{};
    // Stays SOCKET_ERROR when WSARecvMsg fails, so both branches share the error check below.
    int n = SOCKET_ERROR;
    char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG msg{};
    if (recvMsg) {
        WSABUF data{ULONG(capacity), static_cast<char*>(buffer)};
        msg.name = reinterpret_cast<sockaddr*>(&from);
        msg.namelen = sizeof from;
        msg.lpBuffers = &data;
        msg.dwBufferCount = 1;
        msg.Control = {sizeof control, control};
        DWORD bytes = 0;
        if (recvMsg(s, &msg, &bytes, nullptr, nullptr) == 0)
            n = int(bytes);
    } else {
        int fromLen = sizeof from;
        n = recvfrom(s, static_cast<char*>(buffer), int(capacity), 0,
                     reinterpret_cast<sockaddr*>(&from), &fromLen);
    }
    // Read right after the receive, before another Winsock call can change it. A message-size
    // error goes on, because the sender and arrival data are still wanted.
    const int error = n == SOCKET_ERROR ? WSAGetLastError() : 0;
    // WSAEMSGSIZE: the system kept the start of a longer datagram and dropped the rest.
    if (error != 0 && error != WSAEMSGSIZE)
        return error;
    // A null recvMsg means msg was never filled in, so there is no control data to walk.
    if (recvMsg && !(msg.dwFlags & MSG_CTRUNC)) {
        for (WSACMSGHDR* cm = WSA_CMSG_FIRSTHDR(&msg); cm; cm = WSA_CMSG_NXTHDR(&msg, cm)) {
            if (cm->cmsg_level != IPPROTO_IP || cm->cmsg_type != IP_PKTINFO)
                continue;
            IN_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(cm), sizeof info);
            arrival->nInterfaceIndex = unsigned(info.ipi_ifindex);
            arrival->localAddress = info.ipi_addr.s_addr;
        }
    }
    address = from.sin_addr.s_addr;
    port = ntohs(from.sin_port);
    // size is left unset here; ReceiveFrom reports the buffer's capacity for this code.
    if (error == WSAEMSGSIZE)
        return SOCKET_ERROR_MESSAGE_SIZE;
    size = std::size_t(n);
    return 0;
}

int StartConnect(SocketHandle socket, uint32_t address, uint16_t port, bool& pending) {
    const sockaddr_in to = MakeAddress(address, port);
    pending = false;
    if (connect(Native(socket), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return 0;
    const int error = WSAGetLastError();
    // WSAEWOULDBLOCK is the usual answer of a non-blocking connect that has started. The code is
    // returned as well, but Connect ignores it while pending is set.
    pending = error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEINTR;
    return error;
}

int ConnectResult(SocketHandle socket) {
    int soError = 0;
    int len = sizeof soError;
    // SO_ERROR holds 0 after a successful connect, otherwise the reason it failed.
    if (getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len) !=
        0)
        return LastSocketError();
    return soError;
}

// IP_UNICAST_IF chooses the way out, also for the limited broadcast; a
// source address given with the datagram (IN_PKTINFO) is not honoured by
// every implementation of the interface, so the source is that interface's
// address.
int SendDatagramVia(SocketHandle socket, const void* data, std::size_t size, uint32_t address,
                    uint16_t port, unsigned interfaceIndex, uint32_t /*sourceAddress*/) {
    const SOCKET s = Native(socket);
    // The option takes the index in network order.
    DWORD index = htonl(interfaceIndex);
    // The setting belongs to the socket, not the datagram, so no other send on this socket may run
    // before the reset below, or it would leave by this interface too.
    if (setsockopt(s, IPPROTO_IP, IP_UNICAST_IF, reinterpret_cast<const char*>(&index),
                   sizeof index) != 0)
        return -1;
    const sockaddr_in to = MakeAddress(address, port);
    const int sent = sendto(s, static_cast<const char*>(data), int(size), 0,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Kept across the reset, whose setsockopt may overwrite it, and put back afterwards so that
    // LastSocketError in SendTo reports the failure of the send.
    const int error = WSAGetLastError();
    // 0 returns the choice of interface to the routing table for later plain sends.
    index = 0;
    setsockopt(s, IPPROTO_IP, IP_UNICAST_IF, reinterpret_cast<const char*>(&index), sizeof index);
    WSASetLastError(error);
    return sent >= 0 ? 0 : -1;
}
