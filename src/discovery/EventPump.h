#pragma once
// Every blocking network wait of the discovery protocol goes through an event
// pump: it waits until a socket is ready, a deadline passes, or Cancel ends
// the wait. The console pump only sleeps; the Qt pump keeps the thread's
// events flowing so that the interface paints and a Cancel button works.
// Neither spins while it waits.
#include <chrono>
#include <cstdint>

// A native socket: a file descriptor on POSIX, a SOCKET on Windows.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle INVALID_SOCKET_HANDLE = -1;

using PumpClock = std::chrono::steady_clock;
// A deadline that never comes.
inline constexpr PumpClock::time_point PUMP_NO_DEADLINE = PumpClock::time_point::max();

// Whole milliseconds from now until deadline (not PUMP_NO_DEADLINE), rounded
// up so that a wait of that long never wakes early; 0 when it has passed.
inline long long MillisecondsUntil(PumpClock::time_point deadline,
                                   PumpClock::time_point now = PumpClock::now()) {
    if (now >= deadline)
        return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    return (us + 999) / 1000;
}

enum class EventWaitFor { Readable, Writable };

enum class EventWaitResult {
    Ready,     // the socket is readable / writable (or has an error to collect)
    Deadline,  // the deadline passed
    Cancelled, // Cancel was called
    Error      // the wait itself failed; errno (POSIX) tells why
};

class IEventPump {
public:
    virtual ~IEventPump() = default;

    // Waits for socket to become ready for what, until deadline. A deadline
    // already past ends the wait at once.
    virtual EventWaitResult Wait(SocketHandle socket, EventWaitFor what,
                                 PumpClock::time_point deadline) = 0;

    // Ends the wait in progress at once with Cancelled. May be called by a
    // handler that runs during the wait. A Cancel that finds no wait in
    // progress may end the next wait as Cancelled: callers keep their own
    // cancel state and wait again when it was not theirs.
    virtual void Cancel() = 0;
};
