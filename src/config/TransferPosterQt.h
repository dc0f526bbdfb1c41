#pragma once
// The poster of the Qt program: a completion is queued onto the receiver's
// thread and handed to the handler there as (WM_TRANSFER_DONE, result, item).
// Nothing is delivered once the receiver is gone.
#include "config/TransferPoster.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CQtTransferPoster : public ITransferPoster {
public:
    using Handler =
        std::function<void(unsigned message, int32_t result, std::shared_ptr<CNodrix> item)>;

    // Made on the receiver's thread.
    CQtTransferPoster(QObject* receiver, Handler handler);
    ~CQtTransferPoster() override;

    // Any thread.
    void Post(int32_t result, std::shared_ptr<CNodrix> item) override;

private:
    QPointer<QObject> m_pReceiver;
    Handler m_handler;
    // Lives on the receiver's thread and outlives this poster until every
    // completion queued through it has been handled.
    QObject* m_pRelay;
};
