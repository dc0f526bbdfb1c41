#pragma once
// How a transfer worker reports its end: it hands (result, transfer object) to
// the owner's poster, which queues it for the owner's thread. That is the only
// way a worker talks back.
#include <cstdint>
#include <memory>

class CNodrix;

// The message a finished transfer stands for (WM_USER + 1).
inline constexpr unsigned WM_TRANSFER_DONE = 0x0400 + 1;

class ITransferPoster {
public:
    virtual ~ITransferPoster() = default;
    // Called once per transfer, from the worker thread, as its last act.
    virtual void Post(int32_t result, std::shared_ptr<CNodrix> item) = 0;
};
