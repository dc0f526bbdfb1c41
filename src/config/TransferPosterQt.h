#pragma once
// The poster of the Qt program: a completion is queued onto the receiver's
// thread and handed to the handler there as (WM_TRANSFER_DONE, result, item).
// Delivery is bound to the receiver's life: its relay is a child of the
// receiver, so a completion still queued when the receiver is destroyed goes
// with it, and one posted later is dropped at once.
#include "config/TransferPoster.h"

#include <QObject>

#include <functional>

struct QT_RELAY_LINK;

class CQtTransferPoster : public ITransferPoster {
public:
    using Handler =
        std::function<void(unsigned message, int32_t result, std::shared_ptr<CNodrix> item)>;

    // Made on the receiver's thread. A null receiver receives nothing.
    CQtTransferPoster(QObject* receiver, Handler handler);
    ~CQtTransferPoster() override;

    // Any thread.
    void Post(int32_t result, std::shared_ptr<CNodrix> item) override;

private:
    // Shared with the relay, which clears it when it is destroyed.
    std::shared_ptr<QT_RELAY_LINK> m_pLink;
    Handler m_handler;
};
