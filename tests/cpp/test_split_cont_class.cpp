// The matrix-form continuous classification split through its C++ entry:
// hand-derived nodes (separable labels, pure and nearly pure nodes, equal
// x, NaN x, labels outside -1/+1), the errors, interrupt polling, and the
// count form against the literal form on random -1/+1 nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classification_continuous/split_cont_class.hpp"
#include "common/entropy.hpp"
#include "common/error.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using namespace test;

using Result = ContResult;

Result run(bool reference, const Vec& y, const Vec& x, int32_t ml, void (*poll)() = nullptr) {
  Call c = make_call(y, x, ml, 9);
  c.poll_interrupt = poll;
  Outputs out("SPSSVVLLV");
  if (reference) {
    split_cont_class_reference(c, out);
  } else {
    split_cont_class(c, out);
  }
  return collect_cont(out);
}

std::string error_id(const Vec& y, const Vec& x, int32_t ml) {
  return test::error_id([&] { run(false, y, x, ml); });
}

const bool kForms[] = {false, true};
const char* form(bool reference) { return reference ? "literal" : "counts"; }

// -1 -1 -1 | +1 +1 +1 on x = 1..6, min_length 2. Every pass but one has a
// pure-pure cut at the class boundary. Without row 4 (+1 at x = 4) the best
// cut is 3 of -1 -1 -1 | +1 +1 at x 1 2 3 | 5 6, threshold 4: the held-out
// x equals it, goes left and is predicted -1.
TEST(SplitContClass, SeparableLabelsAndTheHeldOutThresholdRule) {
  for (bool ref : kForms) {
    const Result r = run(ref, {-1, -1, -1, 1, 1, 1}, {1, 2, 3, 4, 5, 6}, 2);
    EXPECT_EQ(r.sides, (Vec{-1, 1})) << form(ref);
    EXPECT_EQ(r.t, 3.5) << form(ref);
    EXPECT_EQ(r.t_right, 3.5) << form(ref);
    EXPECT_EQ(r.y_left, (Vec{-1, -1, -1})) << form(ref);
    EXPECT_EQ(r.y_right, (Vec{1, 1, 1})) << form(ref);
    EXPECT_EQ(r.left, (Flags{1, 1, 1, 0, 0, 0})) << form(ref);
    EXPECT_EQ(r.right, (Flags{0, 0, 0, 1, 1, 1})) << form(ref);
    EXPECT_EQ(r.gcv, (Vec{0, 0, 0, 1, 0, 0})) << form(ref);
    EXPECT_EQ(r.loss, 1.0 / 6.0) << form(ref);
  }
}

// A pure node has parent share 0 for one class: 0 * log2(0) is NaN, every
// gain is NaN and the first candidate (k = min_length) is taken.
TEST(SplitContClass, PureAndNearlyPureNodes) {
  for (bool ref : kForms) {
    const Result r = run(ref, {1, 1, 1, 1, 1}, {5, 4, 3, 2, 1}, 2);
    EXPECT_EQ(r.t, 2.5) << form(ref);
    EXPECT_EQ(r.sides, (Vec{1, 1})) << form(ref);
    EXPECT_EQ(r.gcv, Vec(5, 0.0)) << form(ref);
    EXPECT_EQ(r.loss, 0.0) << form(ref);
    // One -1 (at x = 3): the pass without it is pure, takes k = 1 and
    // predicts +1 (loss 1). Every other pass has four rows with the -1 in
    // the middle; its gains are about 0.123, 0.311, 0.123, so cut 2 wins,
    // and the held-out +1 lands on a side of mean 0 or 1: label +1.
    const Result q = run(ref, {1, 1, -1, 1, 1}, {1, 2, 3, 4, 5}, 1);
    EXPECT_EQ(q.gcv, (Vec{0, 0, 1, 0, 0})) << form(ref);
    EXPECT_EQ(q.loss, 0.2) << form(ref);
  }
}

