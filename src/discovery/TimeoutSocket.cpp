/*
 * Builds blocking receive and connect out of socket calls that do not wait: each call is tried
 * first, and the pump runs only when it cannot finish at once. The deadline and the cancel flag
 * are tested here after every wake-up, so the pump's answer alone never ends a wait as timed out.
 * Create starts an exchange and clears both, and SetTimeout normally follows it, because Create
 * also drops any earlier deadline.
 */
#include "discovery/TimeoutSocket.h"

#include "discovery/TimeoutSocketPlatform.h"

CTimeoutSocket::CTimeoutSocket(IEventPump* pump) : m_pPump(pump) {}

CTimeoutSocket::~CTimeoutSocket() {
    Close();
}

int CTimeoutSocket::Create(SocketKind kind) {
    // Closing first lets one object serve several exchanges without leaking the old handle.
    Close();
    m_bCancelled = false;
    m_bTimedOut = false;
    m_deadline = PUMP_NO_DEADLINE;
    return OpenSocket(kind, m_hSocket);
}

int CTimeoutSocket::SendTo(const void* data, std::size_t size, uint32_t address, uint16_t port,
                           unsigned interfaceIndex) {
    if (interfaceIndex == 0)
        return SendTo(data, size, address, port);
    // The source is that interface's address.
    return SendDatagramVia(m_hSocket, data, size, address, port, interfaceIndex, 0) == 0
               ? 0
               : LastSocketError();
}

bool CTimeoutSocket::WaitFor(EventWaitFor what, int& error) {
    error = 0;
    for (;;) {
        if (m_bCancelled || PumpClock::now() >= m_deadline) {
            m_bTimedOut = true;
            return false;
        }
        switch (m_pPump->Wait(m_hSocket, what, m_deadline)) {
        case EventWaitResult::Ready:
            return true;
        case EventWaitResult::Deadline:
        // A cancel left in the pump from before this exchange finds m_bCancelled clear, and the
        // wait goes on.
        case EventWaitResult::Cancelled: // the loop decides whether it was ours
            continue;
        case EventWaitResult::Error:
            error = LastSocketError();
            return true;
        }
    }
}

int CTimeoutSocket::ReceiveFrom(void* buffer, std::size_t capacity, std::size_t& received,
                                uint32_t& address, uint16_t& port, SOCKET_ARRIVAL* arrival) {
    received = 0;
    // Cleared up front because the platform receive writes it only when arrival data came with the
    // datagram.
    if (arrival)
        *arrival = {};
    for (;;) {
        // The deadline and Cancel win over queued datagrams: a sweep ends at
        // its window even while replies keep coming.
        if (m_bCancelled || PumpClock::now() >= m_deadline) {
            m_bTimedOut = true;
            return SOCKET_ERROR_INTERRUPTED;
        }
        std::size_t size = 0;
        const int error =
            ReceiveDatagram(m_hSocket, buffer, capacity, size, address, port, arrival);
        if (error == 0 || error == SOCKET_ERROR_MESSAGE_SIZE) {
            // A longer datagram: its start is in the buffer, the rest is gone.
            received = error == 0 ? size : capacity;
            return error;
        }
        // Only these two codes lead to a wait; others go straight to the caller.
        if (error != SOCKET_ERROR_WOULD_BLOCK && error != SOCKET_ERROR_INTERRUPTED)
            return error;
        int waitError = 0;
        if (!WaitFor(EventWaitFor::Readable, waitError))
            return SOCKET_ERROR_INTERRUPTED;
        if (waitError != 0)
            return waitError;
    }
}

int CTimeoutSocket::Connect(uint32_t address, uint16_t port) {
    bool pending = false;
    // Not pending means the outcome is already known, success or failure.
    if (const int error = StartConnect(m_hSocket, address, port, pending); !pending)
        return error;
    int waitError = 0;
    if (!WaitFor(EventWaitFor::Writable, waitError))
        return SOCKET_ERROR_INTERRUPTED;
    if (waitError != 0)
        return waitError;
    return ConnectResult(m_hSocket);
}

void CTimeoutSocket::SetTimeout(int ms) {
    m_bTimedOut = false;
    // A cancelled socket stays cancelled here: only Create clears m_bCancelled.
    if (ms > 0)
        m_deadline = PumpClock::now() + std::chrono::milliseconds(ms);
}

void CTimeoutSocket::KillTimeout() {
    m_deadline = PUMP_NO_DEADLINE;
}

void CTimeoutSocket::Cancel() {
    // The flags are set before the pump is woken; in the other order the wait could resume, see no
    // cancel and sleep again.
    m_bCancelled = true;
    m_bTimedOut = true;
    if (m_pPump)
        m_pPump->Cancel();
}
