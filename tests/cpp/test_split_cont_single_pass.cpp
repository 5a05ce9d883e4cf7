// The single-pass continuous searches (variance, entropy gain, corrected
// Gini) through their C++ entries, and the fast evaluations against the
// step-by-step ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "common/radix_sort.hpp"
#include "common/sort.hpp"
#include "impurity/split_cont_single_pass.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using cont_single_pass::Evaluation;

using namespace test;

constexpr double kRamp = 2.220446049250313e-16;  // 2^-52
const char* const kKinds = "SPSSVVLL";

using Result = ContResult;  // no leave-one-out column: gcv stays empty

Result run(Entry entry, const Vec& y, const Vec& x, double min_length) {
  const Call c = make_call_double(y, x, min_length, 8);
  Outputs out(kKinds);
  entry(c, out);
  return collect_cont(out);
}

template <class Criterion>
Result run_with(Evaluation ev, const Vec& y, const Vec& x, double min_length) {
  const Call c = make_call_double(y, x, min_length, 8);
  Outputs out(kKinds);
  cont_single_pass::search<Criterion>(c, out, ev);
  return collect_cont(out);
}

// The identifier of the error a call raises, or "" when it succeeds.
std::string error_of(Entry entry, const Vec& y, const Vec& x, double min_length) {
  return error_id([&] { run(entry, y, x, min_length); }, "");
}

// Every bit here, the sign and payload of a NaN included.
::testing::AssertionResult same_result(const Result& a, const Result& b) {
  if (!exact_bits(a.loss, b.loss)) return ::testing::AssertionFailure() << "output 1 " << a.loss << " vs " << b.loss;
  if (!exact_bits(a.sides, b.sides)) return ::testing::AssertionFailure() << "output 2 differs";
  if (!exact_bits(a.t, b.t) || !exact_bits(a.t_right, b.t_right))
    return ::testing::AssertionFailure() << "threshold " << a.t << " vs " << b.t;
  if (!exact_bits(a.y_left, b.y_left) || !exact_bits(a.y_right, b.y_right))
    return ::testing::AssertionFailure() << "side responses differ";
  if (a.left != b.left || a.right != b.right) return ::testing::AssertionFailure() << "indicators differ";
  return ::testing::AssertionSuccess();
}

struct NamedEntry {
  const char* name;
  Entry entry;
};
const NamedEntry kEntries[] = {{"variance", split_cont_cart_enhanced},
                               {"entropy", split_cont_class_cart_enhanced},
                               {"gini", split_cont_class_compete}};

// ---------------------------------------------------------------------------
// Errors and candidates: the same for the three criteria.

TEST(SplitContSinglePassInput, BadInputsRaiseTheirIdentifiers) {
  const Vec y4{1, -1, 1, -1}, x4{1, 2, 3, 4};
  struct Case {
    const char* what;
    Vec y, x;
    double min_length;
    const char* id;
  };
  const Case cases[] = {
      {"y longer than x", y4, {1, 2, 3}, 1, ids::length_mismatch},
      {"x longer than y", {1, -1}, x4, 1, ids::length_mismatch},
      {"min_length 0", y4, x4, 0, ids::min_length},
      {"negative min_length", y4, x4, -2, ids::min_length},
      {"fraction below 1", y4, x4, 0.5, ids::min_length},
      {"NaN min_length", y4, x4, kNaN, ids::min_length},
      {"-Inf min_length", y4, x4, -kInf, ids::min_length},
      {"n = 2*min_length - 1", {1, -1, 1}, {1, 2, 3}, 2, ids::no_candidate},
      {"n = 0", {}, {}, 1, ids::no_candidate},
      {"n = 1", {1}, {1}, 1, ids::no_candidate},
      {"+Inf min_length", y4, x4, kInf, ids::no_candidate},
      {"huge min_length", y4, x4, 1e300, ids::no_candidate},
      {"fraction leaving no room", {1, -1, 1}, {1, 2, 3}, 1.9, ids::no_candidate},
  };
  for (const NamedEntry& e : kEntries)
    for (const Case& c : cases)
      EXPECT_EQ(error_of(e.entry, c.y, c.x, c.min_length), c.id) << e.name << ": " << c.what;
}

