#pragma once
// A plan's rows from its text, for the fleet unit tests; the parse must succeed.
#include "fleet/FleetPlan.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

inline std::vector<PLAN_ROW> Plan(const std::string& text) {
    std::vector<PLAN_ROW> rows;
    std::string error;
    EXPECT_TRUE(ParseFleetPlan(text, rows, error)) << error;
    return rows;
}
