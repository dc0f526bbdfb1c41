#pragma once
// The simulator's single-threaded event loop: poll() over watched
// descriptors plus one-shot timers. Callbacks may add and remove watches and
// timers, also their own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CSimLoop {
public:
    using Clock = std::chrono::steady_clock;
    using FdCallback = std::function<void(short revents)>;
    using TimerCallback = std::function<void()>;
    using TimerId = uint64_t;

    CSimLoop();
    ~CSimLoop();
    CSimLoop(const CSimLoop&) = delete;
    CSimLoop& operator=(const CSimLoop&) = delete;

    void Watch(int fd, short events, FdCallback callback);
    void SetEvents(int fd, short events);
    void Unwatch(int fd);

    TimerId After(std::chrono::milliseconds delay, TimerCallback callback);
    void CancelTimer(TimerId id);

    // Until Stop, or SIGINT / SIGTERM.
    void Run();
    void Stop();

private:
    struct Watcher {
        short events;
        FdCallback callback;
    };
    std::map<int, Watcher> m_watchers;
    std::multimap<Clock::time_point, std::pair<TimerId, TimerCallback>> m_timers;
    TimerId m_nNextTimer = 1;
    bool m_bStop = false;
    int m_nSignalRead = -1;
};
