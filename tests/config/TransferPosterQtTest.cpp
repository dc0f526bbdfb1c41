// The Qt poster: completions posted from a worker arrive on the receiver's
// thread, and not at all once the receiver is gone.
#include "config/TransferPosterQt.h"
#include "config/Nodrix.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define IPB_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define IPB_UNDER_TSAN 1
#endif
#endif
#ifndef IPB_UNDER_TSAN
#define IPB_UNDER_TSAN 0
#endif

namespace {

struct DELIVERY {
    int nCalls = 0;
    unsigned nMessage = 0;
    int32_t nResult = 0;
    std::shared_ptr<CNodrix> pItem;
    std::thread::id thread;
};

void ProcessEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(TransferPosterQt, CompletionArrivesOnTheReceiversThread) {
    QObject receiver;
    DELIVERY got;
    auto poster = std::make_shared<CQtTransferPoster>(
        &receiver, [&got](unsigned message, int32_t result, std::shared_ptr<CNodrix> item) {
            ++got.nCalls;
            got.nMessage = message;
            got.nResult = result;
            got.pItem = std::move(item);
            got.thread = std::this_thread::get_id();
        });
    auto item = std::make_shared<CNodrix>();
    std::thread worker([poster, item]() mutable { poster->Post(404, std::move(item)); });
    worker.join();
    EXPECT_EQ(got.nCalls, 0) << "queued, not called on the worker";
    QElapsedTimer clock;
    clock.start();
    while (got.nCalls == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(got.nCalls, 1);
    EXPECT_EQ(got.nMessage, 0x0401u);
    EXPECT_EQ(got.nResult, 404);
    EXPECT_EQ(got.pItem, item);
    EXPECT_EQ(got.thread, std::this_thread::get_id());
}

TEST(TransferPosterQt, NothingIsDeliveredToAReceiverThatIsGone) {
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    auto poster = std::make_shared<CQtTransferPoster>(
        receiver.get(), [&calls](unsigned, int32_t, std::shared_ptr<CNodrix>) { ++calls; });
    std::thread worker([poster] { poster->Post(0, nullptr); });
    worker.join();
    receiver.reset();
    // The poster may also die first, on the worker's side.
    std::thread last([p = std::move(poster)]() mutable { p.reset(); });
    last.join();
    ProcessEventsFor(100);
    EXPECT_EQ(calls, 0);
}

// A receiver whose handler uses its own members, as the controller does: a
// delivery after its end would touch freed memory (and fail under ASan).
class CCountingReceiver : public QObject {
public:
    std::shared_ptr<CQtTransferPoster> MakePoster() {
        return std::make_shared<CQtTransferPoster>(
            this, [this](unsigned, int32_t, std::shared_ptr<CNodrix>) { ++*m_pCalls; });
    }
    std::shared_ptr<int> m_pCalls = std::make_shared<int>(0);
};

TEST(TransferPosterQt, CompletionPostedAfterTheReceiverIsGoneIsDropped) {
    auto receiver = std::make_unique<CCountingReceiver>();
    const std::shared_ptr<int> calls = receiver->m_pCalls;
    auto poster = receiver->MakePoster();
    auto item = std::make_shared<CNodrix>();
    const std::weak_ptr<CNodrix> weakItem = item;
    receiver.reset();
    // The worker finishes only now, as a transfer the owner no longer waits for.
    std::thread worker([poster, item = std::move(item)]() mutable { poster->Post(0, item); });
    worker.join();
    ProcessEventsFor(100);
    EXPECT_EQ(*calls, 0);
    EXPECT_TRUE(weakItem.expired()) << "the dropped completion does not keep its object";
}

TEST(TransferPosterQt, QueuedCompletionsGoWithAReceiverDestroyedByItsParent) {
    auto parent = std::make_unique<QObject>();
    auto* receiver = new CCountingReceiver;
    receiver->setParent(parent.get());
    const std::shared_ptr<int> calls = receiver->m_pCalls;
    auto poster = receiver->MakePoster();
    std::thread worker([poster] {
        for (int32_t result : {0, 401, 12017})
            poster->Post(result, nullptr);
    });
    worker.join();
    parent.reset(); // the page goes, and its controller with it
    ProcessEventsFor(100);
    EXPECT_EQ(*calls, 0);
    poster.reset();
    ProcessEventsFor(50);
}

TEST(TransferPosterQt, PostsRacingTheReceiversEndAreDeliveredOrDroppedWhole) {
#if IPB_UNDER_TSAN
    // Qt's event queue is not instrumented: ThreadSanitizer sees the hand-over
    // of every queued completion as a race. ASan and the plain build run it.
    GTEST_SKIP() << "completions cross threads through Qt's uninstrumented event queue";
#endif
    // A worker keeps posting while the receiver is destroyed between two
    // rounds of the event loop: each completion either arrives while the
    // receiver lives or not at all.
    for (int round = 0; round < 20; ++round) {
        auto receiver = std::make_unique<CCountingReceiver>();
        const std::shared_ptr<int> calls = receiver->m_pCalls;
        auto poster = receiver->MakePoster();
        std::atomic<int> posted{0};
        std::thread worker([poster, &posted] {
            for (int i = 0; i < 200; ++i) {
                poster->Post(i, nullptr);
                ++posted;
            }
        });
        while (posted < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const int delivered = *calls;
        receiver.reset();
        worker.join();
        ProcessEventsFor(10);
        EXPECT_EQ(*calls, delivered) << "nothing after the receiver's end";
        EXPECT_LE(delivered, 200);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