// All x equal: every cut is penalised; the first of the largest rounded
// penalised gains wins. For -1 +1 +1 -1 +1 the gains of cuts 1..4 are
// about 0.322, 0.020, 0.020, 0.171, so cut 1 wins; the threshold is the
// common x, which sends every row right.
TEST(SplitContClass, AllXEqual) {
  for (bool ref : kForms) {
    const Result r = run(ref, {-1, 1, 1, -1, 1}, {2, 2, 2, 2, 2}, 1);
    EXPECT_EQ(r.t, 2.0) << form(ref);
    EXPECT_EQ(r.sides, (Vec{-1, 1})) << form(ref);
    EXPECT_TRUE(r.y_left.empty()) << form(ref);
    EXPECT_EQ(r.y_right, (Vec{-1, 1, 1, -1, 1})) << form(ref);
    EXPECT_EQ(r.left, Flags(5, 0)) << form(ref);
    EXPECT_EQ(r.right, Flags(5, 1)) << form(ref);
  }
}

// Exactly equal gains: the smallest cut wins, with no ramp toward later
// cuts. y = 1 -1 1 -1 on x = 1..4, min_length 1. Full sample: cuts 1 and 3
// (a pure side of entropy e beside a side with two of one class and one of
// the other) tie bit for bit and beat cut 2 (gain 0), so t = 1.5. The pass
// without row 1 keeps -1 1 -1: its cuts 1 and 2 tie too; cut 1 (t = 2.5)
// puts the held-out x = 1 on the side {-1}, a loss of 1 (cut 2 would have
// given a side of mean 0, label +1, loss 0). Every other pass also costs 1.
TEST(SplitContClass, EqualGainsGoToTheSmallestCut) {
  const auto ent = [](double p, double q) { return (-p * log2_frexp(p)) - q * log2_frexp(q); };
  const double e = ent(1e-10, 1.0 - 1e-10);  // a pure side, its shares moved off 0 and 1
  const double full1 = (1.0 - 0.25 * e) - 0.75 * ent(2.0 / 3, 1 - 2.0 / 3);
  const double full3 = (1.0 - 0.75 * ent(1.0 / 3, 1 - 1.0 / 3)) - 0.25 * e;
  const double parent1 = ent(1.0 / 3, 2.0 / 3);
  ASSERT_EQ(full1, full3);
  ASSERT_EQ((parent1 - (1.0 / 3) * e) - 2.0 / 3, (parent1 - 2.0 / 3) - (1.0 / 3) * e);
  for (bool ref : kForms) {
    const Result r = run(ref, {1, -1, 1, -1}, {1, 2, 3, 4}, 1);
    EXPECT_EQ(r.t, 1.5) << form(ref);
    EXPECT_EQ(r.sides, (Vec{1, -1})) << form(ref);
    EXPECT_EQ(r.y_left, (Vec{1})) << form(ref);
    EXPECT_EQ(r.y_right, (Vec{-1, 1, -1})) << form(ref);
    EXPECT_EQ(r.gcv, (Vec{1, 1, 1, 1})) << form(ref);
    EXPECT_EQ(r.loss, 1.0) << form(ref);
  }
}

// NaN x sorts last; the cut between the last number and the first NaN is
// not penalised, its threshold is NaN, and a held-out row is then predicted
// from the right.
TEST(SplitContClass, NaNPredictorValues) {
  for (bool ref : kForms) {
    const Result r = run(ref, {-1, -1, 1, 1}, {1, 2, kNaN, kNaN}, 1);
    EXPECT_TRUE(std::isnan(r.t) && std::isnan(r.t_right)) << form(ref);
    EXPECT_EQ(r.sides, (Vec{-1, 1})) << form(ref);
    EXPECT_TRUE(r.y_left.empty() && r.y_right.empty()) << form(ref);
    EXPECT_EQ(r.left, Flags(4, 0)) << form(ref);
    EXPECT_EQ(r.right, Flags(4, 0)) << form(ref);
    // Without row 1 or 2 the pure-pure cut is -1 | +1 +1 with threshold
    // (x + NaN)/2: the held-out -1 goes right and is predicted +1.
    EXPECT_EQ(r.gcv, (Vec{1, 1, 0, 0})) << form(ref);
    EXPECT_EQ(r.loss, 0.5) << form(ref);
  }
}

