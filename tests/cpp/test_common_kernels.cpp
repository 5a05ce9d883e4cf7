// Shared search kernels of common/: the running first extreme.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "common/extreme.hpp"

namespace splitmex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Offered at positions 10, 11, ...; the tracker is made with position -1,
// which must survive when nothing but NaN is offered.
TEST(CommonKernelsRunningExtreme, PositionsAndNanRule) {
  struct Case {
    std::vector<double> v;
    int64_t min_at, max_at;  // -1: nothing taken
  };
  const Case cases[] = {
      {{}, -1, -1},
      {{kNaN, kNaN, kNaN}, -1, -1},   // NaN never taken, the made position stays
      {{kNaN, 5, kNaN, 5, 7}, 11, 14},  // first non-NaN taken, ties keep it
      {{0.0, -0.0, 1, -1}, 13, 12},     // -0 equals +0
  };
  for (const Case& c : cases) {
    RunningExtreme<false, int64_t> lo(-1);
    RunningExtreme<true, int64_t> hi(-1);
    for (size_t k = 0; k < c.v.size(); ++k) {
      lo.offer(c.v[k], 10 + static_cast<int64_t>(k));
      hi.offer(c.v[k], 10 + static_cast<int64_t>(k));
    }
    EXPECT_EQ(lo.index, c.min_at);
    EXPECT_EQ(hi.index, c.max_at);
    EXPECT_EQ(lo.found(), c.min_at >= 0);
    EXPECT_EQ(hi.found(), c.max_at >= 0);
  }
}

}  // namespace
}  // namespace splitmex
