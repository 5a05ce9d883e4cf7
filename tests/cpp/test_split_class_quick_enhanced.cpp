// The ordered-category classification searches (misclassification and share
// error), on the C++ entries, with values derived by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classification_categorical/quick_enhanced_engine.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
void split_class_quick_enhanced(const Call& c, Outputs& out);
void split_class_quick_enhanced_mse(const Call& c, Outputs& out);
}  // namespace splitmex

using namespace splitmex;

namespace {

using namespace splitmex::test;

const char* const kKinds = "SVVVMVVVV";

Outputs run_i32(const std::vector<double>& y, const std::vector<double>& x, int32_t ml) {
  const Call c = make_call(y, x, ml, 9);
  Outputs out(kKinds);
  split_class_quick_enhanced(c, out);
  return out;
}

Outputs run_dbl(const std::vector<double>& y, const std::vector<double>& x, double ml) {
  const Call c = make_call_double(y, x, ml, 9);
  Outputs out(kKinds);
  split_class_quick_enhanced_mse(c, out);
  return out;
}

void expect_no_split(const Outputs& out, const std::string& what) {
  EXPECT_EQ(out.at(1).scalar, kInf) << what;
  for (int k = 2; k <= 9; ++k) {
    EXPECT_EQ(col(out, k), std::vector<double>{kInf}) << what << ", output " << k;
  }
  EXPECT_EQ(out.at(5).real().rows(), 1) << what;
  EXPECT_EQ(out.at(5).real().cols(), 1) << what;
}

}  // namespace

// Nodes that cannot be split: a failed guard, no admissible cut, no positive
// gain (one class; a NaN category makes every product NaN).
TEST(SplitClassQuickEnhanced, NoSplitResult) {
  struct Case {
    const char* what;
    std::vector<double> y, x;
    int32_t ml;
  };
  const std::vector<Case> cases = {
      {"one category", {-1, 1, 1}, {4, 4, 4}, 0},
      {"n = min_length + 1", {-1, 1, 1}, {1, 2, 3}, 2},
      {"min_length + 1 saturates", {-1, 1, 1, -1}, {1, 2, 3, 4}, 2147483647},
      {"no admissible cut", {-1, -1, 1, 1}, {1, 2, 2, 2}, 2},
      {"every label +1", {1, 1, 1, 1}, {1, 1, 2, 2}, 1},
      {"every label -1", {-1, -1, -1}, {1, 2, 3}, 0},
      {"a NaN in x", {-1, -1, 1, 1, 1}, {1, 1, 2, 2, kNaN}, 1},
      {"empty node", {}, {}, 0},
  };
  for (const Case& k : cases) {
    expect_no_split(run_i32(k.y, k.x, k.ml), std::string(k.what) + " (int32)");
    expect_no_split(run_dbl(k.y, k.x, static_cast<double>(k.ml)), std::string(k.what) + " (double)");
  }
}

// Two rows in two categories: each is a one-row category, predicted from the
// other row alone; the full-sample cut is perfect (gain 1).
TEST(SplitClassQuickEnhanced, TwoRows) {
  const std::vector<double> y = {1, -1}, x = {2, 1};
  for (int variant = 0; variant < 2; ++variant) {
    const Outputs out = variant == 0 ? run_i32(y, x, 0) : run_dbl(y, x, 0.0);
    EXPECT_EQ(out.at(1).scalar, 1.0);
    EXPECT_EQ(col(out, 2), (std::vector<double>{-1, 1}));
    EXPECT_EQ(col(out, 3), std::vector<double>{1});
    EXPECT_EQ(col(out, 4), std::vector<double>{2});
    EXPECT_EQ(col(out, 5), std::vector<double>{-1});
    EXPECT_EQ(col(out, 6), std::vector<double>{1});
    EXPECT_EQ(col(out, 7), (std::vector<double>{1, 0}));  // sorted rows: x = 1, 2
    EXPECT_EQ(col(out, 8), (std::vector<double>{0, 1}));
    EXPECT_EQ(col(out, 9), (std::vector<double>{1, 1}));
  }
}

