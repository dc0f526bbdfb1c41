/*
 * Checks how the component library is bound, replaced and freed, by return code and by the
 * library's own cancel counter. A load gives 0 when complete, 8193 when no library can be loaded
 * and 8192 when an entry point is missing; the count reads -1 while nothing is bound. The binding
 * is shared by the whole process, so the fixture frees it after each test.
 */
#include "app/ComponentLibrary.h"
#include "TempFolder.h"
#include "app/ErrorText.h"

#include <gtest/gtest.h>

namespace {

class ComponentLibrary : public testing::Test {
protected:
    void TearDown() override { FreeComponentLibrary(); }
};

TEST_F(ComponentLibrary, BindsTheLibraryBesideTheExecutable) {
    ASSERT_EQ(LoadComponentLibrary(), 0);
    // The counter lives in the library and may not start at zero, so the test compares against a
    // first reading.
    const long before = GetComponentCancelCount();
    ASSERT_GE(before, 0);
    CallComponentCancel();
    CallComponentCancel();
    EXPECT_EQ(GetComponentCancelCount(), before + 2);

    FreeComponentLibrary();
    EXPECT_EQ(GetComponentCancelCount(), -1);
    CallComponentCancel(); // unbound: nothing happens
    FreeComponentLibrary();
}

TEST_F(ComponentLibrary, NoLibraryGives8193) {
    TempFolder dir;
    EXPECT_EQ(LoadComponentLibraryFrom(dir.Path() + "/libnodrix.so"), 8193);
    EXPECT_EQ(GetErrorText(LoadComponentLibraryFrom(dir.Write("libnodrix.so", "not a library"))),
              "NODRIX.DLL not found");
    // A bare name would be searched for on the library path: refused.
    EXPECT_EQ(LoadComponentLibraryFrom("libnodrix.so"), 8193);
    EXPECT_EQ(GetComponentCancelCount(), -1);
    CallComponentCancel();
}

TEST_F(ComponentLibrary, MissingEntryPointGives8192AndKeepsTheOthers) {
    EXPECT_EQ(LoadComponentLibraryFrom(IPB_TWO_ENTRY_POINT_LIBRARY), 8192);
    // The library stays loaded and Cancel, looked up after the missing one, is kept.
    const long before = GetComponentCancelCount();
    ASSERT_GE(before, 0);
    CallComponentCancel();
    EXPECT_EQ(GetComponentCancelCount(), before + 1);
}

TEST_F(ComponentLibrary, LoadingAgainReplacesTheBinding) {
    // Starts from a partial binding: the failed load after it must drop that binding, hence the
    // count of -1, and must not prevent a later complete load.
    ASSERT_EQ(LoadComponentLibraryFrom(IPB_TWO_ENTRY_POINT_LIBRARY), 8192);
    TempFolder dir;
    EXPECT_EQ(LoadComponentLibraryFrom(dir.Path() + "/libnodrix.so"), 8193);
    EXPECT_EQ(GetComponentCancelCount(), -1);
    EXPECT_EQ(LoadComponentLibrary(), 0);
}

} // namespace
