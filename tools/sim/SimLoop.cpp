/*
 * Runs callbacks from one thread: each round of Run fires the due timers, sleeps in poll() until
 * the next timer or descriptor event, then calls the watchers that have events. SIGINT and SIGTERM
 * reach that poll() as a byte in a pipe, so they end Run between callbacks and not inside one.
 */
#include "SimLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// A handler gets no object, so the write end is global; it is set before the handlers are
// installed.
int g_signalWrite = -1;

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = write(g_signalWrite, &byte, 1);
}

} // namespace

CSimLoop::CSimLoop() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_nSignalRead = fds[0];
        g_signalWrite = fds[1];
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
    }
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

CSimLoop::~CSimLoop() {
    if (m_nSignalRead >= 0)
        close(m_nSignalRead);
}

void CSimLoop::Watch(int fd, short events, FdCallback callback) {
    m_watchers[fd] = Watcher{events, std::move(callback)};
}

void CSimLoop::SetEvents(int fd, short events) {
    if (auto it = m_watchers.find(fd); it != m_watchers.end())
        it->second.events = events;
}

void CSimLoop::Unwatch(int fd) {
    m_watchers.erase(fd);
}

CSimLoop::TimerId CSimLoop::After(std::chrono::milliseconds delay, TimerCallback callback) {
    const TimerId id = m_nNextTimer++;
    // Sorted by due time, so begin() is the next to fire; an id is found only by a search.
    m_timers.emplace(Clock::now() + delay, std::make_pair(id, std::move(callback)));
    return id;
}

void CSimLoop::CancelTimer(TimerId id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->second.first == id) {
            m_timers.erase(it);
            return;
        }
}

void CSimLoop::Stop() {
    m_bStop = true;
}

void CSimLoop::Run() {
    std::vector<pollfd> fds;
    while (!m_bStop) {
        // Timers that are due, oldest first.
        const auto now = Clock::now();
        while (!m_timers.empty() && m_timers.begin()->first <= now && !m_bStop) {
            // Moved out and erased before the call, so the callback may add or cancel timers
            // freely.
            auto callback = std::move(m_timers.begin()->second.second);
            m_timers.erase(m_timers.begin());
            callback();
        }
        if (m_bStop)
            break;
        int timeout = -1;
        if (!m_timers.empty()) {
            const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(
                                  m_timers.begin()->first - Clock::now())
                                  .count();
            // Rounded up: 1200 µs gives 2 ms, where 1 ms would wake too early and poll again.
            timeout = wait <= 0 ? 0 : int((wait + 999) / 1000);
        }
        fds.clear();
        fds.push_back({m_nSignalRead, POLLIN, 0});
        for (const auto& [fd, watcher] : m_watchers)
            fds.push_back({fd, watcher.events, 0});
        const int n = poll(fds.data(), fds.size(), timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN)
            break;
        for (std::size_t i = 1; i < fds.size() && !m_bStop; ++i) {
            if (fds[i].revents == 0)
                continue;
            // The watcher may have gone in an earlier callback of this round.
            auto it = m_watchers.find(fds[i].fd);
            if (it == m_watchers.end())
                continue;
            FdCallback callback = it->second.callback; // a copy: it may unwatch itself
            callback(fds[i].revents);
        }
    }
}