// Category 1 holds [-1 +1 +1 +1], category 2 four -1 (min_length 1). The only
// cut puts category 2 left. Held out: a -1 of category 2 leaves a pure -1
// left side (loss 0); the -1 of category 1 leaves a pure +1 right side (label
// +1 / share 1: loss 1); a +1 of category 1 leaves [-1 +1 +1] on the right
// (label +1: loss 0; share 2/3: loss (1 - 2/3)^2), computed once and reused
// by the two rows after it.
TEST(SplitClassQuickEnhanced, MixedCategoryBesidePureOne) {
  const std::vector<double> y = {1, -1, -1, 1, -1, 1, -1, -1};
  const std::vector<double> x = {1, 2, 1, 1, 2, 1, 2, 2};
  const Outputs a = run_i32(y, x, 1);
  const Outputs b = run_dbl(y, x, 1.0);
  for (const Outputs* out : {&a, &b}) {
    EXPECT_EQ(col(*out, 2), (std::vector<double>{-1, 1}));
    EXPECT_EQ(col(*out, 3), std::vector<double>{2});  // block-mean order, not value order
    EXPECT_EQ(col(*out, 4), std::vector<double>{1});
    EXPECT_EQ(col(*out, 5), (std::vector<double>{-1, -1, -1, -1}));
    EXPECT_EQ(out->at(5).real().rows(), 4);
    EXPECT_EQ(col(*out, 6), (std::vector<double>{-1, 1, 1, 1}));
    // Sorted rows: x = 1 (-1 +1 +1 +1), then x = 2.
    EXPECT_EQ(col(*out, 7), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(col(*out, 8), (std::vector<double>{1, 1, 1, 1, 0, 0, 0, 0}));
  }
  // Visit order: category 2 (lower mean), then category 1 by ascending label.
  EXPECT_EQ(col(a, 9), (std::vector<double>{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(a.at(1).scalar, 1.0 / 8.0);
  const double d = 1.0 - 2.0 / 3.0;
  const double e = d * d;
  EXPECT_EQ(col(b, 9), (std::vector<double>{0, 0, 0, 0, 1, e, e, e}));
  EXPECT_EQ(b.at(1).scalar, (e + (e + (e + 1.0))) / 8.0);
}

// Categories 5: [-1 -1 -1 -1 +1] (mean -0.6), 2: [-1 -1 -1 +1] (mean -0.5),
// 9: [+1 +1 +1], min_length 4, so only the first cut is admissible. Holding
// out a -1 of category 5 lifts its mean to -0.5, equal to category 2's: the
// re-sort puts the smaller value, 2, first, so category 5 lands on the right
// side with category 9 (3 of 7 rows -1: label +1) and is mispredicted. Kept
// in its old place it would have been predicted -1.
TEST(SplitClassQuickEnhanced, LeaveOneOutResortTiesByValue) {
  const std::vector<double> y = {-1, 1, -1, -1, 1, -1, 1, -1, -1, -1, 1, 1};
  const std::vector<double> x = {5, 5, 2, 5, 9, 2, 2, 5, 2, 5, 9, 9};
  const Outputs out = run_i32(y, x, 4);
  // Visits: 5 (-1 x4, then +1: alone on the left, predicted -1), 2 (-1 x3:
  // right with 9, predicted +1; +1: no admissible cut, S < 0), 9 (right with
  // category 2, mean 0: +1).
  EXPECT_EQ(col(out, 9), (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(out.at(1).scalar, 9.0 / 12.0);
  EXPECT_EQ(col(out, 3), std::vector<double>{5});
  EXPECT_EQ(col(out, 4), (std::vector<double>{2, 9}));
  EXPECT_EQ(col(out, 2), (std::vector<double>{-1, 1}));
}

// The one-row rule divides (mean(y) * n - y1) by n - 1 as written: with 25
// labels +1 among 49, mean(y) * 49 falls short of 1, so the lone +1 of
// category 1 is predicted -1 although the other rows are balanced.
TEST(SplitClassQuickEnhanced, OneRowRuleRounding) {
  ASSERT_LT(1.0 / 49.0 * 49.0, 1.0);
  std::vector<double> y = {1}, x = {1};
  for (int k = 0; k < 24; ++k) {
    y.push_back(-1), x.push_back(2);
    y.push_back(1), x.push_back(3);
  }
  const Outputs a = run_i32(y, x, 1);
  std::vector<double> expect(49, 0.0);
  expect[24] = 1.0;  // visits: category 2 (24 rows), category 1, category 3
  EXPECT_EQ(col(a, 9), expect);
  EXPECT_EQ(a.at(1).scalar, 1.0 / 49.0);
  EXPECT_EQ(col(a, 3), std::vector<double>{2});
  EXPECT_EQ(col(a, 4), (std::vector<double>{1, 3}));  // equal means: smaller value first
  // Share variant: the share ((mean * n - 1) / 48 + 1) / 2 rounds to 0.5.
  const Outputs b = run_dbl(y, x, 1.0);
  expect[24] = 0.25;
  EXPECT_EQ(col(b, 9), expect);
}

// Equal gains at two cuts: the smaller prefix wins, in the full-sample pass
// and in a leave-one-out computation. Categories 1 [-1 -1], 2 [-1 +1] and
// 3 [+1 +1] (means -1, 0, 1; min_length 1): the cuts e = 1 and e = 2 leave a
// pure side of 2 and a side of 4 with one minority label, and
// bin_ent(1/4) == bin_ent(3/4) bit for bit, so the gains tie and e = 1 is
// returned. Leave-one-out: a -1 of category 1 and a +1 of category 3 leave
// the mixed side [-1 -1 +1] worse than [-1 +1 +1 +1] (3/5 bin_ent(1/3) <
// 4/5 bin_ent(1/4)), so they land with the majority (labels -1 / +1, shares
// 1/3 / 2/3); a row of category 2 gives it the mean of one neighbour, ties by
// value with it or not, and the pure cut sends it with the other class.
TEST(SplitClassQuickEnhanced, EqualGainsTakeTheSmallestCut) {
  const std::vector<double> y = {1, -1, -1, 1, -1, 1}, x = {3, 1, 2, 2, 1, 3};
  const Outputs a = run_i32(y, x, 1);
  const Outputs b = run_dbl(y, x, 1.0);
  for (const Outputs* out : {&a, &b}) {
    EXPECT_EQ(col(*out, 3), std::vector<double>{1});
    EXPECT_EQ(col(*out, 4), (std::vector<double>{2, 3}));
    EXPECT_EQ(col(*out, 2), (std::vector<double>{-1, 1}));
    EXPECT_EQ(col(*out, 7), (std::vector<double>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(col(*out, 6), (std::vector<double>{-1, 1, 1, 1}));
  }
  EXPECT_EQ(col(a, 9), (std::vector<double>{0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(a.at(1).scalar, 2.0 / 6.0);
  const double lo = (0.0 - 1.0 / 3.0) * (0.0 - 1.0 / 3.0), hi = (1.0 - 2.0 / 3.0) * (1.0 - 2.0 / 3.0);
  EXPECT_EQ(col(b, 9), (std::vector<double>{lo, lo, 1, 1, hi, hi}));
  EXPECT_EQ(b.at(1).scalar, (hi + (hi + (1.0 + (1.0 + (lo + lo))))) / 6.0);

  // Category 2 now [-1 +1 +1]: holding out one of its +1 rows (visits 4 and
  // 5: category 1, then 2 by label) leaves the node above on n - 1 = 6 rows,
  // so the leave-one-out cuts tie and e = 1 puts category 2 on the right
  // ([-1 +1 +1 +1]: label +1, loss 0; share 3/4). At e = 2 it would be on
  // the left ([-1 -1 -1 +1]: label -1, share 1/4).
  const std::vector<double> y7 = {-1, -1, -1, 1, 1, 1, 1}, x7 = {1, 1, 2, 2, 2, 3, 3};
  const std::vector<double> g = col(run_i32(y7, x7, 1), 9), h = col(run_dbl(y7, x7, 1.0), 9);
  ASSERT_EQ(g.size(), 7u);
  ASSERT_EQ(h.size(), 7u);
  EXPECT_EQ((std::vector<double>{g[3], g[4]}), (std::vector<double>{0, 0}));
  EXPECT_EQ((std::vector<double>{h[3], h[4]}), (std::vector<double>{0.0625, 0.0625}));
}

// The leave-one-out pass takes the best admissible cut even at gain 0 (its
// best gain starts at -Inf), while the full-sample pass needs a positive one.
// Categories 1 [-1 +1] and 2 [-1 -1], min_length 1. Holding out the +1 leaves
// three -1: the one cut has gain 0, puts category 1 (now tied at mean -1 with
// category 2, smaller value) on the left and predicts -1 (share 0): loss 1,
// not +Inf. The -1 of category 1 is cut off to the right (+1, share 1), the
// -1 rows of category 2 stay left (-1, share 0).
TEST(SplitClassQuickEnhanced, LeaveOneOutTakesAZeroGainCut) {
  const std::vector<double> y = {-1, 1, -1, -1}, x = {1, 1, 2, 2};
  const Outputs a = run_i32(y, x, 1);
  const Outputs b = run_dbl(y, x, 1.0);
  for (const Outputs* out : {&a, &b}) {
    EXPECT_EQ(col(*out, 9), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(out->at(1).scalar, 0.5);
    EXPECT_EQ(col(*out, 3), std::vector<double>{2});
    EXPECT_EQ(col(*out, 4), std::vector<double>{1});
    EXPECT_EQ(col(*out, 2), (std::vector<double>{-1, 1}));  // mean of [-1 +1] is 0: +1
    EXPECT_EQ(col(*out, 5), (std::vector<double>{-1, -1}));
    EXPECT_EQ(col(*out, 6), (std::vector<double>{-1, 1}));
    EXPECT_EQ(col(*out, 8), (std::vector<double>{1, 1, 0, 0}));
  }
}

// A label outside -1/+1 (a 0, share 0.5) takes the step-by-step form.
// Categories 1 [-1 -1] and 2 [0 +1 +1], min_length 1. Held out: a -1 leaves
// [-1] beside [0 1 1] (left label -1, share 0: loss 0); the 0 leaves [1 1]
// on the right (label +1: loss 1/2; share 1: loss 1/4); a +1 leaves [0 1]
// (label +1: loss 0; share 3/4: loss 1/16).
TEST(SplitClassQuickEnhanced, LabelOutsidePlusMinusOne) {
  const std::vector<double> y = {1, -1, 0, -1, 1}, x = {2, 1, 2, 1, 2};
  const Outputs a = run_i32(y, x, 1);
  EXPECT_EQ(col(a, 9), (std::vector<double>{0, 0, 0.5, 0, 0}));
  EXPECT_EQ(a.at(1).scalar, 0.5 / 5.0);
  EXPECT_EQ(col(a, 2), (std::vector<double>{-1, 1}));
  EXPECT_EQ(col(a, 3), std::vector<double>{1});
  EXPECT_EQ(col(a, 6), (std::vector<double>{0, 1, 1}));
  const Outputs b = run_dbl(y, x, 1.0);
  EXPECT_EQ(col(b, 9), (std::vector<double>{0, 0, 0.25, 0.0625, 0.0625}));
  EXPECT_EQ(b.at(1).scalar, 0.375 / 5.0);
}

// min_length bounds both sides; the double variant compares without rounding
// and lets NaN and +Inf fail the guard. One row of category 1 beside three
// of category 2: the cut needs min_length <= 1.
TEST(SplitClassQuickEnhanced, MinLengthValues) {
  const std::vector<double> y = {-1, 1, 1, 1}, x = {1, 2, 2, 2};
  struct Case {
    double ml;
    bool split;
  };
  for (const Case& k : std::vector<Case>{{1.0, true}, {1.5, false}, {0.5, true}, {-kInf, true}, {kNaN, false},
                                         {kInf, false}, {-1e300, true}}) {
    const Outputs out = run_dbl(y, x, k.ml);
    EXPECT_EQ(out.at(1).scalar != kInf, k.split) << "min_length " << k.ml;
    if (k.split) {
      EXPECT_EQ(col(out, 3), std::vector<double>{1}) << "min_length " << k.ml;
    }
  }
  struct CaseI {
    int32_t ml;
    bool split;
  };
  for (const CaseI& k : std::vector<CaseI>{{1, true}, {2, false}, {-2147483647 - 1, true}, {2147483647, false}}) {
    const Outputs out = run_i32(y, x, k.ml);
    EXPECT_EQ(out.at(1).scalar != kInf, k.split) << "min_length " << k.ml;
  }
}

TEST(SplitClassQuickEnhanced, LengthMismatchIsRefused) {
  const std::vector<double> y = {-1, 1, 1}, x = {1, 2};
  EXPECT_TRUE(raises([&] { run_i32(y, x, 1); }, ids::length_mismatch)) << "int32";
  EXPECT_TRUE(raises([&] { run_dbl(y, x, 1.0); }, ids::length_mismatch)) << "double";
}

// The search sorts into its own copies: the caller's columns stay as given.
TEST(SplitClassQuickEnhanced, InputsUntouched) {
  const std::vector<double> y0 = {1, -1, -1, 1, -1, 1, -1, -1}, x0 = {1, 2, 1, 1, 2, 1, 2, 2};
  std::vector<double> y = y0, x = x0;
  run_i32(y, x, 1);
  run_dbl(y, x, 1.0);
  EXPECT_EQ(y, y0);
  EXPECT_EQ(x, x0);
}

// ---- the count evaluator against the step-by-step form -------------------

namespace {

namespace qe = splitmex::quick_enhanced;

template <class Loss, class MinLength>
Outputs run_with(const std::vector<double>& y, const std::vector<double>& x, double ml, qe::Evaluation how,
                 qe::Evaluation* used = nullptr) {
  Call c = make_call_double(y, x, ml, 9);
  c.scalar_i32 = static_cast<int32_t>(ml);
  Outputs out(kKinds);
  const qe::Evaluation u = qe::run<Loss, MinLength>(c, out, how);
  if (used) *used = u;
  return out;
}

template <class Loss, class MinLength>
int differential(uint32_t seed, int trials) {
  std::mt19937 rng(seed);
  int splits = 0;
  const double mls[] = {-3, 0, 1, 2, 3, 5};
  for (int t = 0; t < trials; ++t) {
    // Some nodes with large categories, whose count-times-mean products are
    // not all whole numbers (as 23 * (13 / 23)), so the order of the terms of
    // S shows in its last bits.
    const bool large = rng() % 4 == 0;
    const int n = large ? 20 + static_cast<int>(rng() % 280) : 2 + static_cast<int>(rng() % 40);
    const int values = 1 + static_cast<int>(rng() % (large ? 5 : 9));
    // Mostly balanced nodes, some nearly or wholly of one class.
    const double p_plus = (rng() % 4 == 0) ? (rng() % 2 ? 1.0 : 0.9) : 0.2 + 0.6 * (rng() % 100) / 100.0;
    const bool with_nan = rng() % 8 == 0;
    std::vector<double> y(n), x(n);
    for (int r = 0; r < n; ++r) {
      y[r] = (rng() % 1000) < p_plus * 1000 ? 1.0 : -1.0;
      x[r] = static_cast<double>(rng() % values) - 2.0;
      if (with_nan && rng() % 10 == 0) x[r] = kNaN;
    }
    const double ml = mls[rng() % 6];
    qe::Evaluation used = qe::Evaluation::step_by_step;
    const Outputs fast = run_with<Loss, MinLength>(y, x, ml, qe::Evaluation::automatic, &used);
    const Outputs ref = run_with<Loss, MinLength>(y, x, ml, qe::Evaluation::step_by_step);
    EXPECT_EQ(used, qe::Evaluation::counts) << "trial " << t;
    EXPECT_TRUE(exact_bits({fast.at(1).scalar}, {ref.at(1).scalar})) << "trial " << t;
    for (int k = 2; k <= 9; ++k) {
      EXPECT_TRUE(exact_bits(col(fast, k), col(ref, k))) << "trial " << t << ", output " << k;
      EXPECT_EQ(fast.at(k).real().rows(), ref.at(k).real().rows()) << "trial " << t << ", output " << k;
    }
    if (::testing::Test::HasFailure()) return splits;
    splits += fast.at(1).scalar != kInf;
  }
  return splits;
}

}  // namespace

// Random nodes with ties of category means, one-row and NaN categories,
// one-class nodes and min_length from -3 to 5: identical outputs, bit for bit.
TEST(SplitClassQuickEnhanced, CountsMatchStepByStep) {
  const int a = differential<qe::MisclassLoss, qe::Int32MinLength>(7, 3000);
  const int b = differential<qe::ShareLoss, qe::DoubleMinLength>(11, 3000);
  // The comparison must have covered the leave-one-out pass, not only the
  // no-split result.
  EXPECT_GT(a, 1000);
  EXPECT_GT(b, 1000);
}

// Labels all -1/+1 take the count evaluator; any other label the
// step-by-step form.
TEST(SplitClassQuickEnhanced, EvaluatorChoice) {
  qe::Evaluation used{};
  run_with<qe::MisclassLoss, qe::Int32MinLength>({-1, 1, 1, -1}, {1, 1, 2, 2}, 1, qe::Evaluation::automatic, &used);
  EXPECT_EQ(used, qe::Evaluation::counts);
  for (double odd : {0.0, 2.0, kNaN, -0.5}) {
    run_with<qe::ShareLoss, qe::DoubleMinLength>({-1, 1, odd, -1}, {1, 1, 2, 2}, 1, qe::Evaluation::automatic, &used);
    EXPECT_EQ(used, qe::Evaluation::step_by_step) << odd;
  }
}
