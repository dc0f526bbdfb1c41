#include "config/TransferPosterQt.h"

#include <QMetaObject>

#include <mutex>

// The relay as the posting side sees it: null once the relay is gone. The
// lock keeps the relay alive while a completion is queued to it.
struct QT_RELAY_LINK {
    std::mutex lock;
    QObject* pRelay = nullptr;
};

namespace {

// Lives on the receiver's thread as the receiver's child; completions queued
// to it are dropped with it.
class CTransferRelay : public QObject {
public:
    CTransferRelay(QObject* receiver, std::shared_ptr<QT_RELAY_LINK> link)
        : QObject(receiver), m_pLink(std::move(link)) {
        m_pLink->pRelay = this;
    }
    ~CTransferRelay() override {
        std::lock_guard lock(m_pLink->lock);
        m_pLink->pRelay = nullptr;
    }

private:
    std::shared_ptr<QT_RELAY_LINK> m_pLink;
};

} // namespace

CQtTransferPoster::CQtTransferPoster(QObject* receiver, Handler handler)
    : m_pLink(std::make_shared<QT_RELAY_LINK>()), m_handler(std::move(handler)) {
    if (receiver)
        new CTransferRelay(receiver, m_pLink);
}

CQtTransferPoster::~CQtTransferPoster() {
    // The last owner may be a worker thread: the relay goes on its own thread,
    // after the completions already queued to it.
    std::lock_guard lock(m_pLink->lock);
    if (m_pLink->pRelay)
        m_pLink->pRelay->deleteLater();
}

void CQtTransferPoster::Post(int32_t result, std::shared_ptr<CNodrix> item) {
    std::lock_guard lock(m_pLink->lock);
    if (!m_pLink->pRelay || !m_handler)
        return; // the receiver is gone
    // Copies only: the poster itself may be gone when the call runs.
    QMetaObject::invokeMethod(
        m_pLink->pRelay,
        [handler = m_handler, result, item = std::move(item)]() mutable {
            handler(WM_TRANSFER_DONE, result, std::move(item));
        },
        Qt::QueuedConnection);
}