TEST(SplitContSinglePassInput, FractionalMinLengthTruncates) {
  // min_length 1.5 on 4 rows: cuts trunc(1.5) = 1 .. trunc(2.5) = 2. k = 1
  // scores (0 + 38/3*3)/4, about 9.5; k = 2 scores (4*2 + 12.25*2)/4 = 8.125.
  // With min_length 1 the cut k = 3, about 2.17, would win.
  const Vec y{5, 1, 2, 9}, x{1, 2, 3, 4};
  const Result r = run(split_cont_cart_enhanced, y, x, 1.5);
  EXPECT_EQ(r.t, 2.5);
  EXPECT_TRUE(exact_bits(r.loss, 2 * kRamp + 8.125));
  EXPECT_EQ(run(split_cont_cart_enhanced, y, x, 1.0).t, 3.5);
}

TEST(SplitContSinglePassInput, ChosenCutIsTheScoredCandidate) {
  // Just below 2, min_length truncates to 1; idx + min_length - 1 would round
  // up to the next cut for idx = 3, but the threshold must be that of the
  // candidate that won: k = 3, between the two pure sides.
  const double below_two = std::nextafter(2.0, 0.0);
  const Vec y{0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (double ml : {1.0, below_two}) {
    const Result r = run(split_cont_cart_enhanced, y, x, ml);
    EXPECT_EQ(r.t, 3.5) << ml;
    EXPECT_TRUE(exact_bits(r.loss, 3 * kRamp)) << ml;
    EXPECT_EQ(r.sides, (Vec{0, 5})) << ml;
  }
}

// ---------------------------------------------------------------------------
// Variance.

TEST(SplitContSinglePassVariance, OneCandidateAtTwiceMinLength) {
  // Sorted by x: (0.1, 20) (0.2, 40) | (0.3, 10) (0.4, 30); each side has
  // mean +-10 deviations: var 100, crit (100*2 + 100*2)/4 = 100.
  const Vec y{10, 20, 30, 40}, x{0.3, 0.1, 0.4, 0.2};
  const Result r = run(split_cont_cart_enhanced, y, x, 2);
  EXPECT_TRUE(exact_bits(r.loss, kRamp + 100.0));
  EXPECT_EQ(r.sides, (Vec{30, 20}));
  EXPECT_EQ(r.t, (0.2 + 0.3) / 2);
  EXPECT_EQ(r.t_right, r.t);
  EXPECT_EQ(r.y_left, (Vec{20, 40}));
  EXPECT_EQ(r.y_right, (Vec{10, 30}));
  EXPECT_EQ(r.left, (Flags{0, 1, 0, 1}));
  EXPECT_EQ(r.right, (Flags{1, 0, 1, 0}));
}

TEST(SplitContSinglePassVariance, ConstantWholeNumberYLeavesTheRampTerm) {
  const Vec y(5, 3.0);
  const Result distinct = run(split_cont_cart_enhanced, y, {5, 4, 3, 2, 1}, 1);
  EXPECT_TRUE(exact_bits(distinct.loss, kRamp));  // candidate 1, criterion 0
  EXPECT_EQ(distinct.t, 1.5);
  const Result first_tied = run(split_cont_cart_enhanced, y, {1, 1, 2, 3, 4}, 1);
  EXPECT_TRUE(exact_bits(first_tied.loss, 2 * kRamp));  // candidate 1 penalised
  EXPECT_EQ(first_tied.t, 1.5);
}

TEST(SplitContSinglePassVariance, EqualCriteriaTakeTheEarlierCut) {
  // k = 2: (0*2 + 0.25*4)/6 and k = 4: (0.25*4 + 0*2)/6, both exactly 1/6;
  // k = 3 is about 2/9.
  const Result r = run(split_cont_cart_enhanced, {0, 0, 1, 1, 0, 0}, {1, 2, 3, 4, 5, 6}, 2);
  EXPECT_EQ(r.t, 2.5);
  EXPECT_TRUE(exact_bits(r.loss, kRamp + 1.0 / 6.0));
  EXPECT_EQ(r.sides, (Vec{0, 0.5}));
}

TEST(SplitContSinglePassVariance, AllXEqualIsPenalisedEverywhere) {
  // crit 0.5, 0.25, 0.5; penalised 1e10 + crit is exact, the ramp is lost.
  const Vec y{1, 2, 3, 4}, x(4, 5.0);
  const Result r = run(split_cont_cart_enhanced, y, x, 1);
  EXPECT_TRUE(exact_bits(r.loss, 1e10 + 0.25));
  EXPECT_GE(r.loss, 1e10);
  EXPECT_EQ(r.t, 5.0);
  EXPECT_EQ(r.sides, (Vec{1.5, 3.5}));
  EXPECT_TRUE(r.y_left.empty());
  EXPECT_EQ(r.y_right, y);
  EXPECT_EQ(r.left, Flags(4, 0));
  EXPECT_EQ(r.right, Flags(4, 1));
}

TEST(SplitContSinglePassVariance, XEqualToTheThresholdGoesRight) {
  // The midpoint of 1 and the next double rounds back to 1.
  const double up = std::nextafter(1.0, 2.0);
  const Result r = run(split_cont_cart_enhanced, {7, 8}, {up, 1.0}, 1);
  EXPECT_EQ(r.t, 1.0);
  EXPECT_TRUE(r.y_left.empty());
  EXPECT_EQ(r.y_right, (Vec{7, 8}));
  EXPECT_EQ(r.right, (Flags{1, 1}));
}

TEST(SplitContSinglePassVariance, NaNXSortsLastAndANaNThresholdSelectsNothing) {
  // Sorted: (1, 3) (2, 1) (NaN, 2) (NaN, 4). Cuts: k = 1 about 1.17, k = 2
  // (1*2 + 1*2)/4 = 1, k = 3 (var([3 1 2])*3 + 0)/4 = 0.5, not penalised
  // between the two NaNs.
  const Vec y{1, 2, 3, 4}, x{2, kNaN, 1, kNaN};
  const Result r = run(split_cont_cart_enhanced, y, x, 1);
  EXPECT_EQ(r.sides, (Vec{2, 4}));
  EXPECT_TRUE(std::isnan(r.t) && std::isnan(r.t_right));
  EXPECT_TRUE(r.y_left.empty() && r.y_right.empty());
  EXPECT_EQ(r.left, Flags(4, 0));
  EXPECT_EQ(r.right, Flags(4, 0));
  // With a numeric threshold, NaN rows are on neither side.
  const Result s = run(split_cont_cart_enhanced, {0, 0, 9, 9, 9}, {1, 2, 3, kNaN, 4}, 2);
  EXPECT_EQ(s.t, 2.5);
  EXPECT_EQ(s.left, (Flags{1, 1, 0, 0, 0}));
  EXPECT_EQ(s.right, (Flags{0, 0, 1, 0, 1}));
  EXPECT_EQ(s.y_right, (Vec{9, 9}));
}

TEST(SplitContSinglePassVariance, NaNYTakesTheFirstCandidate) {
  const Result r = run(split_cont_cart_enhanced, {1, kNaN, 3, 4, 5}, {1, 2, 3, 4, 5}, 2);
  EXPECT_TRUE(std::isnan(r.loss));
  EXPECT_EQ(r.t, 2.5);  // k = min_length
  EXPECT_TRUE(std::isnan(r.sides[0]));
  EXPECT_EQ(r.sides[1], 4.0);
}

// ---------------------------------------------------------------------------
// Entropy gain.

double bin_ent_by_hand(double p) {
  if (p == 0.0 || p == 1.0) return 0.0;
  return (-p * log2_frexp(p)) - (1.0 - p) * log2_frexp(1.0 - p);
}

TEST(SplitContSinglePassEntropy, OneClassNodeTakesTheLastCandidate) {
  const Vec y(5, 1.0), x{1, 2, 3, 4, 5};
  const Result a = run(split_cont_class_cart_enhanced, y, x, 1);
  EXPECT_TRUE(exact_bits(a.loss, -4 * kRamp));  // k = n - min_length = 4
  EXPECT_EQ(a.t, 4.5);
  EXPECT_EQ(a.sides, (Vec{1, 1}));
  const Result b = run(split_cont_class_cart_enhanced, Vec(5, -1.0), x, 2);
  EXPECT_TRUE(exact_bits(b.loss, -2 * kRamp));  // candidates k = 2, 3
  EXPECT_EQ(b.t, 3.5);
  EXPECT_EQ(b.sides, (Vec{-1, -1}));
}

TEST(SplitContSinglePassEntropy, EqualGainsTakeTheLaterCut) {
  // k = 2: (H0 - (2/6)*0) - (4/6)*1 and k = 4: (H0 - (4/6)*1) - (2/6)*0 are
  // equal; k = 3 gains about nothing.
  const Vec y{-1, -1, 1, 1, -1, -1}, x{1, 2, 3, 4, 5, 6};
  const Result r = run(split_cont_class_cart_enhanced, y, x, 2);
  const double h0 = bin_ent_by_hand(2.0 / 6.0);
  const double gain4 = (h0 - (4.0 / 6.0) * 1.0) - (2.0 / 6.0) * 0.0;
  EXPECT_EQ(r.t, 4.5);
  EXPECT_TRUE(exact_bits(r.loss, h0 - (3 * kRamp + gain4)));
  EXPECT_EQ(r.sides, (Vec{1, -1}));  // the left mean is exactly 0: label +1
}

TEST(SplitContSinglePassEntropy, AllXEqualIsAboutTenBillion) {
  const Vec y{1, -1, 1, -1}, x(4, 2.0);
  const Result r = run(split_cont_class_cart_enhanced, y, x, 1);
  EXPECT_GT(r.loss, 1e10 - 1);
  EXPECT_LT(r.loss, 1e10 + 1);
  EXPECT_EQ(r.t, 2.0);
  EXPECT_TRUE(r.y_left.empty());
  EXPECT_EQ(r.right, Flags(4, 1));
}

TEST(SplitContSinglePassEntropy, NaNLabelMakesEveryGainNaN) {
  const Result r = run(split_cont_class_cart_enhanced, {1, 1, kNaN, -1, -1}, {1, 2, 3, 4, 5}, 2);
  EXPECT_TRUE(std::isnan(r.loss));
  EXPECT_EQ(r.t, 2.5);  // candidate 1
  EXPECT_EQ(r.sides, (Vec{1, 0}));  // the NaN side gets 0
}

TEST(SplitContSinglePassEntropy, LabelsOutsideMinusOnePlusOneUseTheSteps) {
  // Labels 0 and 1: s = 0.5 and 1. k = 1 leaves share 1 on the right, k = 2
  // mixes both sides.
  const Vec y{0, 1, 1}, x{1, 2, 3};
  const Result r = run(split_cont_class_cart_enhanced, y, x, 1);
  const double h0 = bin_ent_by_hand((0.5 + 1.0 + 1.0) / 3.0);
  const double g1 = (h0 - (1.0 / 3.0) * bin_ent_by_hand(1.0 - 0.5)) - (2.0 / 3.0) * bin_ent_by_hand(1.0 - 1.0);
  const double g2 = (h0 - (2.0 / 3.0) * bin_ent_by_hand(1.0 - 1.5 / 2.0)) - (1.0 / 3.0) * bin_ent_by_hand(0.0);
  ASSERT_GT(g1, g2 + 1e-3);
  EXPECT_EQ(r.t, 1.5);
  EXPECT_TRUE(exact_bits(r.loss, h0 - (kRamp + g1)));
}

// ---------------------------------------------------------------------------
// Corrected Gini.

TEST(SplitContSinglePassGini, TwoRowsScoreAHalf) {
  const Result r = run(split_cont_class_compete, {1, -1}, {2, 1}, 1);
  EXPECT_TRUE(exact_bits(r.loss, 0.5 + kRamp));
  EXPECT_EQ(r.t, 1.5);
  EXPECT_EQ(r.sides, (Vec{-1, 1}));
  EXPECT_EQ(r.y_left, (Vec{-1}));
  EXPECT_EQ(r.left, (Flags{0, 1}));
}

TEST(SplitContSinglePassGini, PureSidesAndEqualCriteria) {
  // One class, min_length 2: every criterion 0, candidate 1 wins.
  const Result pure = run(split_cont_class_compete, Vec(5, -1.0), {1, 2, 3, 4, 5}, 2);
  EXPECT_TRUE(exact_bits(pure.loss, kRamp));
  EXPECT_EQ(pure.t, 2.5);
  EXPECT_EQ(pure.sides, (Vec{-1, -1}));
  // k = 2: 0 + T and k = 4: T + 0 with T the term of 4 rows at p = 1/2;
  // k = 3 scores about 2/3. The earlier wins.
  const Result r = run(split_cont_class_compete, {-1, -1, 1, 1, -1, -1}, {1, 2, 3, 4, 5, 6}, 2);
  const double term = (((4.0 / 3.0) * ((4.0 / 6.0) * 2.0)) * 0.5) * (1.0 - 0.5);
  EXPECT_EQ(r.t, 2.5);
  EXPECT_TRUE(exact_bits(r.loss, kRamp + (0.0 + term)));
  EXPECT_EQ(r.sides, (Vec{-1, 1}));
}

TEST(SplitContSinglePassGini, ZeroMeanSideIsPlusOneBesidePlusOne) {
  const Result r = run(split_cont_class_compete, {1, 1, 1, -1}, {1, 2, 3, 4}, 2);
  EXPECT_EQ(r.sides, (Vec{1, 1}));
}

TEST(SplitContSinglePassGini, NaNLabelOnlyHurtsSidesOfTwoOrMore) {
  // Cuts 1 and 2 put the NaN on a side of 2 or 3 rows: NaN. Cut 3 leaves it
  // alone on the right: left term of 3 rows at p = 2/3 plus 1/4 * 0.5.
  const Result r = run(split_cont_class_compete, {1, 1, -1, kNaN}, {1, 2, 3, 4}, 1);
  const double left = (((3.0 / 2.0) * ((3.0 / 4.0) * 2.0)) * (2.0 / 3.0)) * (1.0 - 2.0 / 3.0);
  const double right = (1.0 / 4.0) * 0.5;
  EXPECT_EQ(r.t, 3.5);
  EXPECT_TRUE(exact_bits(r.loss, 3 * kRamp + (left + right)));
  EXPECT_EQ(r.sides, (Vec{1, 0}));
  // All NaN: candidate 1.
  const Result all = run(split_cont_class_compete, Vec(4, kNaN), {1, 2, 3, 4}, 2);
  EXPECT_TRUE(std::isnan(all.loss));
  EXPECT_EQ(all.t, 2.5);
}

TEST(SplitContSinglePassGini, AllXEqual) {
  const Vec y{1, -1, 1, -1}, x(4, -3.0);
  const Result r = run(split_cont_class_compete, y, x, 1);
  EXPECT_GE(r.loss, 1e10);
  EXPECT_EQ(r.t, -3.0);
  EXPECT_TRUE(r.y_left.empty());
  EXPECT_EQ(r.right, Flags(4, 1));
}

// ---------------------------------------------------------------------------
// Outputs past the wanted ones are not needed; output 1 does not change.

TEST(SplitContSinglePassOutputs, OnlyWantedOutputsAreFilled) {
  const Vec y{1, -1, -1, 1, 1}, x{3, 1, 2, 5, 4};
  for (const NamedEntry& e : kEntries) {
    Call c = make_call_double(y, x, 1, 8);
    c.wanted = 1;
    Outputs one(kKinds, 1);
    e.entry(c, one);
    EXPECT_TRUE(exact_bits(one.at(1).scalar, run(e.entry, y, x, 1).loss)) << e.name;
    EXPECT_EQ(one.at(7).flags().size(), 0) << e.name;
  }
}

// ---------------------------------------------------------------------------
// The row sort: the radix sort gives the permutation of the stable sort.

TEST(SplitContSinglePassSort, RadixPermutationEqualsStableSort) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNaN, -kNaN, 5e-324, -5e-324, 1.0, -1.0,
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (int32_t n : {0, 1, 255, 256, 257, 1000, 4099, 70000}) {
    for (int mode = 0; mode < 3; ++mode) {
      Vec v(static_cast<size_t>(n));
      for (double& e : v) {
        if (mode == 0) e = std::floor(u(rng) * 5);                             // many ties
        if (mode == 1) e = specials[static_cast<size_t>(u(rng) * 12)];          // signed zeros, NaN, Inf
        if (mode == 2) e = (u(rng) - 0.5) * std::pow(2.0, std::floor(u(rng) * 200 - 100));
      }
      EXPECT_EQ(radix_sort_perm(v.data(), n), sort_perm(v.data(), n)) << "n " << n << " mode " << mode;
    }
  }
}

