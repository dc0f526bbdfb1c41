/*
 * Turns a blocking wait into a nested Qt event loop that ends when the socket is ready, the timer
 * fires or Cancel is called, each with its own exit code. Cancel stops the innermost loop, or
 * leaves a flag for the next Wait when no loop runs. The stored pointers refer to loops on the
 * stack, so they stay listed only while exec runs.
 */
#include "discovery/QtEventPump.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <climits>

namespace {
// exec() return codes
// Unusual values, so that an application-wide exit() is not mistaken for one.
enum { LOOP_READY = 0x1B0F1, LOOP_DEADLINE = 0x1B0F2, LOOP_CANCELLED = 0x1B0F3 };
} // namespace

EventWaitResult CQtEventPump::Wait(SocketHandle socket, EventWaitFor what,
                                   PumpClock::time_point deadline) {
    // Consumed once and tested before the deadline, so an early Cancel wins even over an expired
    // deadline.
    if (m_bCancelPending) {
        m_bCancelPending = false;
        return EventWaitResult::Cancelled;
    }
    for (;;) {
        const auto now = PumpClock::now();
        if (now >= deadline)
            return EventWaitResult::Deadline;

        QEventLoop loop;
        QSocketNotifier notifier(qintptr(socket), what == EventWaitFor::Readable
                                                      ? QSocketNotifier::Read
                                                      : QSocketNotifier::Write);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop,
                         [&loop] { loop.exit(LOOP_READY); });
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(LOOP_DEADLINE); });
        // Without a deadline the timer never starts. INT_MAX milliseconds is about 24.8 days; a
        // longer wait runs in several rounds.
        if (deadline != PUMP_NO_DEADLINE) {
            const long long ms = MillisecondsUntil(deadline, now);
            timer.start(ms > INT_MAX ? INT_MAX : int(ms));
        }

        m_loops.push_back(&loop);
        const int code = loop.exec();
        m_loops.pop_back();

        switch (code) {
        case LOOP_READY:
            return EventWaitResult::Ready;
        case LOOP_CANCELLED:
            return EventWaitResult::Cancelled;
        default:
            // The timer may fire a hair early or have been capped: the
            // deadline, checked at the top, decides.
            break;
        }
    }
}

void CQtEventPump::Cancel() {
    if (m_loops.empty())
        m_bCancelPending = true;
    else
        m_loops.back()->exit(LOOP_CANCELLED);
}
