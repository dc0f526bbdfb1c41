#pragma once
#include <vector>

// What one column of a list asks for, in pixels: its widest text with its
// header on one line (wanted), its widest row alone (needed), and its
// header as narrow as it shows whole (heading, on two lines where it may
// break). Columns of a lower rank give way before those of a higher one.
struct COLUMN_NEED {
    int nWanted = 0;
    int nNeeded = 0;
    int nRank = 0;
    int nHeading = 0;
};

// Column widths that fill `available` pixels. With room to spare every
// column gets what it wants and a share of the rest in proportion. Short of
// room, the headers give up their one-line room first (in proportion to what
// they want beyond their rows and headings), then the rows, rank by rank
// from the lowest: the widest of a rank are cut to one common width, so that
// every narrower column still shows whole, but no column below its heading.
// Only where the headings alone do not fit are they cut too, rank by rank
// again. No column is narrower than nMinimum. The widths sum to at most
// `available` unless the minimum forbids it. Without room at all (a list not
// laid out yet) each column gets what it wants.
std::vector<int> FitColumnWidths(const std::vector<COLUMN_NEED>& columns, int available,
                                 int nMinimum);
