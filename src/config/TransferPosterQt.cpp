#include "config/TransferPosterQt.h"

#include "app/ThreadAnnotations.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>

// The relay as the posting side sees it: null once the relay is gone. The
// lock keeps the relay alive while a completion is queued to it.
struct QT_RELAY_LINK {
    std::mutex lock;
    QObject* pRelay = nullptr;
};

namespace {

QEvent::Type TransferDoneEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// One completion on its way: made whole on the posting thread, then read and
// destroyed on the receiver's (ThreadSanitizer is told, as Qt's queue that
// orders the two is invisible to it).
class CTransferDoneEvent : public QEvent {
public:
    CTransferDoneEvent(CQtTransferPoster::Handler handler, int32_t result,
                       std::shared_ptr<CNodrix> item)
        : QEvent(TransferDoneEventType()), m_handler(std::move(handler)), m_nResult(result),
          m_pItem(std::move(item)) {}
    // Also when the event goes undelivered with its receiver.
    ~CTransferDoneEvent() override { IPB_HAPPENS_AFTER(this); }

    void Deliver() { m_handler(WM_TRANSFER_DONE, m_nResult, std::move(m_pItem)); }

private:
    CQtTransferPoster::Handler m_handler;
    int32_t m_nResult;
    std::shared_ptr<CNodrix> m_pItem;
};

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

    bool event(QEvent* e) override {
        IPB_HAPPENS_AFTER(e); // before the first read of a completion; no effect on others
        if (e->type() != TransferDoneEventType())
            return QObject::event(e);
        static_cast<CTransferDoneEvent*>(e)->Deliver();
        return true;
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
    // Copies only: the poster itself may be gone when the event arrives.
    auto* done = new CTransferDoneEvent(m_handler, result, std::move(item));
    IPB_HAPPENS_BEFORE(done);
    QCoreApplication::postEvent(m_pLink->pRelay, done);
}
