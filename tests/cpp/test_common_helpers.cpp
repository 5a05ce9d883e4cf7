// The shared numeric helpers on the cases where a naive version differs:
// -0 against +0, NaN, ties, rounding order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/stable_sort_into.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using test::kInf;
using test::kNaN;
using Perm = std::vector<int32_t>;

bool negative_zero(double v) { return v == 0.0 && std::signbit(v); }

// ---------------------------------------------------------------------------
// sort and sortrows

TEST(CommonHelpersSort, StableNanLastZerosEqual) {
  struct Case {
    std::vector<double> v;
    Perm want;  // 0-based positions in sorted order
  };
  const Case cases[] = {
      {{}, {}},
      {{5}, {0}},
      // -0 and +0 are equal: input order, whichever sign comes first.
      {{0.0, -0.0, -1, -0.0, 0.0}, {2, 0, 1, 3, 4}},
      // every NaN after every number, Inf included, NaNs in input order
      {{kNaN, kInf, 1, kNaN, -kInf, 1}, {4, 2, 5, 1, 0, 3}},
      // ties keep input order
      {{2, 1, 2, 1, 2}, {1, 3, 0, 2, 4}},
      {{kNaN, kNaN, kNaN}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.v.size());
    EXPECT_EQ(sort_perm(c.v.data(), n), c.want);
    Perm perm(n), tmp(n);
    sort_perm_into(c.v.data(), n, perm.data(), tmp.data());
    EXPECT_EQ(perm, c.want);
  }
}

// The allocation-free merge sort gives sort_perm's permutation at every
// length (odd tails of the bottom-up passes included).
TEST(CommonHelpersSort, MergeSortIntoBuffersMatchesSortPerm) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> pick(0, 7);
  const double values[] = {-1.5, -0.0, 0.0, 2, kNaN, kInf, -kInf, 2};
  for (int32_t n = 0; n <= 70; ++n) {
    for (int rep = 0; rep < 5; ++rep) {
      std::vector<double> v(n);
      for (double& d : v) d = values[pick(rng)];
      Perm perm(n), tmp(n);
      sort_perm_into(v.data(), n, perm.data(), tmp.data());
      ASSERT_EQ(perm, sort_perm(v.data(), n)) << "n " << n;
    }
  }
}

