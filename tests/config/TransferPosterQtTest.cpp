// The Qt poster: completions posted from a worker arrive on the receiver's
// thread, and not at all once the receiver is gone.
#include "config/TransferPosterQt.h"
#include "config/Nodrix.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
