#pragma once
// The pump of console programs and of the core's default: poll() on the
// socket and on a wake-up pipe. Cancel may come from any thread (it only
// writes one byte to the pipe).
#include "discovery/EventPump.h"

class CConsoleEventPump : public IEventPump {
public:
    CConsoleEventPump();
    ~CConsoleEventPump() override;
    CConsoleEventPump(const CConsoleEventPump&) = delete;
    CConsoleEventPump& operator=(const CConsoleEventPump&) = delete;

    EventWaitResult Wait(SocketHandle socket, EventWaitFor what,
                         PumpClock::time_point deadline) override;
    void Cancel() override;

private:
    int m_nWakeRead = -1;
    int m_nWakeWrite = -1;
};
