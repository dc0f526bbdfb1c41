// How the device list's columns share its width.
#include "wizard/pages/ColumnWidths.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Checks FitColumnWidths as plain arithmetic, with no widget involved: each column gives its
// wanted width, its needed width and a rank, and the call adds the available room and a minimum.
// Spare room is shared in proportion to the wanted widths; when room is short, the excess over the
// needed widths goes first, then the lowest rank is cut before the next.
TEST(FitColumnWidths, SharesTheRoomThereIsAndCutsWhatGivesWayFirst) {
    const std::vector<COLUMN_NEED> columns = {
        {100, 80, 1}, // a header wider than its rows
        {60, 60, 1},
        {50, 40, 0},
        {90, 30, 0},
    }; // wanted 300, needed 210
    // At 255 there are 45 pixels missing out of an excess of 90, so each column gives half of its
    // own: 100 - 10, 60 - 0, 50 - 5 and 90 - 30.
    const struct {
        const char* what;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {"just room", 300, {100, 60, 50, 90}},
        {"room to spare: in proportion, all of it", 600, {200, 120, 100, 180}},
        {"headers cut in proportion to their excess", 255, {90, 60, 45, 60}},
        {"rows just whole", 210, {80, 60, 40, 30}},
        {"the others cut first, the widest of them first", 200, {80, 60, 30, 30}},
        {"then cut together, never below the minimum", 180, {80, 60, 20, 20}},
        {"then the next rank, the widest first", 110, {35, 35, 20, 20}},
        {"the minimum holds", 50, {20, 20, 20, 20}},
        {"a list not laid out yet: what they want", 0, {100, 60, 50, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> widths = FitColumnWidths(columns, c.available, 20);
        EXPECT_EQ(widths, c.widths);
        // Four columns at the minimum of 20 take 80, so with less room the sum has to exceed it.
        if (c.available >= 80) {
            EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), c.available);
        }
    }
}

// The widest column of a rank is cut before a narrower one of a higher rank.
TEST(FitColumnWidths, AHigherRankKeepsItsWidthWhereALowerOneCanGiveIt) {
    const std::vector<COLUMN_NEED> columns = {{150, 150, 2}, {100, 100, 1}, {60, 60, 1}};
    EXPECT_EQ(FitColumnWidths(columns, 290, 20), (std::vector<int>{150, 80, 60}));
    EXPECT_EQ(FitColumnWidths(columns, 200, 20), (std::vector<int>{150, 25, 25}));
    // Rank 1 is down to 20 + 20, so rank 2 has to give way too: 150 - 40 = 110.
    EXPECT_EQ(FitColumnWidths(columns, 150, 20), (std::vector<int>{110, 20, 20}));
}

// A heading that shows whole on two lines keeps that width while rows of
// its rank or of a higher one can still give way; only headings that do not
// fit side by side are cut.
TEST(FitColumnWidths, RowsGiveWayBeforeAHeadingIsCut) {
    const std::vector<COLUMN_NEED> columns = {
        {100, 80, 1, 0},
        {60, 60, 1, 0},
        {50, 40, 0, 45}, // a heading wider than its rows
        {90, 30, 0, 70}, // the same, much wider
    };                   // wanted 300, needed with the headings 255
    const struct {
        const char* what;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {"just room", 300, {100, 60, 50, 90}},
        {"one-line room given up in proportion", 270, {86, 60, 46, 76}},
        {"the headings stay, the next rank's rows give way", 230, {57, 57, 45, 70}},
        {"headings cut only where they do not fit at all", 150, {20, 20, 45, 65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitColumnWidths(columns, c.available, 20), c.widths);
    }
}

TEST(FitColumnWidths, RoundingLeavesNoPixelUnused) {
    const std::vector<COLUMN_NEED> columns = {{33, 33, 1}, {33, 33, 0}, {34, 34, 0}};
    // 101 is one pixel more than the wanted 100, which proportional shares cannot divide into
    // whole numbers.
    for (int available : {101, 150, 307}) {
        const std::vector<int> widths = FitColumnWidths(columns, available, 10);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), available) << available;
    }
}

} // namespace
