#pragma once
// The apply page, told by the device operations controller when one of its
// transfers failed.
class CTransferNotifyTarget {
public:
    virtual ~CTransferNotifyTarget() = default;
    // nStep: the apply step that failed (2: the configuration transfer).
    virtual void ApplyFailed(int nStep) = 0;
};
