/*
 * Shares the pixels of a list among its columns. FitColumnWidths works out the widths of each
 * column so that wanted is at least needed and needed at least the heading, then takes the first
 * case that fits: spare room, less header room, or cut rows. In the last case CutByRank goes
 * through the ranks and CutWidest levels the columns of one rank.
 */
#include "wizard/pages/ColumnWidths.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

int Sum(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// Cuts the widest of `group` to one common width so that they give up `over`
// pixels between them, none below its floor.
void CutWidest(std::vector<int>& widths, const std::vector<size_t>& group, int over,
               const std::vector<int>& floors) {
    int target = -over;
    int widest = 0;
    for (size_t i : group) {
        target += widths[i];
        widest = std::max(widest, widths[i]);
    }
    const auto cutTo = [&](int level) {
        int sum = 0;
        for (size_t i : group)
            sum += std::min(widths[i], std::max(level, floors[i]));
        return sum;
    };
    // The widest common width that gives up enough, or the floors.
    int lo = 0, hi = widest;
    // Bisects on the level, as the sum never falls when the level rises. Widths 100, 60 and 30
    // with low floors and 40 over have a target of 150 and end at level 60: 60, 60, 30. When even
    // the floors exceed the target, lo stays 0 and the floors stand.
    while (lo < hi) {
        // Rounded up: otherwise lo = mid would repeat forever once hi is lo + 1.
        const int mid = (lo + hi + 1) / 2;
        if (cutTo(mid) <= target)
            lo = mid;
        else
            hi = mid - 1;
    }
    for (size_t i : group)
        widths[i] = std::min(widths[i], std::max(lo, floors[i]));
}

// Cuts rank by rank from the lowest until the widths fit, none below its floor.
void CutByRank(std::vector<int>& widths, const std::vector<COLUMN_NEED>& columns, int available,
               const std::vector<int>& floors) {
    std::vector<int> ranks;
    for (const COLUMN_NEED& c : columns)
        ranks.push_back(c.nRank);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (const int nRank : ranks) {
        const int over = Sum(widths) - available;
        if (over <= 0)
            return;
        std::vector<size_t> group;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].nRank == nRank)
                group.push_back(i);
        CutWidest(widths, group, over, floors);
    }
}

} // namespace

std::vector<int> FitColumnWidths(const std::vector<COLUMN_NEED>& columns, int available,
                                 int nMinimum) {
    std::vector<int> wanted, needed, headings, minimums;
    for (const COLUMN_NEED& c : columns) {
        headings.push_back(std::max(c.nHeading, nMinimum));
        needed.push_back(std::max({c.nNeeded, nMinimum, headings.back()}));
        wanted.push_back(std::max(c.nWanted, needed.back()));
        minimums.push_back(nMinimum);
    }
    const int sumWanted = Sum(wanted);
    if (available <= 0 || sumWanted <= 0)
        return wanted;
    if (sumWanted <= available) {
        std::vector<int> widths = wanted;
        const int64_t extra = available - sumWanted;
        // Wanted 100 and 50 in 160 pixels: the 10 spare give 6 and 3, and the first column takes
        // the pixel left, so 107 and 53.
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] += static_cast<int>(extra * wanted[i] / sumWanted);
        if (!widths.empty())
            widths.front() += available - Sum(widths); // what the rounding left
        return widths;
    }
    const int sumNeeded = Sum(needed);
    if (sumNeeded <= available) {
        std::vector<int> widths = needed;
        const int64_t give = available - sumNeeded, headers = sumWanted - sumNeeded;
        // headers is above 0 here, as wanted does not fit and needed does. Wanted 100 and 80,
        // needed 60 and 70, 150 available: 20 of the 50 can be given, so 76 and 74.
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] += static_cast<int>((wanted[i] - needed[i]) * give / headers);
        return widths;
    }
    std::vector<int> widths = needed;
    CutByRank(widths, columns, available, headings);
    // Still too wide means that every column is already down to its heading, so the second pass
    // starts from there.
    if (Sum(widths) > available)
        CutByRank(widths, columns, available, minimums);
    return widths;
}
