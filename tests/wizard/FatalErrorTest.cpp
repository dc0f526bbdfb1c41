// The wizard's last word when its language file goes missing during a run.
#include "app/IPBufferAppQt.h"
#include "app/Language.h"
#include "resources/LanguageKeys.h"
#include "wizard/UiHooks.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

TEST(FatalErrorDeathTest, MissingLanguageFileShowsAWarningBoxThenExitsWithOne) {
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

} // namespace
