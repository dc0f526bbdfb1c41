/*
 * Blocks in poll() until a socket is ready, a deadline passes or a cancel arrives. Cancel writes a
 * byte to one end of a pipe while Wait polls the other end beside the socket. The byte stays there
 * until a Wait reads it, so a cancel sent between two waits ends a later one.
 */
#include "discovery/ConsoleEventPump.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Wait empties the pipe in a loop that ends only because reading an empty non-blocking pipe fails
// instead of blocking.
void MakeNonBlockingCloexec(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// poll's time-out for deadline: -1 for no deadline, 0 when it has passed.
int PollTimeout(PumpClock::time_point deadline) {
    if (deadline == PUMP_NO_DEADLINE)
        return -1;
    const long long ms = MillisecondsUntil(deadline);
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
}

} // namespace

CConsoleEventPump::CConsoleEventPump() {
    int fds[2];
    if (pipe(fds) == 0) {
        MakeNonBlockingCloexec(fds[0]);
        MakeNonBlockingCloexec(fds[1]);
        m_nWakeRead = fds[0];
        m_nWakeWrite = fds[1];
    }
}

CConsoleEventPump::~CConsoleEventPump() {
    if (m_nWakeRead >= 0)
        close(m_nWakeRead);
    if (m_nWakeWrite >= 0)
        close(m_nWakeWrite);
}

EventWaitResult CConsoleEventPump::Wait(SocketHandle socket, EventWaitFor what,
                                        PumpClock::time_point deadline) {
    for (;;) {
        const int timeout = PollTimeout(deadline);
        if (timeout == 0)
            return EventWaitResult::Deadline;
        pollfd fds[2] = {
            {int(socket), short(what == EventWaitFor::Readable ? POLLIN : POLLOUT), 0},
            {m_nWakeRead, POLLIN, 0},
        };
        const int n = poll(fds, m_nWakeRead >= 0 ? 2 : 1, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return EventWaitResult::Error;
        }
        // Tested before the socket, so a cancel wins when both are ready. Without a pipe, poll
        // gets one entry and this revents keeps its initial 0.
        if (n > 0 && (fds[1].revents & POLLIN)) {
            char sink[64];
            while (read(m_nWakeRead, sink, sizeof sink) > 0) {
            }
            return EventWaitResult::Cancelled;
        }
        // Any bit counts: poll reports errors and hang-ups unasked, and they return Ready too.
        if (n > 0 && fds[0].revents != 0)
            return EventWaitResult::Ready;
        // Timed out: loop once more so that the deadline, not poll's
        // millisecond rounding, decides.
    }
}

void CConsoleEventPump::Cancel() {
    if (m_nWakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(m_nWakeWrite, &byte, 1);
    }
}
