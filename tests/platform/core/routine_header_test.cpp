// platform/core/routine.h stands on its own: this file includes no other engine header, so the
// handles it holds point at classes it has only declared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace {

std::vector<std::string> g_trail;

gp::Routine inner(int n) {
    g_trail.push_back("inner " + std::to_string(n));
    co_return;
}

gp::Routine outer() {
    g_trail.push_back("outer begins");
    co_await inner(1);
    co_await inner(2);
    g_trail.push_back("outer ends");
}

TEST(RoutineHeader, NestedRoutinesRunToTheirEndsInsideTheirParent) {
    g_trail.clear();
    gp::Routine r = outer();
    EXPECT_TRUE(g_trail.empty());  // made, not yet run
    EXPECT_FALSE(r.done());
    r.handle().resume();
    EXPECT_EQ(g_trail,
              (std::vector<std::string>{"outer begins", "inner 1", "inner 2", "outer ends"}));
    EXPECT_TRUE(r.done());
}

}  // namespace
