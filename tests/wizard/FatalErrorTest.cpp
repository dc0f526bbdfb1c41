// The wizard's last word when its language file goes missing during a run.
#include "app/IPBufferAppQt.h"
#include "app/Language.h"
#include "resources/LanguageKeys.h"
#include "wizard/UiHooks.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The lookup runs in a child process that has to end with exit code 1. The hook's recorded data
// would die with the child, so it prints the box to stderr, the one output EXPECT_EXIT matches
// against its pattern.
TEST(FatalErrorDeathTest, MissingLanguageFileShowsAWarningBoxThenExitsWithOne) {
    // This style runs the test program again for the child instead of only forking it, so threads
    // of the parent cannot leave it half copied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetMessageBoxHook([](const MessageBoxCall& call) {
                std::fprintf(stderr, "box caption=[%s] type=%u text=[%s]\n",
                             qPrintable(call.strCaption), call.nType, qPrintable(call.strText));
                return IDOK;
            });
            SetFatalErrorHandler(&CIPBufferApp::ShowFatalError);
            CLanguage("/nonexistent-ipbuffer/wizard.lang").GetString(IDS_TITOLO_NOMEAPP);
        },
        ::testing::ExitedWithCode(1),
        "box caption=\\[Error\\] type=48 text=\\[Could not load necessary "
        "/nonexistent-ipbuffer/wizard.lang component, necessary for the software. The "
        "application will be closed.\\]");
}

TEST(FatalErrorDeathTest, LookupOnAWorkerThreadShowsTheBoxOnTheInterfaceThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetMessageBoxHook([](const MessageBoxCall&) {
                // Compared inside the hook, since the thread that runs the hook is the one that
                // would show the box.
                std::fprintf(stderr, "box on the interface thread: %d\n",
                             QThread::currentThread() == qApp->thread());
                return IDOK;
            });
            SetFatalErrorHandler(&CIPBufferApp::ShowFatalError);
            std::thread([] {
                // Detached rather than joined: a join would block the interface thread, which has
                // to process events to show the box. If no box ends the process within 60 seconds,
                // the loop quits and exit code 2 fails the test.
                CLanguage("/nonexistent-ipbuffer/wizard.lang").GetString(IDS_TITOLO_NOMEAPP);
            }).detach();
            // The interface thread goes on with its events, as in a running wizard.
            QEventLoop loop;
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1), "box on the interface thread: 1");
}

} // namespace
