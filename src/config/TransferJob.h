#pragma once
#include "config/TransferPoster.h"

#include <cstdint>
#include <memory>

enum TransferJobKind : int32_t {
    JOB_UPLOAD = 0,   // send the local file as the device's configuration
    JOB_DOWNLOAD = 1, // fetch the device's configuration into the working copy
};

// A queued transfer: what to do and whom to tell when it ends. Made by the
// caller of StartJob, owned by the transfer object from then on.
class CTransferJob {
public:
    CTransferJob(TransferJobKind kind, std::shared_ptr<ITransferPoster> owner)
        : m_nKind(kind), m_pOwner(std::move(owner)) {}

    TransferJobKind m_nKind;
    std::shared_ptr<ITransferPoster> m_pOwner;
};