// ---------------------------------------------------------------------------
// Fast evaluations against the step-by-step ones on random nodes with ties,
// repeated and NaN x, one-class nodes and several min_length values.

struct RandomNode {
  Vec y, x;
  double min_length;
};

RandomNode random_node(std::mt19937_64& rng, bool labels) {
  std::uniform_int_distribution<int> size_pick(0, 9);
  const int pick = size_pick(rng);
  const int32_t n = pick < 7 ? std::uniform_int_distribution<int>(1, 40)(rng)
                             : std::uniform_int_distribution<int>(41, 600)(rng);
  std::uniform_real_distribution<double> u(0, 1);
  const int x_levels = std::uniform_int_distribution<int>(1, n + 1)(rng);  // 1: all equal
  const double nan_x = u(rng) < 0.3 ? 0.2 : 0.0;
  const int label_mode = std::uniform_int_distribution<int>(0, 5)(rng);
  RandomNode node;
  for (int32_t i = 0; i < n; ++i) {
    node.x.push_back(u(rng) < nan_x ? kNaN : std::floor(u(rng) * x_levels) * 0.5 - 3.0);
    if (labels) {
      double v = u(rng) < 0.5 ? -1.0 : 1.0;
      if (label_mode == 0) v = 1.0;                                  // one class
      if (label_mode == 1) v = -1.0;                                 // the other
      if (label_mode == 2 && u(rng) < 0.1) v = 1.0 + kRamp;          // still s = 1 exactly
      if (label_mode == 3 && u(rng) < 0.05) v = kNaN;                // not a label
      node.y.push_back(v);
    } else {
      double v = label_mode == 0 ? 3.0 : std::round(u(rng) * 20.0) / 4.0 - 2.0;
      if (label_mode == 1) v = u(rng) * 1e3 - 500.0;
      if (label_mode == 2) v = (u(rng) - 0.5) * std::pow(10.0, std::uniform_int_distribution<int>(-8, 8)(rng));
      if (label_mode == 3 && u(rng) < 0.05) v = kNaN;
      node.y.push_back(v);
    }
  }
  const double choices[] = {1, 1, 2, 3, 1.5, 7, std::floor(n / 2.0), std::floor(n / 3.0) + 0.25};
  node.min_length = choices[std::uniform_int_distribution<int>(0, 7)(rng)];
  return node;
}

