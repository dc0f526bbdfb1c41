#pragma once
// The poster of a console program: completions wait in a queue that the
// owning thread drains with Wait.
#include "config/TransferJob.h"
#include "config/TransferPoster.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct TRANSFER_DONE {
    unsigned nMessage = WM_TRANSFER_DONE;
    int32_t nResult = 0;
    std::shared_ptr<CNodrix> pItem;
};

class CConsoleTransferPoster : public ITransferPoster {
public:
    void Post(int32_t result, std::shared_ptr<CNodrix> item) override;

    // The next completion, waiting up to timeoutMs (negative: no limit);
    // false when none came in time.
    bool Wait(TRANSFER_DONE& done, int timeoutMs = -1);

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<TRANSFER_DONE> m_queue;
};

// One transfer of item run to its end from the calling thread: StartJob with
// a console poster, wait for the completion, OnJobDone. False, with nothing
// started, for a device without an address.
bool RunTransfer(const std::shared_ptr<CNodrix>& item, TransferJobKind kind, int32_t& result);
