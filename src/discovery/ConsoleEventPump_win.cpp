#include "discovery/ConsoleEventPump.h"

#include <windows.h>
#include <winsock2.h>

// m_nWakeRead holds the wake-up event (an auto-reset event that Cancel sets)
// and m_nWakeWrite the event the socket's network events are selected into:
// kernel handles fit in an int.
namespace {

HANDLE AsHandle(int value) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

int FromHandle(HANDLE h) {
    return h ? static_cast<int>(reinterpret_cast<intptr_t>(h)) : -1;
}

// The wait's time-out for deadline: INFINITE for no deadline, 0 when it has
// passed.
DWORD WaitTimeout(PumpClock::time_point deadline) {
    if (deadline == PUMP_NO_DEADLINE)
        return INFINITE;
    const long long ms = MillisecondsUntil(deadline);
    return ms >= 0x7FFFFFFF ? 0x7FFFFFFE : DWORD(ms);
}

// Whether socket is ready now; a failed connect shows as an exception, not
// as writable.
int ReadyNow(SOCKET socket, EventWaitFor what) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval zero{0, 0};
    return what == EventWaitFor::Readable ? select(0, &set, nullptr, nullptr, &zero)
                                          : select(0, nullptr, &set, &failed, &zero);
}

} // namespace

CConsoleEventPump::CConsoleEventPump() {
    m_nWakeRead = FromHandle(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    m_nWakeWrite = FromHandle(WSACreateEvent());
}

CConsoleEventPump::~CConsoleEventPump() {
    if (m_nWakeRead >= 0)
        CloseHandle(AsHandle(m_nWakeRead));
    if (m_nWakeWrite >= 0)
        WSACloseEvent(AsHandle(m_nWakeWrite));
}

EventWaitResult CConsoleEventPump::Wait(SocketHandle socket, EventWaitFor what,
                                        PumpClock::time_point deadline) {
    const SOCKET s = static_cast<SOCKET>(socket);
    const long events =
        what == EventWaitFor::Readable ? FD_READ | FD_CLOSE : FD_WRITE | FD_CONNECT | FD_CLOSE;
    for (;;) {
        // A cancel first, as the pipe of the POSIX pump is read first.
        if (m_nWakeRead >= 0 && WaitForSingleObject(AsHandle(m_nWakeRead), 0) == WAIT_OBJECT_0)
            return EventWaitResult::Cancelled;
        const int ready = ReadyNow(s, what);
        if (ready == SOCKET_ERROR)
            return EventWaitResult::Error;
        if (ready > 0)
            return EventWaitResult::Ready;
        const DWORD timeout = WaitTimeout(deadline);
        if (timeout == 0)
            return EventWaitResult::Deadline;
        HANDLE handles[2] = {AsHandle(m_nWakeRead), AsHandle(m_nWakeWrite)};
        if (m_nWakeRead < 0 || m_nWakeWrite < 0 ||
            WSAEventSelect(s, handles[1], events) == SOCKET_ERROR)
            return EventWaitResult::Error;
        const DWORD rc = WaitForMultipleObjects(2, handles, FALSE, timeout);
        // Back to plain non-blocking: the socket's own calls go on as before.
        WSAEventSelect(s, nullptr, 0);
        WSAResetEvent(handles[1]);
        if (rc == WAIT_FAILED)
            return EventWaitResult::Error;
        if (rc == WAIT_OBJECT_0)
            return EventWaitResult::Cancelled;
        // A network event or the time-out: the loop looks again, and the
        // deadline, not the millisecond rounding, decides.
    }
}

void CConsoleEventPump::Cancel() {
    if (m_nWakeRead >= 0)
        SetEvent(AsHandle(m_nWakeRead));
}
