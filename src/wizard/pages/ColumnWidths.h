#pragma once
#include <vector>

// What one column of a list asks for, in pixels: its widest text with its
// header (wanted), and its widest row alone (needed: a header may be cut
// before a row is). A kept column gives way only after all others.
struct COLUMN_NEED {
    int nWanted = 0;
    int nNeeded = 0;
    bool bKept = false;
};

// Column widths that fill `available` pixels. With room to spare every
// column gets what it wants and a share of the rest in proportion. Short of
// room, the headers are cut first (in proportion to what they want beyond
// their rows), then the rows of the columns not kept, then those of the
// kept ones: the widest of a group are cut to one common width, so that
// every narrower column still shows whole. No column is narrower than
// nMinimum. The widths sum to at most `available` unless the minimum forbids it. Without room at
// all (a list not laid out yet) each column gets what it wants.
std::vector<int> FitColumnWidths(const std::vector<COLUMN_NEED>& columns, int available,
                                 int nMinimum);
