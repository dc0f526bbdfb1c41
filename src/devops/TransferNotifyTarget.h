#pragma once
// The apply page, told by the device operations controller of the end of
// every transfer of the controller; it acts only on those it started.
#include "devops/TransferResult.h"

class CTransferNotifyTarget {
public:
    // The apply steps that can fail.
    static constexpr int APPLY_FAILED_ADDRESS = 1; // the address assignment
    static constexpr int APPLY_FAILED_SEND = 2;    // the configuration transfer

    virtual ~CTransferNotifyTarget() = default;
    virtual void TransferEnded(const TRANSFER_RESULT& result) = 0;
};