template <class Criterion>
void expect_fast_equals_steps(bool labels, uint64_t seed) {
  std::mt19937_64 rng(seed);
  int compared = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const RandomNode node = random_node(rng, labels);
    std::string fast_error, step_error;
    Result fast, steps;
    try {
      fast = run_with<Criterion>(Evaluation::fast, node.y, node.x, node.min_length);
    } catch (const Error& e) {
      fast_error = e.id();
    }
    try {
      steps = run_with<Criterion>(Evaluation::step_by_step, node.y, node.x, node.min_length);
    } catch (const Error& e) {
      step_error = e.id();
    }
    ASSERT_EQ(fast_error, step_error) << "trial " << trial;
    if (!fast_error.empty()) continue;
    ASSERT_TRUE(same_result(fast, steps)) << "trial " << trial << " n " << node.y.size() << " min_length "
                                          << node.min_length;
    ++compared;
  }
  EXPECT_GT(compared, 1000);  // most random nodes admit a cut
}

TEST(SplitContSinglePassDifferential, VarianceBlockedEqualsStepByStep) {
  expect_fast_equals_steps<cont_single_pass::Variance>(false, 11);
}

TEST(SplitContSinglePassDifferential, EntropyCountsEqualStepByStep) {
  expect_fast_equals_steps<cont_single_pass::EntropyGain>(true, 12);
}

TEST(SplitContSinglePassDifferential, GiniCountsEqualStepByStep) {
  expect_fast_equals_steps<cont_single_pass::CorrectedGini>(true, 13);
}

}  // namespace
}  // namespace splitmex