// Labels outside -1/+1 take the literal form. A 0 label is a zero entry of
// the label matrices; its products with the prefix matrix are not counted.
TEST(SplitContClass, LabelsOutsideMinusOnePlusOne) {
  // y = -1 0 1: parent shares 1/2, 1/2. Cut 1 has sides {-1} and {1}
  // (the 0 is not counted), cut 2 sides {-1, 0} and {1}: the same shares,
  // sizes and gain bit for bit, so the smaller cut wins.
  {
    const Result r = run(false, {-1, 0, 1}, {1, 2, 3}, 1);
    EXPECT_EQ(r.t, 1.5);
    EXPECT_EQ(r.sides, (Vec{-1, 1}));  // means -1 and 1/2
    // Without -1: {0, 1}, parent share of -1 is 0, gains NaN, cut 1, x = 1
    // goes left, label of mean 0 is +1: loss 1. Without 0: -1 | 1 at
    // threshold 2, the held-out x = 2 goes left, predicted -1: |0 + 1|/2.
    // Without 1: {-1, 0}, one cut at 1.5, x = 3 goes right, where the
    // mean 0 gives +1: loss 0.
    EXPECT_EQ(r.gcv, (Vec{1, 0.5, 0}));
    EXPECT_EQ(r.loss, 0.5);
  }
  // A NaN label: every pass that holds it has a NaN parent share (its
  // magnitude sum is NaN) and takes cut 1; a side whose label sum holds
  // it (also as 0 * NaN) has label 0, which predicts +1.
  {
    const Result r = run(false, {1, kNaN, -1}, {1, 2, 3}, 1);
    EXPECT_EQ(r.t, 1.5);
    EXPECT_EQ(r.sides, (Vec{0, 0}));
    EXPECT_EQ(r.gcv[0], 0.0);
    EXPECT_TRUE(std::isnan(r.gcv[1]));  // |NaN - label| / 2
    EXPECT_EQ(r.gcv[2], 1.0);
    EXPECT_TRUE(std::isnan(r.loss));
  }
}

TEST(SplitContClass, Errors) {
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
    const char* id;
  };
  const Case cases[] = {
      {"lengths differ", {1, -1, 1}, {1, 2}, 1, ids::dimension_mismatch},
      {"no row", {}, {}, 1, ids::no_candidate},
      {"one row", {1}, {1}, 1, ids::no_candidate},
      {"min_length 0", {1, -1, 1}, {1, 2, 3}, 0, ids::index_out_of_range},
      {"min_length negative", {1, -1, 1}, {1, 2, 3}, -3, ids::index_out_of_range},
      {"n = 2 min_length", {1, -1, 1, -1}, {1, 2, 3, 4}, 2, ids::no_candidate},
      {"two rows", {1, -1}, {1, 2}, 1, ids::no_candidate},
      {"min_length at the int32 top", {1, -1, 1}, {1, 2, 3}, 2147483647, ids::no_candidate},
  };
  for (const Case& k : cases) EXPECT_EQ(error_id(k.y, k.x, k.ml), k.id) << k.what;
}

TEST(SplitContClass, PollsTheInterruptOncePerHeldOutRow) {
  for (bool ref : kForms) {
    g_polls = 0;
    run(ref, {-1, 1, 1, -1, 1, -1, 1}, {1, 2, 3, 4, 5, 6, 7}, 2, &count_poll);
    EXPECT_EQ(g_polls, 7) << form(ref);
  }
}

// The count form against the literal form on random -1/+1 nodes: runs of
// equal x (penalised cuts, the held-out row inside a run), NaN x, mostly
// one class (NaN gains in the pure passes), several min_length values.
TEST(SplitContClass, CountFormMatchesLiteralFormOnRandomNodes) {
  std::mt19937_64 rng(1221);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 50);
    const int32_t ml = 1 + static_cast<int32_t>(rng() % 5);
    if (n < 2 * ml + 1) continue;
    const double share = trial % 4 == 0 ? 0.95 : unit(rng);
    const int32_t levels = 2 + static_cast<int32_t>(rng() % 12);
    Vec y(static_cast<size_t>(n)), x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      y[static_cast<size_t>(i)] = unit(rng) < share ? 1.0 : -1.0;
      x[static_cast<size_t>(i)] = unit(rng) < 0.07 ? kNaN : static_cast<double>(rng() % levels) * 0.3;
    }
    const Result a = run(false, y, x, ml), b = run(true, y, x, ml);
    expect_same_cont(a, b, "trial " + std::to_string(trial));
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace splitmex
