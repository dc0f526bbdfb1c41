#pragma once
// The median of a benchmark's rounds: a shared machine's outliers move it least.
#include <algorithm>
#include <vector>

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
