/*
 * Shares out a list's width among its columns by trying three cases in turn: everything fits, only
 * the rows fit, or not even the rows fit. The first two scale in proportion; the last cuts rank by
 * rank through CutWidest.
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
// pixels between them, if the minimum lets them.
void CutWidest(std::vector<int>& widths, std::vector<size_t> group, int over, int nMinimum) {
    // Walks from the narrowest column up, offering each an equal share of what is left. Widths 50,
    // 150 and 200 with 100 to give up leave 300: 50 is under its share of 100 and stays, then 250
    // over two columns cuts both others to 125.
    std::sort(group.begin(), group.end(),
              [&](size_t a, size_t b) { return widths[a] < widths[b]; });
    int total = 0;
    for (size_t i : group)
        total += widths[i];
    int remaining = total - over;
    for (size_t k = 0; k < group.size(); ++k) {
        const int share = remaining / static_cast<int>(group.size() - k);
        if (widths[group[k]] <= share) {
            remaining -= widths[group[k]];
            continue;
        }
        for (size_t j = k; j < group.size(); ++j)
            widths[group[j]] = std::min(widths[group[j]], std::max(share, nMinimum));
        return;
    }
}

} // namespace

std::vector<int> FitColumnWidths(const std::vector<COLUMN_NEED>& columns, int available,
                                 int nMinimum) {
    std::vector<int> wanted, needed;
    for (const COLUMN_NEED& c : columns) {
        // Keeps minimum <= needed <= wanted for every column, so the differences below are never
        // negative.
        needed.push_back(std::max(c.nNeeded, nMinimum));
        wanted.push_back(std::max(c.nWanted, needed.back()));
    }
    const int sumWanted = Sum(wanted);
    if (available <= 0 || sumWanted <= 0)
        return wanted;
    if (sumWanted <= available) {
        std::vector<int> widths = wanted;
        // Wanted 100 and 200 with 400 available: the extra 100 adds 33 and 66, and the first
        // column takes the last pixel, giving 134 and 266. The 64-bit type keeps the product from
        // overflowing.
        const int64_t extra = available - sumWanted;
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] += static_cast<int>(extra * wanted[i] / sumWanted);
        if (!widths.empty())
            widths.front() += available - Sum(widths); // what the rounding left
        return widths;
    }
    const int sumNeeded = Sum(needed);
    if (sumNeeded <= available) {
        std::vector<int> widths = needed;
        // The divisor is above 0, since sumWanted > available >= sumNeeded here. Rounding down
        // keeps the sum within available.
        const int64_t give = available - sumNeeded, headers = sumWanted - sumNeeded;
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] += static_cast<int>((wanted[i] - needed[i]) * give / headers);
        return widths;
    }
    std::vector<int> widths = needed;
    std::vector<int> ranks;
    for (const COLUMN_NEED& c : columns)
        ranks.push_back(c.nRank);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (const int nRank : ranks) {
        // Measured anew for each rank, so a higher rank gives up only what the lower ones could
        // not.
        const int over = Sum(widths) - available;
        if (over <= 0)
            break;
        std::vector<size_t> group;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].nRank == nRank)
                group.push_back(i);
        CutWidest(widths, group, over, nMinimum);
    }
    return widths;
}
