#pragma once
// The apply page, told by the device operations controller when one of its
// transfers failed, and of the end of every transfer.
#include <cstdint>

class CTransferNotifyTarget {
public:
    // The apply steps that can fail.
    static constexpr int APPLY_FAILED_ADDRESS = 1; // the address assignment
    static constexpr int APPLY_FAILED_SEND = 2;    // the configuration transfer

    virtual ~CTransferNotifyTarget() = default;
    // nStep: the apply step that failed, APPLY_FAILED_*.
    virtual void ApplyFailed(int nStep) = 0;
    // Any transfer of the controller ended with code, after ApplyFailed for
    // a failure: the page shows "done" only once its upload reported 0.
    virtual void TransferEnded(int32_t code) = 0;
};
