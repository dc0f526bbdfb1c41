#pragma once
#include <vector>

// What one column of a list asks for, in pixels: its widest text with its
// header (wanted), and its widest row alone (needed: a header may be cut
// before a row is). Columns of a lower rank give way before those of a
// higher one.
struct COLUMN_NEED {
    int nWanted = 0;
    int nNeeded = 0;
    int nRank = 0;
};

// Column widths that fill `available` pixels. With room to spare every
// column gets what it wants and a share of the rest in proportion. Short of
// room, the headers are cut first (in proportion to what they want beyond
// their rows), then the rows, rank by rank from the lowest: the widest of a
// rank are cut to one common width, so that every narrower column still
// shows whole. No column is narrower than nMinimum. The widths sum to at
// most `available` unless the minimum forbids it. Without room at all (a
// list not laid out yet) each column gets what it wants.
std::vector<int> FitColumnWidths(const std::vector<COLUMN_NEED>& columns, int available,
                                 int nMinimum);
