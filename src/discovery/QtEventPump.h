#pragma once
// The pump of the Qt interface: a wait runs a nested event loop, so the
// interface keeps painting and its handlers (a Cancel button, timers) run
// while the protocol waits. A socket notifier ends the loop when the socket
// is ready, a single-shot timer at the deadline. GUI thread only.
#include "discovery/EventPump.h"

#include <vector>

class QEventLoop;

class CQtEventPump : public IEventPump {
public:
    CQtEventPump() = default;
    ~CQtEventPump() override = default;

    EventWaitResult Wait(SocketHandle socket, EventWaitFor what,
                         PumpClock::time_point deadline) override;
    void Cancel() override;

private:
    std::vector<QEventLoop*> m_loops; // nested waits, innermost last
    bool m_bCancelPending = false;
};
