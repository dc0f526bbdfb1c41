// The desktop's language on Windows: the user's interface language, which
// the Wine wrapper of the tests makes Italian (tools/testlan/wine).
#include "app/ConfigOverrides.h"
#include "app/Language.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopLanguageWin, IsTheUsersInterfaceLanguage) {
    EXPECT_EQ(GetDesktopLanguage(), "it");
    EXPECT_EQ(LanguageSectionFor(GetDesktopLanguage()), "ITA");
}

} // namespace
