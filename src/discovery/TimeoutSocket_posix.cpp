/*
 * Implements the socket calls on POSIX descriptors and translates errno into the numbers the
 * shared code compares with. Sockets are non-blocking from creation, so a call that cannot proceed
 * fails with 10035 and the waiting is left to the shared code. Interface selection and arrival
 * details travel as IP_PKTINFO control data beside each datagram, which leaves no routing state on
 * the socket.
 */
#include "discovery/TimeoutSocket.h"

#include "discovery/TimeoutSocketPlatform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// errno -> the code a Windows Sockets program would see.
int SocketErrorCode(int error) {
    // Values without a case keep their errno: EPIPE, 32, becomes 10032.
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
    case EPERM: // a firewall refusal: Windows reports it as access denied
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
        return 10024;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, as on Linux, a second label would be a duplicate case and
    // would not compile.
    case EWOULDBLOCK:
#endif
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return 10063;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10000 + error;
    }
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address; // already network order
    return sa;
}

} // namespace

int LastSocketError() {
    // Reads errno, so it must run before another call can change it.
    return SocketErrorCode(errno);
}

int OpenSocket(SocketKind kind, SocketHandle& socketHandle) {
    const int type = kind == SocketKind::Datagram ? SOCK_DGRAM : SOCK_STREAM;
    // Setting both flags in the call leaves no moment in which another thread's fork and exec
    // could inherit the descriptor.
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return LastSocketError();
    // Port 0 lets the kernel choose a free one.
    const sockaddr_in any = MakeAddress(htonl(INADDR_ANY), 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = LastSocketError();
        close(fd);
        return error;
    }
    socketHandle = fd;
    return 0;
}

void CTimeoutSocket::Close() {
    // Resetting the handle makes a second Close do nothing, which the destructor and Create rely
    // on.
    if (m_hSocket != INVALID_SOCKET_HANDLE) {
        close(int(m_hSocket));
        m_hSocket = INVALID_SOCKET_HANDLE;
    }
}

int CTimeoutSocket::EnableBroadcast() {
    const int on = 1;
    if (setsockopt(int(m_hSocket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        const int error = LastSocketError();
        return error != 0 ? error : -1;
    }
    return 0;
}

int CTimeoutSocket::EnableArrivalInfo() {
    const int on = 1;
    if (setsockopt(int(m_hSocket), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
        const int error = LastSocketError();
        return error != 0 ? error : -1;
    }
    return 0;
}

int CTimeoutSocket::RequestReceiveBuffer(int bytes) {
    const int fd = int(m_hSocket);
    auto granted = [fd] {
        int value = 0;
        socklen_t len = sizeof value;
        return getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, &len) == 0 ? value : 0;
    };
    // The result is not checked because the value read back tells what was granted. Asking for
    // 1048576 under a limit of 212992 reads back 425984, which is below 2097152, so the forced
    // request follows.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
#ifdef SO_RCVBUFFORCE
    // The system limit (net.core.rmem_max) is often far below what a burst
    // of replies needs; a privileged process may go past it. Linux reports
    // twice the size it took (the rest is its bookkeeping).
    if (granted() < 2 * bytes)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
#endif
    return granted();
}

int CTimeoutSocket::SendTo(const void* data, std::size_t size, uint32_t address, uint16_t port) {
    const sockaddr_in to = MakeAddress(address, port);
    for (;;) {
        // MSG_NOSIGNAL turns a send on a broken stream into an EPIPE error; without it SIGPIPE
        // would by default end the process. A full send buffer is returned as 10035, not waited
        // for.
        if (sendto(int(m_hSocket), data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to) >= 0)
            return 0;
        if (errno != EINTR)
            return LastSocketError();
    }
}

int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& size,
                    uint32_t& address, uint16_t& port, SOCKET_ARRIVAL* arrival) {
    sockaddr_in from{};
    iovec iov{buffer, capacity};
    // Aligned because the kernel's cmsghdr is read in place from this char array; CMSG_SPACE
    // counts the header and padding too.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = arrival ? control : nullptr;
    msg.msg_controllen = arrival ? sizeof control : 0;
    // MSG_TRUNC makes the kernel report the datagram's real length.
    const ssize_t n = recvmsg(int(socket), &msg, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0)
        return LastSocketError();
    // With truncated control data the arrival fields keep the zeros that ReceiveFrom put there.
    if (arrival && !(msg.msg_flags & MSG_CTRUNC)) {
        for (cmsghdr* cm = CMSG_FIRSTHDR(&msg); cm; cm = CMSG_NXTHDR(&msg, cm)) {
            if (cm->cmsg_level != IPPROTO_IP || cm->cmsg_type != IP_PKTINFO)
                continue;
            in_pktinfo info{};
            // CMSG_DATA need not be aligned for in_pktinfo, hence the copy.
            std::memcpy(&info, CMSG_DATA(cm), sizeof info);
            arrival->nInterfaceIndex = unsigned(info.ipi_ifindex);
            arrival->localAddress = info.ipi_addr.s_addr;
        }
    }
    address = from.sin_addr.s_addr;
    port = ntohs(from.sin_port);
    size = std::size_t(n);
    // A 1500-byte datagram in a 512-byte buffer gives size 1500 and the message-size code;
    // ReceiveFrom then reports 512.
    return size > capacity ? SOCKET_ERROR_MESSAGE_SIZE : 0;
}

int StartConnect(SocketHandle socket, uint32_t address, uint16_t port, bool& pending) {
    const sockaddr_in to = MakeAddress(address, port);
    pending = false;
    if (connect(int(socket), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return 0;
    // After EINTR the connection still proceeds in the background, and calling connect again would
    // not restart it, so it is awaited like EINPROGRESS.
    pending = errno == EINPROGRESS || errno == EINTR;
    return LastSocketError();
}

int ConnectResult(SocketHandle socket) {
    int soError = 0;
    socklen_t len = sizeof soError;
    // Reading SO_ERROR also clears it, so a second call would report success after a failed
    // connect.
    if (getsockopt(int(socket), SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
        return LastSocketError();
    return SocketErrorCode(soError);
}

int SendDatagramVia(SocketHandle socket, const void* data, std::size_t size, uint32_t address,
                    uint16_t port, unsigned interfaceIndex, uint32_t sourceAddress) {
    sockaddr_in to = MakeAddress(address, port);
    // iovec has no const form; sendmsg only reads the data.
    iovec iov{const_cast<void*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* cm = CMSG_FIRSTHDR(&msg);
    cm->cmsg_level = IPPROTO_IP;
    cm->cmsg_type = IP_PKTINFO;
    cm->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // An index of 0 and a source of 0 leave both choices to the routing table.
    info.ipi_ifindex = int(interfaceIndex);
    info.ipi_spec_dst.s_addr = sourceAddress;
    std::memcpy(CMSG_DATA(cm), &info, sizeof info);
    for (;;) {
        if (sendmsg(int(socket), &msg, MSG_NOSIGNAL) >= 0)
            return 0;
        // errno is left as sendmsg set it, for LastSocketError in SendTo.
        if (errno != EINTR)
            return -1;
    }
}
