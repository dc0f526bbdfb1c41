#include "config/TransferPosterQt.h"

#include <QMetaObject>

CQtTransferPoster::CQtTransferPoster(QObject* receiver, Handler handler)
    : m_pReceiver(receiver), m_handler(std::move(handler)), m_pRelay(new QObject) {
    if (receiver)
        m_pRelay->moveToThread(receiver->thread());
}

CQtTransferPoster::~CQtTransferPoster() {
    // The last owner may be a worker thread: the relay goes on its own thread,
    // after the calls already queued to it.
    m_pRelay->deleteLater();
}

void CQtTransferPoster::Post(int32_t result, std::shared_ptr<CNodrix> item) {
    // Copies only: the poster itself may be gone when the call runs.
    QMetaObject::invokeMethod(
        m_pRelay,
        [receiver = m_pReceiver, handler = m_handler, result, item = std::move(item)]() mutable {
            if (receiver && handler)
                handler(WM_TRANSFER_DONE, result, std::move(item));
        },
        Qt::QueuedConnection);
}