TEST(CommonHelpersSort, SortrowsKeyLists) {
  const std::vector<double> c1 = {2, 1, 2, kNaN, 1, 2};
  const std::vector<double> c2 = {5, kNaN, 3, 1, 4, 3};
  const std::vector<double> c3 = {0, 9, 7, 7, 8, kNaN};
  struct Case {
    std::vector<SortKey> keys;
    Perm want;
  };
  const Case cases[] = {
      {{{c1.data()}}, {1, 4, 0, 2, 5, 3}},
      {{{c2.data()}}, {3, 2, 5, 4, 0, 1}},
      // [1 2]: ties on column 1 go by column 2, NaN last there too
      {{{c1.data()}, {c2.data()}}, {4, 1, 2, 5, 0, 3}},
      // [2 1]
      {{{c2.data()}, {c1.data()}}, {3, 2, 5, 4, 0, 1}},
      // [1 -3 -2]: descending keys put NaN first
      {{{c1.data()}, {c3.data(), true}, {c2.data(), true}}, {1, 4, 5, 2, 0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(sortrows_perm(6, c.keys), c.want);
  // [1 -3 -2] where the last key decides: all tie on column 1, column 3
  // descending puts NaN first, rows 0 and 1 tie there and column 2
  // descending reverses them.
  const std::vector<double> a1 = {1, 1, 1, 1}, a2 = {1, 3, 0, 9}, a3 = {2, 2, kNaN, 1};
  EXPECT_EQ(sortrows_perm(4, {{a1.data()}, {a3.data(), true}, {a2.data(), true}}), (Perm{2, 1, 0, 3}));
  // Rows equal on every key keep their input order, -0 = +0 included.
  const std::vector<double> z1 = {0.0, -0.0, 0.0}, z2 = {1, 1, 1};
  EXPECT_EQ(sortrows_perm(3, {{z1.data()}, {z2.data(), true}}), (Perm{0, 1, 2}));
}

// ---------------------------------------------------------------------------
// first min / max

TEST(CommonHelpersExtreme, FirstExtremeWithLeadingNanSkipped) {
  struct Case {
    std::vector<double> v;
    double min_value;
    int32_t min_index;
    double max_value;
    int32_t max_index;
  };
  const Case cases[] = {
      {{3, 1, 2, 1, 3}, 1, 2, 3, 1},               // ties: the first wins both ways
      {{kNaN, kNaN, 4, 2, 5}, 2, 4, 5, 5},         // leading NaNs skipped
      {{4, kNaN, 2, kNaN, 5}, 2, 3, 5, 5},         // NaN later is never better
      {{kNaN, kNaN}, kNaN, 1, kNaN, 1},            // all NaN: position 1
      {{0.0, -0.0, 0.0}, 0.0, 1, 0.0, 1},          // -0 is not below +0
      {{kInf, kInf, -kInf, -kInf}, -kInf, 3, kInf, 1},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.v.size());
    const Extreme lo = first_min(c.v.data(), n);
    const Extreme hi = first_max(c.v.data(), n);
    EXPECT_EQ(lo.index, c.min_index);
    EXPECT_EQ(hi.index, c.max_index);
    if (std::isnan(c.min_value)) {
      EXPECT_TRUE(std::isnan(lo.value) && std::isnan(hi.value));
    } else {
      EXPECT_EQ(lo.value, c.min_value);
      EXPECT_EQ(hi.value, c.max_value);
    }
  }
  // The value kept is the first of the tie: +0 here, not the later -0.
  const std::vector<double> z = {kNaN, 0.0, -0.0};
  EXPECT_FALSE(negative_zero(first_min(z.data(), 3).value));
  EXPECT_EQ(first_min(z.data(), 3).index, 2);
}

TEST(CommonHelpersExtreme, EmptyRaisesNoCandidate) {
  const double v = 1;
  EXPECT_TRUE(test::raises([&] { first_min(&v, 0); }, "Coder:toolbox:eml_min_or_max_varDimZero"));
  EXPECT_TRUE(test::raises([&] { first_max(&v, 0); }, "Coder:toolbox:eml_min_or_max_varDimZero"));
}

// ---------------------------------------------------------------------------
// mean and var

TEST(CommonHelpersStats, MeanIsLeftToRight) {
  // 1 + 1e16 rounds back to 1e16: left to right the 1 is lost, summed
  // from the right it survives.
  const std::vector<double> v = {1, 1e16, -1e16};
  EXPECT_EQ(mean(v.data(), 3), 0.0);
  const std::vector<double> u = {1e16, -1e16, 1};
  EXPECT_EQ(mean(u.data(), 3), 1.0 / 3.0);
  EXPECT_TRUE(std::isnan(mean(v.data(), 0)));
  EXPECT_EQ(sum(v.data(), 0), 0.0);
}

TEST(CommonHelpersStats, VarIsTwoPass) {
  // Around a large offset the one-pass form E[v^2] - E[v]^2 cancels to
  // garbage; two passes give the exact deviations 1, 0, 1.
  const std::vector<double> v = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  EXPECT_EQ(var(v.data(), 3, true), 2.0 / 3.0);
  EXPECT_EQ(var(v.data(), 3, false), 1.0);
  // n = 1: divided by 1 in both forms; empty: 0.
  EXPECT_EQ(var(v.data(), 1, false), 0.0);
  EXPECT_EQ(var(v.data(), 1, true), 0.0);
  EXPECT_EQ(var(v.data(), 0, false), 0.0);
  // A non-finite value makes it NaN (Inf - Inf in the second pass).
  const std::vector<double> w = {1, kInf, 2};
  EXPECT_TRUE(std::isnan(var(w.data(), 3, true)));
}

// ---------------------------------------------------------------------------
// log2 through mantissa and exponent

TEST(CommonHelpersLog2, PowersOfTwoAreExactIntegers) {
  // log(x)/log(2) misses some of these by an ulp; the mantissa rule hits
  // every one, subnormals included.
  for (int e = -1074; e <= 1023; ++e) ASSERT_EQ(log2_frexp(std::ldexp(1.0, e)), static_cast<double>(e)) << e;
  EXPECT_EQ(log2_frexp(0.0), -kInf);
  EXPECT_EQ(log2_frexp(-0.0), -kInf);
  EXPECT_TRUE(std::isnan(log2_frexp(kNaN)));
  EXPECT_TRUE(std::isnan(log2_frexp(-1.0)));
}

TEST(CommonHelpersLog2, OtherValuesWithinAnUlpOrTwo) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-60, 60);
  for (int i = 0; i < 2000; ++i) {
    const double x = std::exp2(u(rng));
    const double got = log2_frexp(x);
    EXPECT_NEAR(got, std::log2(x), 4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(got))) << x;
  }
}

// ---------------------------------------------------------------------------
// int32 sizes, threshold sides

TEST(CommonHelpersCuts, SaturatingAddAndSides) {
  EXPECT_EQ(int32_saturating_add(2147483647, 1), 2147483647);
  EXPECT_EQ(int32_saturating_add(2147483646, 1), 2147483647);
  EXPECT_EQ(int32_saturating_add(5, 1), 6);
  // Left x < t, right x >= t, a NaN x in neither, -0 equal to +0.
  const std::vector<double> x = {-0.0, 0.0, kNaN, -1, kInf};
  std::vector<uint8_t> left(5), right(5);
  threshold_sides(x.data(), 5, 0.0, left.data(), right.data());
  EXPECT_EQ(left, (std::vector<uint8_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(right, (std::vector<uint8_t>{1, 1, 0, 0, 1}));
  threshold_sides(x.data(), 5, kNaN, left.data(), right.data());
  EXPECT_EQ(left, (std::vector<uint8_t>(5, 0)));
  EXPECT_EQ(right, (std::vector<uint8_t>(5, 0)));
}

}  // namespace
}  // namespace splitmex
