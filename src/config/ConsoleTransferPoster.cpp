/*
 * Carries finished transfers from the threads that post them to the thread that waits, through a
 * queue under one mutex with a condition variable. RunTransfer builds on it to make one job
 * synchronous.
 */
#include "config/ConsoleTransferPoster.h"

#include "config/Nodrix.h"

#include <chrono>

void CConsoleTransferPoster::Post(int32_t result, std::shared_ptr<CNodrix> item) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(TRANSFER_DONE{WM_TRANSFER_DONE, result, std::move(item)});
    }
    // Notified after the lock is released, so a woken waiter need not block on it.
    m_ready.notify_all();
}

bool CConsoleTransferPoster::Wait(TRANSFER_DONE& done, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_queue.empty(); };
    if (timeoutMs < 0)
        m_ready.wait(lock, ready);
    else if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    done = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

bool RunTransfer(const std::shared_ptr<CNodrix>& item, TransferJobKind kind, int32_t& result) {
    auto poster = std::make_shared<CConsoleTransferPoster>();
    item->StartJob(std::make_unique<CTransferJob>(kind, poster));
    // Without a queued job no completion would come, and the unlimited wait below would not end.
    if (!item->IsQueued())
        return false;
    TRANSFER_DONE done;
    do {
        poster->Wait(done);
    } while (done.pItem != item);
    result = done.nResult;
    item->OnJobDone();
    return true;
}
