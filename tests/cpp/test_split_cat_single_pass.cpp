// The single-pass categorical searches (variance, entropy gain, corrected
// Gini) on their C++ entries: the worked cases with values derived by hand
// in the same arithmetic, the no-split cases, the errors, input protection,
// and differential tests against a literal per-category-table evaluation and
// between the exact -1/+1 path and the step-by-step one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/labels.hpp"
#include "common/radix_sortrows.hpp"
#include "common/sort_key.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"
#include "impurity/category_cut_walk.hpp"
#include "tests/cpp/support.hpp"

namespace {

using namespace splitmex;

using namespace splitmex::test;

using V = std::vector<double>;
using Result = CatResult;  // kinds SVVVMVVV: gcv stays empty

Result call(Entry entry, const V& y, const V& x, double min_length) {
  const Call c = make_call_double(y, x, min_length, 8);
  Outputs out("SVVVMVVV");
  entry(c, out);
  return collect_cat(out);
}

void expect_same(const Result& a, const Result& b, const std::string& what) {
  EXPECT_TRUE(same_bits(a.loss, b.loss)) << what << " loss " << a.loss << " vs " << b.loss;
  EXPECT_TRUE(same_bits(a.sides, b.sides)) << what << " side_values " << show(a.sides) << " vs "
                                                  << show(b.sides);
  EXPECT_TRUE(same_bits(a.left_cats, b.left_cats)) << what << " left_cats " << show(a.left_cats) << " vs "
                                              << show(b.left_cats);
  EXPECT_TRUE(same_bits(a.right_cats, b.right_cats)) << what << " right_cats";
  EXPECT_TRUE(same_bits(a.y_left, b.y_left)) << what << " y_left";
  EXPECT_EQ(a.y_left_rows, b.y_left_rows) << what;
  EXPECT_EQ(a.y_left_cols, b.y_left_cols) << what;
  EXPECT_TRUE(same_bits(a.y_right, b.y_right)) << what << " y_right";
  EXPECT_TRUE(same_bits(a.left, b.left)) << what << " left_ind";
  EXPECT_TRUE(same_bits(a.right, b.right)) << what << " right_ind";
}

void expect_no_split(const Result& r, const std::string& what) {
  EXPECT_EQ(r.loss, kInf) << what;
  for (const V* v : {&r.sides, &r.left_cats, &r.right_cats, &r.y_left, &r.y_right, &r.left, &r.right}) {
    ASSERT_EQ(v->size(), 1u) << what;
    EXPECT_EQ((*v)[0], kInf) << what;
  }
  EXPECT_EQ(r.y_left_rows, 1) << what;
  EXPECT_EQ(r.y_left_cols, 1) << what;
}

// Two-pass population variance written out for the hand derivations.
double pvar(const V& v) {
  double s = 0;
  for (double d : v) s += d;
  const double m = s / static_cast<double>(v.size());
  double q = 0;
  for (double d : v) q += (d - m) * (d - m);
  return q / static_cast<double>(v.size());
}

// ---------------------------------------------------------------------------
// Worked cases

TEST(SplitCatSinglePassVariance, WorkedCase) {
  const Result r = call(split_cart_enhanced, {4, 1, 6, 10}, {2, 1, 2, 3}, 1);
  // Cut 1 (left {1}): (0*1 + var([4 6 10])*3)/4; cut 2 (left {1, 2}): (var([1 4 6])*3 + 0*1)/4, smaller.
  const double cut1 = (0.0 * 1.0 + pvar({4, 6, 10}) * 3.0) / 4.0;
  const double cut2 = (pvar({1, 4, 6}) * 3.0 + 0.0 * 1.0) / 4.0;
  ASSERT_LT(cut2, cut1);
  EXPECT_TRUE(same_bits(r.loss, cut2));
  EXPECT_TRUE(same_bits(r.sides, V{((1.0 + 4.0) + 6.0) / 3.0, 10.0}));
  EXPECT_EQ(r.left_cats, (V{1, 2}));
  EXPECT_EQ(r.right_cats, (V{3}));
  EXPECT_EQ(r.y_left, (V{1, 4, 6}));
  EXPECT_EQ(r.y_left_rows, 3);
  EXPECT_EQ(r.y_left_cols, 1);
  EXPECT_EQ(r.y_right, (V{10}));
  EXPECT_EQ(r.left, (V{1, 1, 1, 0}));
  EXPECT_EQ(r.right, (V{0, 0, 0, 1}));
}

TEST(SplitCatSinglePassVariance, CategoryOrderTiesGoToLargerCountThenLargerValue) {
  // Categories 1 (one row, mean 5), 2 (two rows, mean 5), 3 (mean 9): the
  // larger count comes first among the equal means, so the order is 2, 1, 3.
  Result r = call(split_cart_enhanced, {5, 4, 6, 9}, {1, 2, 2, 3}, 1);
  EXPECT_EQ(r.left_cats, (V{2, 1}));
  EXPECT_EQ(r.right_cats, (V{3}));
  // Equal means and counts: the larger value first (order 7, 4, then 8).
  r = call(split_cart_enhanced, {1, 3, 1, 3, 9, 9}, {4, 4, 7, 7, 8, 8}, 1);
  EXPECT_EQ(r.left_cats, (V{7, 4}));
  EXPECT_EQ(r.right_cats, (V{8}));
  EXPECT_EQ(r.left, (V{1, 1, 1, 1, 0, 0}));
}

TEST(SplitCatSinglePassVariance, EqualCriteriaKeepTheFirstCut) {
  // Order 1, 2, 3 (means 0, 5, 10); each cut leaves a two-row side of
  // variance 0 and a four-row side of variance 25/4: equal criteria.
  const Result r = call(split_cart_enhanced, {0, 0, 5, 5, 10, 10}, {1, 1, 2, 2, 3, 3}, 1);
  const double cut1 = (pvar({0, 0}) * 2.0 + pvar({5, 5, 10, 10}) * 4.0) / 6.0;
  const double cut2 = (pvar({0, 0, 5, 5}) * 4.0 + pvar({10, 10}) * 2.0) / 6.0;
  ASSERT_EQ(cut1, cut2);
  EXPECT_EQ(r.loss, cut1);
  EXPECT_EQ(r.left_cats, (V{1}));
}

TEST(SplitCatSinglePassVariance, NaNPredictorRowsCountInTheDivisorAndGoRight) {
  // x = NaN twice: two categories of their own, without rows, after 1 and 2.
  const Result r = call(split_cart_enhanced, {7, 1, 3, 8}, {kNaN, 1, 2, kNaN}, 1);
  // Rows sorted: (1,1) (2,3) (NaN,7) (NaN,8). The only admissible cut is
  // left {1} | right {2, NaN, NaN} (nL = 1, nR = 1): the others leave nR = 0.
  EXPECT_TRUE(same_bits(r.loss, (0.0 * 1.0 + 0.0 * 1.0) / 4.0));
  EXPECT_EQ(r.left_cats, (V{1}));
  ASSERT_EQ(r.right_cats.size(), 3u);
  EXPECT_EQ(r.right_cats[0], 2);
  EXPECT_TRUE(std::isnan(r.right_cats[1]) && std::isnan(r.right_cats[2]));
  EXPECT_TRUE(same_bits(r.sides, V{1, 3}));
  EXPECT_EQ(r.y_left, (V{1}));
  EXPECT_EQ(r.y_right, (V{3, 7, 8}));
  EXPECT_EQ(r.left, (V{1, 0, 0, 0}));
  EXPECT_EQ(r.right, (V{0, 1, 1, 1}));
}

TEST(SplitCatSinglePassVariance, DroppedResponsesStillCount) {
  // Category 1: {2, +Inf} (mean +Inf); category 2: {0, 4} (mean 2); 3: {NaN}
  // (mean NaN). Order 2, 1, 3. Side values drop +Inf and NaN but the counts
  // keep them: cut 1 = (var([0 4])*2 + var([2])*3)/5.
  const Result r = call(split_cart_enhanced, {2, kInf, 0, 4, kNaN}, {1, 1, 2, 2, 3}, 1);
  const double cut1 = (pvar({0, 4}) * 2.0 + pvar({2}) * 3.0) / 5.0;
  const double cut2 = (pvar({0, 4, 2}) * 4.0 + 0.0 * 1.0) / 5.0;
  ASSERT_LT(cut1, cut2);
  EXPECT_TRUE(same_bits(r.loss, cut1));
  EXPECT_EQ(r.left_cats, (V{2}));
  EXPECT_EQ(r.right_cats, (V{1, 3}));
  EXPECT_TRUE(same_bits(r.sides, V{2, 2}));
  EXPECT_EQ(r.y_left, (V{0, 4}));
  EXPECT_TRUE(same_bits(r.y_right, V{2, kInf, kNaN}));  // outputs keep every response
}

TEST(SplitCatSinglePassVariance, MinLengthAtMostZeroAdmitsEmptySides) {
  // Order 1, 2, NaN. Cut 1: (var([1])*1 + var([5])*1)/3 = 0; cut 2 (right
  // side the NaN category alone, nR = 0): (var([1 5])*2 + 0*0)/3 > 0.
  const Result e = call(split_cart_enhanced, {1, 5, 3}, {1, 2, kNaN}, -1);
  EXPECT_EQ(e.loss, 0.0);
  EXPECT_EQ(e.left_cats, (V{1}));
  // One cut, whose right side holds only the NaN category (nR = 0):
  // admissible at min_length 0, with variance 0 and mean NaN on that side.
  const Result z = call(split_cart_enhanced, {1, 1}, {1, kNaN}, 0);
  EXPECT_EQ(z.loss, 0.0);
  EXPECT_TRUE(same_bits(z.sides, V{1, kNaN}));
  EXPECT_EQ(z.y_left, (V{1}));
  EXPECT_EQ(z.y_right, (V{1}));  // the NaN-x row goes right
  EXPECT_EQ(z.right, (V{0, 1}));
  expect_no_split(call(split_cart_enhanced, {1, 1}, {1, kNaN}, 1), "same node, min_length 1");
}

TEST(SplitCatSinglePassVariance, NoSplitCases) {
  struct Case {
    const char* what;
    V y, x;
    double min_length;
  } cases[] = {
      {"empty node", {}, {}, 1},
      {"one category", {1, 2, 3}, {4, 4, 4}, 1},
      {"-0 and +0 are one category", {1, 2}, {-0.0, 0.0}, 1},
      {"n equal to min_length", {1, 2, 3}, {1, 2, 3}, 3},
      {"NaN min_length", {1, 2, 3}, {1, 2, 3}, kNaN},
      {"no admissible cut", {1, 2, 3, 4}, {1, 1, 1, 2}, 2},
      {"-Inf response on a side of every cut", {-kInf, 2, 3}, {1, 2, 3}, 1},
  };
  for (const Case& c : cases) expect_no_split(call(split_cart_enhanced, c.y, c.x, c.min_length), c.what);
}

TEST(SplitCatSinglePassEntropy, WorkedCaseGainOfOneUlp) {
  const Result r = call(split_class_cart_enhanced, {-1, 1, -1, 1, -1, 1}, {1, 1, 2, 2, 2, 2}, 1);
  // Both means 0: category 2 (4 rows) first. S = 0, p0 = 0.5, H0 = 1, both
  // side entropies 1: gain = (1 - (4/6)*1) - (2/6)*1 = 2^-54.
  const double gain = (1.0 - (4.0 / 6.0) * 1.0) - (2.0 / 6.0) * 1.0;
  ASSERT_EQ(gain, std::ldexp(1.0, -54));
  EXPECT_TRUE(same_bits(r.loss, 1.0 - gain));
  EXPECT_EQ(r.loss, 1.0);
  EXPECT_EQ(r.sides, (V{-1, 1}));
  EXPECT_EQ(r.left_cats, (V{2}));
  EXPECT_EQ(r.right_cats, (V{1}));
  EXPECT_EQ(r.left, (V{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(r.right, (V{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(r.y_left, (V{-1, -1, 1, 1}));
  EXPECT_EQ(r.y_right, (V{-1, 1}));
}

TEST(SplitCatSinglePassEntropy, ZeroGainIsNotChosen) {
  // Labels 0 (outside -1/+1: the step-by-step path): every share 0.5, every
  // entropy 1, and with nL = 3 of 6 the gain (1 - (3/6)*1) - (3/6)*1 is 0.
  ASSERT_EQ((1.0 - (3.0 / 6.0) * 1.0) - (3.0 / 6.0) * 1.0, 0.0);
  expect_no_split(call(split_class_cart_enhanced, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 2, 2, 2}, 1), "zero gain");
}

TEST(SplitCatSinglePassEntropy, EqualGainsKeepTheFirstCut) {
  const V y{1, -1, 1, 1, -1, -1}, x{1, 1, 2, 2, 3, 3};
  const Result r = call(split_class_cart_enhanced, y, x, 1);
  // Order 3, 1, 2 (means -1, 0, 1). S = 2*-1 + 2*0 + 2*1 = 0, H0 = 1.
  const double h0 = bin_ent(0.0 / (6.0 * 2.0) + 0.5);
  const double cut1 = (h0 - (2.0 / 6.0) * bin_ent(1.0 - 0.0 / 2.0)) - (4.0 / 6.0) * bin_ent(1.0 - 3.0 / 4.0);
  const double cut2 = (h0 - (4.0 / 6.0) * bin_ent(1.0 - 1.0 / 4.0)) - (2.0 / 6.0) * bin_ent(1.0 - 2.0 / 2.0);
  ASSERT_EQ(cut1, cut2);
  EXPECT_TRUE(same_bits(r.loss, h0 - cut1));
  EXPECT_EQ(r.sides, (V{-1, 1}));
  EXPECT_EQ(r.left_cats, (V{3}));
  EXPECT_EQ(r.right_cats, (V{1, 2}));
}

TEST(SplitCatSinglePassEntropy, NoSplitCases) {
  struct Case {
    const char* what;
    V y, x;
    double min_length;
  } cases[] = {
      {"pure node", {1, 1, 1, 1}, {1, 2, 3, 4}, 1},
      // The parent share is formed from counts times category means: the
      // NaN category's 0 * NaN makes it, and every gain, NaN.
      {"NaN in x", {-1, -1, 1, 1, 1}, {1, 1, 2, 2, kNaN}, 1},
      {"NaN label", {-1, kNaN, 1, 1}, {1, 1, 2, 2}, 1},
      {"min_length above every smaller side", {-1, -1, 1, 1}, {1, 1, 2, 2}, 3},
      {"one category", {-1, 1}, {5, 5}, 1},
      {"n equal to min_length", {-1, 1}, {1, 2}, 2},
  };
  for (const Case& c : cases) expect_no_split(call(split_class_cart_enhanced, c.y, c.x, c.min_length), c.what);
}

TEST(SplitCatSinglePassGini, WorkedCases) {
  struct Case {
    const char* what;
    V y, x;
    double loss;
    V side_values, left_cats, right_cats, left_ind, y_left, y_right;
  };
  const double t = (((4.0 / 3.0) * ((4.0 / 6.0) * 2.0)) * 0.75) * 0.25;  // a four-row side with share 3/4
  const double t2 = (((4.0 / 3.0) * ((4.0 / 6.0) * 2.0)) * 0.25) * 0.75;  // ... with share 1/4
  ASSERT_EQ(t, t2);
  const Case cases[] = {
      {"equal criteria keep cut 1", {1, -1, 1, 1, -1, -1}, {1, 1, 2, 2, 3, 3}, t + 0.0, {-1, 1}, {3}, {1, 2},
       {0, 0, 0, 0, 1, 1}, {-1, -1}, {-1, 1, 1, 1}},
      // Right side of one row scores (1/3)*0.5; the left (share 1/2) as written.
      {"one-row side", {1, -1, 1}, {1, 2, 2}, (1.0 / 3.0) * 0.5 + (((2.0 / 1.0) * ((2.0 / 3.0) * 2.0)) * 0.5) * 0.5,
       {-1, 1}, {2}, {1}, {0, 1, 1}, {-1, 1}, {1}},
      {"pure node, larger value first", {1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 3, 3}, 0.0, {1, 1}, {3}, {2, 1},
       {0, 0, 0, 0, 1, 1}, {1, 1}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const Result r = call(split_class_compete, c.y, c.x, 1);
    EXPECT_TRUE(same_bits(r.loss, c.loss)) << c.what << ": " << r.loss << " vs " << c.loss;
    EXPECT_EQ(r.sides, c.side_values) << c.what;
    EXPECT_EQ(r.left_cats, c.left_cats) << c.what;
    EXPECT_EQ(r.right_cats, c.right_cats) << c.what;
    EXPECT_EQ(r.left, c.left_ind) << c.what;
    EXPECT_EQ(r.y_left, c.y_left) << c.what;
    EXPECT_EQ(r.y_right, c.y_right) << c.what;
  }
  // 5/6 as this arithmetic gives it is one ulp from the nearest double to 5/6.
  EXPECT_NE((1.0 / 3.0) * 0.5 + (((2.0 / 1.0) * ((2.0 / 3.0) * 2.0)) * 0.5) * 0.5, 5.0 / 6.0);
}

TEST(SplitCatSinglePassGini, NaNPredictorAndEmptySide) {
  // A NaN x changes only the divisor and the order (2, 1, NaN): cut 1 has
  // two pure two-row sides and scores 0.
  const Result r = call(split_class_compete, {1, 1, -1, -1, 1}, {1, 1, 2, 2, kNaN}, 1);
  EXPECT_EQ(r.loss, 0.0);
  EXPECT_EQ(r.left_cats, (V{2}));
  EXPECT_EQ(r.y_right, (V{1, 1, 1}));
  // min_length 0 with a right side of a NaN category only: its term is 0.
  const Result z = call(split_class_compete, {1, -1, 1}, {1, 1, kNaN}, 0);
  const double left = (((2.0 / 1.0) * ((2.0 / 3.0) * 2.0)) * 0.5) * 0.5;
  EXPECT_TRUE(same_bits(z.loss, 0.0 + left));
  // Left mean 0: the left label is the negative of the right's, and the
  // right's (NaN mean) is 0.
  EXPECT_TRUE(same_bits(z.sides, V{-0.0, 0.0}));
  expect_no_split(call(split_class_compete, {1, 1, -1}, {1, 1, 2}, 2), "min_length above the smaller side");
}

TEST(SplitCatSinglePassLabels, OppositeLabelRule) {
  const struct {
    double ml, mr, left, right;
  } rows[] = {{0, 0.5, -1, 1}, {0, -0.5, 1, -1}, {0.5, 0, 1, -1}, {-0.5, 0, -1, 1}, {0.5, 0.25, 1, 1},
              {0, 0, -1, 1},   {kNaN, 0, 0, 0},  {-0.5, -0.25, -1, -1}};
  for (const auto& r : rows) {
    double l = 7, rr = 7;
    opposite_label_rule(r.ml, r.mr, l, rr);
    EXPECT_EQ(l, r.left) << r.ml << " " << r.mr;
    EXPECT_EQ(rr, r.right) << r.ml << " " << r.mr;
  }
}

// ---------------------------------------------------------------------------
// Errors and protection

TEST(SplitCatSinglePass, LengthMismatchIsAnError) {
  for (Entry e : {Entry(split_cart_enhanced), Entry(split_class_cart_enhanced), Entry(split_class_compete)})
    EXPECT_TRUE(raises([&] { call(e, {1, -1, 1}, {1, 2}, 1); }, ids::length_mismatch));
}

TEST(SplitCatSinglePass, InputsAreNotWritten) {
  const V y0{1, -1, 1, -1, 1, 1}, x0{3, 1, 2, 3, 1, 2};
  for (Entry e : {Entry(split_cart_enhanced), Entry(split_class_cart_enhanced), Entry(split_class_compete)}) {
    V y = y0, x = x0;
    Call c = make_call_double(y, x, 1, 8);
    c.in1.writable = y.data();  // writable copies, as the frame passes them
    c.in2.writable = x.data();
    Outputs out("SVVVMVVV");
    e(c, out);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(x, x0);
    EXPECT_NE(out.at(1).scalar, kInf);
  }
}

// ---------------------------------------------------------------------------
// The radix row sort against the comparison row sort

TEST(SplitCatSinglePassRadixSortrows, MatchesSortrowsPerm) {
  std::mt19937_64 rng(5);
  const V specials{kNaN, -kNaN, -0.0, 0.0, kInf, -kInf, 1.0, -1.0, 5e-324, -5e-324, 1e308};
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t n = static_cast<int32_t>(rng() % 300);
    std::vector<V> cols(3, V(n));
    for (auto& col : cols)
      for (auto& v : col) {
        const uint64_t t = rng() % 4;
        if (t == 0) v = specials[rng() % specials.size()];
        else if (t == 1) v = static_cast<double>(rng() % 4);  // many ties
        else {
          uint64_t bits = rng();  // any double, NaN payloads included
          std::memcpy(&v, &bits, 8);
        }
      }
    const bool d1 = trial % 2, d2 = trial % 3 == 0;
    std::vector<std::vector<uint64_t>> keys(3, std::vector<uint64_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      keys[0][i] = nan_last_key(cols[0][i]);
      keys[1][i] = d1 ? nan_first_descending_key(cols[1][i]) : nan_last_key(cols[1][i]);
      keys[2][i] = d2 ? nan_first_descending_key(cols[2][i]) : nan_last_key(cols[2][i]);
    }
    auto key = [&keys](int q) { return [&keys, q](int32_t r) { return keys[q][r]; }; };
    EXPECT_EQ(radix_sortrows_perm(n, key(0), key(1), key(2)),
              sortrows_perm(n, {{cols[0].data(), false}, {cols[1].data(), d1}, {cols[2].data(), d2}}))
        << "trial " << trial;
    EXPECT_EQ(radix_sortrows_perm(n, key(1)), sortrows_perm(n, {{cols[1].data(), d1}})) << "trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// Differential tests

// The search as a literal evaluation over the per-category tables: a y
// column per category (+Inf below its values), per-cut side buffers of n
// entries, the side values as the entries below +Inf, and the indicator walk
// with the left list.
enum class Crit { variance, entropy, gini };

Result literal(Crit crit, const V& y, const V& x, double min_length) {
  const int32_t n = static_cast<int32_t>(y.size());
  Result none;
  none.loss = kInf;
  none.sides = none.left_cats = none.right_cats = none.y_left = none.y_right = none.left =
      none.right = V{kInf};
  none.y_left_rows = none.y_left_cols = 1;

  const std::vector<int32_t> perm = sortrows_perm(n, {{x.data(), false}, {y.data(), false}});
  const V ys = gather(y.data(), perm), xs = gather(x.data(), perm);
  const V cat_vals = unique(xs.data(), n);
  const int32_t K = static_cast<int32_t>(cat_vals.size());
  if (!(K > 1 && static_cast<double>(n) > min_length)) return none;

  V block_avg(K), n_cat(K);
  std::vector<V> y_mat(K, V(n, kInf));
  for (int32_t c = 0; c < K; ++c) {
    double s = 0, cnt = 0;
    for (int32_t r = 0; r < n; ++r) {
      if (xs[r] == cat_vals[c]) {
        y_mat[c][static_cast<size_t>(cnt)] = ys[r];
        s += ys[r];
        cnt += 1;
      }
    }
    block_avg[c] = s / cnt;
    n_cat[c] = cnt;
  }
  // Key list [1 -3 -2]: mean, then count descending, then value descending.
  const std::vector<int32_t> cat_order =
      sortrows_perm(K, {{block_avg.data(), false}, {n_cat.data(), true}, {cat_vals.data(), true}});
  V ordered_cat(K), n_sorted(K), avg_sorted(K);
  std::vector<V> y_sorted(K);
  for (int32_t j = 0; j < K; ++j) {
    ordered_cat[j] = cat_vals[cat_order[j]];
    n_sorted[j] = n_cat[cat_order[j]];
    avg_sorted[j] = block_avg[cat_order[j]];
    y_sorted[j] = y_mat[cat_order[j]];
  }
  double S = 0;
  for (int32_t j = 0; j < K; ++j) S += n_sorted[j] * avg_sorted[j];
  const double nd = static_cast<double>(n);
  const double p0 = S / (nd * 2.0) + 0.5;
  const double H0 = bin_ent(p0);

  double best = crit == Crit::entropy ? 0.0 : kInf;
  int32_t chosen = 0;
  double out1 = 0, l_val = 0, r_val = 0;
  for (int32_t k = 1; k < K; ++k) {
    double nL = 0, nR = 0;
    for (int32_t j = 0; j < k; ++j) nL += n_sorted[j];
    for (int32_t j = k; j < K; ++j) nR += n_sorted[j];
    if (!(min_length <= nL && min_length <= nR)) continue;
    V lb(n, kInf), rb(n, kInf);
    size_t a = 0, b = 0;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = 0; i < static_cast<int32_t>(n_sorted[j]); ++i) lb[a++] = y_sorted[j][i];
    for (int32_t j = k; j < K; ++j)
      for (int32_t i = 0; i < static_cast<int32_t>(n_sorted[j]); ++i) rb[b++] = y_sorted[j][i];
    V yL, yR;
    for (double v : lb)
      if (v < kInf) yL.push_back(v);
    for (double v : rb)
      if (v < kInf) yR.push_back(v);
    double TL = 0, TR = 0;
    for (double v : yL) TL += (v + 1.0) / 2.0;
    for (double v : yR) TR += (v + 1.0) / 2.0;
    const double mL = mean(yL.data(), static_cast<int32_t>(yL.size()));
    const double mR = mean(yR.data(), static_cast<int32_t>(yR.size()));
    if (crit == Crit::variance) {
      const double v = (var(yL.data(), static_cast<int32_t>(yL.size()), true) * nL +
                        var(yR.data(), static_cast<int32_t>(yR.size()), true) * nR) /
                       nd;
      if (v < best) {
        best = v;
        chosen = k;
        out1 = v;
        l_val = mL;
        r_val = mR;
      }
    } else if (crit == Crit::entropy) {
      const double g = (H0 - (nL / nd) * bin_ent(1.0 - TL / nL)) - (nR / nd) * bin_ent(1.0 - TR / nR);
      if (g > best) {
        best = g;
        chosen = k;
        out1 = H0 - g;
        opposite_label_rule(mL, mR, l_val, r_val);
      }
    } else {
      const double tr = nR == 0 ? 0.0 : corrected_gini(nR, nd, TR / nR);
      const double tl = nL == 0 ? 0.0 : corrected_gini(nL, nd, TL / nL);
      const double v = tr + tl;
      if (v < best) {
        best = v;
        chosen = k;
        out1 = v;
        opposite_label_rule(mL, mR, l_val, r_val);
      }
    }
  }
  if (chosen == 0) return none;
  Result r;
  r.loss = out1;
  r.sides = {l_val, r_val};
  r.left_cats.assign(ordered_cat.begin(), ordered_cat.begin() + chosen);
  r.right_cats.assign(ordered_cat.begin() + chosen, ordered_cat.end());
  r.left.assign(n, 0);
  r.right.assign(n, 0);
  membership_walk<double>(xs.data(), n, r.left_cats.data(), chosen, r.left.data(), r.right.data());
  for (int32_t i = 0; i < n; ++i) {
    if (r.left[i] > 0) r.y_left.push_back(ys[i]);
    if (r.right[i] > 0) r.y_right.push_back(ys[i]);
  }
  if (r.y_left.empty()) return none;
  r.y_left_rows = static_cast<int32_t>(r.y_left.size());
  r.y_left_cols = 1;
  return r;
}

struct Gen {
  std::mt19937_64 rng;
  explicit Gen(uint64_t seed) : rng(seed) {}
  int32_t uniform(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
  double pick(const V& from) { return from[static_cast<size_t>(uniform(0, static_cast<int32_t>(from.size()) - 1))]; }
  // Predictor values from a small pool: tied means and counts are common;
  // -0 beside +0, NaN and the infinities appear.
  V predictor(int32_t n, bool special) {
    const int32_t pool = uniform(1, 8);
    V x(n);
    for (auto& v : x) {
      if (special && uniform(0, 19) == 0) {
        v = pick({kNaN, -0.0, 0.0, kInf, -kInf});
      } else {
        v = static_cast<double>(uniform(0, pool)) * 0.5;
      }
    }
    return x;
  }
  V labels(int32_t n, double p_plus) {
    V y(n);
    std::bernoulli_distribution b(p_plus);
    for (auto& v : y) v = b(rng) ? 1.0 : -1.0;
    return y;
  }
  V responses(int32_t n) {
    V y(n);
    for (auto& v : y) {
      const int32_t t = uniform(0, 29);
      if (t == 0) v = pick({kNaN, kInf, -kInf, -0.0});
      else if (t < 10) v = static_cast<double>(uniform(-3, 3));
      else v = static_cast<double>(uniform(-50, 50)) / 7.0;
    }
    return y;
  }
  V odd_labels(int32_t n) {
    V y = labels(n, 0.5);
    for (auto& v : y)
      if (uniform(0, 9) == 0) v = pick({0.0, 0.5, 3.0, kNaN, -2.0});
    return y;
  }
};

const V kMinLengths{1, 2, 3, 0, -1, 0.5, 2.5, kNaN};

TEST(SplitCatSinglePassDifferential, VarianceMatchesTheLiteralEvaluation) {
  Gen g(11);
  for (int trial = 0; trial < 1500; ++trial) {
    const int32_t n = g.uniform(0, 30);
    const V x = g.predictor(n, trial % 3 == 0), y = g.responses(n);
    const double ml = kMinLengths[static_cast<size_t>(trial) % kMinLengths.size()];
    expect_same(call(split_cart_enhanced, y, x, ml), literal(Crit::variance, y, x, ml),
                "variance trial " + std::to_string(trial));
    if (HasFailure()) return;
  }
}

TEST(SplitCatSinglePassDifferential, LabelCriteriaMatchTheLiteralEvaluation) {
  Gen g(23);
  for (int trial = 0; trial < 3000; ++trial) {
    const int32_t n = g.uniform(0, 30);
    const V x = g.predictor(n, trial % 4 == 0);
    // -1/+1 labels (exact path), skewed and one-class nodes, and other labels
    // (step-by-step path).
    const int kind = trial % 4;
    const V y = kind == 3 ? g.odd_labels(n) : g.labels(n, kind == 0 ? 0.5 : (kind == 1 ? 0.85 : 1.0));
    const double ml = kMinLengths[static_cast<size_t>(trial / 2) % kMinLengths.size()];
    const std::string what = " trial " + std::to_string(trial);
    expect_same(call(split_class_cart_enhanced, y, x, ml), literal(Crit::entropy, y, x, ml), "entropy" + what);
    expect_same(call(split_class_compete, y, x, ml), literal(Crit::gini, y, x, ml), "gini" + what);
    if (HasFailure()) return;
  }
}

TEST(SplitCatSinglePassDifferential, ExactLabelPathMatchesStepByStep) {
  Gen g(37);
  for (int trial = 0; trial < 1500; ++trial) {
    const int32_t n = g.uniform(2, 400);
    const V x = g.predictor(n, trial % 5 == 0);
    V xs = x;
    if (trial % 3 == 0)  // many categories
      for (auto& v : xs)
        if (!std::isnan(v)) v = static_cast<double>(g.uniform(0, n));
    const V y = g.labels(n, trial % 7 == 0 ? 1.0 : (trial % 2 ? 0.5 : 0.7));
    const double ml = kMinLengths[static_cast<size_t>(trial) % kMinLengths.size()] * (trial % 4 == 0 ? 10 : 1);
    const std::string what = " trial " + std::to_string(trial);
    expect_same(call(split_class_cart_enhanced, y, xs, ml), call(split_class_cart_enhanced_step_by_step, y, xs, ml),
                "entropy" + what);
    expect_same(call(split_class_compete, y, xs, ml), call(split_class_compete_step_by_step, y, xs, ml),
                "gini" + what);
    if (HasFailure()) return;
  }
}

}  // namespace
