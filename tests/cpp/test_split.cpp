// The categorical regression split with re-sorted leave-one-out through its
// C++ entry: a worked node (ties between candidates, a singleton category,
// the nonzero-residual divisor), the no-split results, the errors, and the
// sweep against the step-by-step form on random nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "regression/split.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using namespace test;

const char* const kKinds = "SPVVMVVVV";

using Result = CatResult;

Result run(bool reference, const Vec& y, const Vec& x, int32_t ml, void (*poll)() = nullptr) {
  Call c = make_call(y, x, ml, 9);
  c.poll_interrupt = poll;
  Outputs out(kKinds);
  if (reference) {
    split_reference(c, out);
  } else {
    split(c, out);
  }
  return collect_cat(out);
}

void expect_no_split(const Result& r, const std::string& what) {
  EXPECT_EQ(r.loss, kInf) << what;
  EXPECT_EQ(r.sides, (Vec{kInf, kInf})) << what;
  for (const Vec* v : {&r.left_cats, &r.right_cats, &r.y_left, &r.y_right, &r.left, &r.right, &r.gcv})
    EXPECT_EQ(*v, Vec{kInf}) << what;
  EXPECT_EQ(r.y_left_rows, 1) << what;
  EXPECT_EQ(r.y_left_cols, 1) << what;
}

std::string error_id(const Vec& y, const Vec& x, int32_t ml) {
  return test::error_id([&] { run(false, y, x, ml); });
}

const bool kForms[] = {false, true};
const char* form(bool reference) { return reference ? "step-by-step" : "sweep"; }

// Categories 1 {1, 2}, 2 {10, 11}, 3 {6}: means 1.5, 10.5, 6, order 1 3 2.
// Full sample: j = 1 gives 0.5 + (1 + 4 + 9) and j = 2 gives (4 + 1 + 9) +
// 0.5, both exactly 14.5: the smaller j stays. Leave-one-out (each pass
// re-sorts with the held-out category's mean recomputed):
//   without 1: means 2, 6, 10.5; j = 2 (8.5 against 14): predicted 4
//   without 2: means 1, 6, 10.5; j = 2 (13 against 14): predicted 3.5
//   without 10: means 1.5, 6, 11; j = 1 (13 against 14): predicted 8.5
//   without 11: means 1.5, 6, 10; j = 1 (8.5 against 14): predicted 8
//   without 6: its category is empty: the mean of the others, 6
// Squared residuals 9, 2.25, 2.25, 9, 0: four are nonzero.
TEST(Split, WorkedNode) {
  for (bool ref : kForms) {
    const Result r = run(ref, {1, 2, 10, 11, 6}, {1, 1, 2, 2, 3}, 1);
    EXPECT_EQ(r.gcv, (Vec{9, 2.25, 2.25, 9, 0})) << form(ref);
    EXPECT_EQ(r.loss, 22.5 / 4) << form(ref);
    EXPECT_EQ(r.sides, (Vec{1.5, 9})) << form(ref);
    EXPECT_EQ(r.left_cats, (Vec{1})) << form(ref);
    EXPECT_EQ(r.right_cats, (Vec{3, 2})) << form(ref);
    EXPECT_EQ(r.y_left, (Vec{1, 2})) << form(ref);
    EXPECT_EQ(r.y_left_rows, 2) << form(ref);
    EXPECT_EQ(r.y_left_cols, 1) << form(ref);
    EXPECT_EQ(r.y_right, (Vec{10, 11, 6})) << form(ref);
    EXPECT_EQ(r.left, (Vec{1, 1, 0, 0, 0})) << form(ref);
    EXPECT_EQ(r.right, (Vec{0, 0, 1, 1, 1})) << form(ref);
  }
}

// Equal category means: the smaller category value comes first, in the
// full order and in a leave-one-out order. Categories 5 {0, 4} and 7 {2}
// have mean 2; 9 {8, 8} has mean 8.
TEST(Split, EqualMeansOrderTheSmallerCategoryFirst) {
  for (bool ref : kForms) {
    const Result r = run(ref, {0, 2, 4, 8, 8}, {5, 7, 5, 9, 9}, 1);
    // j = 1 (5 | 7 9): 8 + (2 - 6)^2 + 0 + 0 with right mean 6: 8 + 16 + 4
    // + 4 = 32; j = 2 (5 7 | 9): left mean 2, 4 + 0 + 4 = 8 and 0: wins.
    EXPECT_EQ(r.left_cats, (Vec{5, 7})) << form(ref);
    EXPECT_EQ(r.right_cats, (Vec{9})) << form(ref);
    EXPECT_EQ(r.sides, (Vec{2, 8})) << form(ref);
    EXPECT_EQ(r.left, (Vec{1, 1, 1, 0, 0})) << form(ref);
  }
}

// n = 2 min_length: no leave-one-out pass can fill both sides, while the
// full sample splits where a prefix holds exactly min_length observations.
TEST(Split, TooFewRowsForAnyLeaveOneOutCandidate) {
  for (bool ref : kForms) {
    // min_length 2, n 4: every prediction is the mean of the other three.
    const Result r = run(ref, {1, 2, 3, 4}, {1, 1, 2, 2}, 2);
    const double m1 = (2.0 + 3.0 + 4.0) / 3, m2 = (1.0 + 3.0 + 4.0) / 3, m3 = (1.0 + 2.0 + 4.0) / 3,
                 m4 = (1.0 + 2.0 + 3.0) / 3;
    EXPECT_EQ(r.gcv, (Vec{(1 - m1) * (1 - m1), (2 - m2) * (2 - m2), (3 - m3) * (3 - m3), (4 - m4) * (4 - m4)}))
        << form(ref);
    EXPECT_EQ(r.sides, (Vec{1.5, 3.5})) << form(ref);
    EXPECT_EQ(r.left_cats, (Vec{1})) << form(ref);
  }
  // The prediction is the left-to-right sum of the other responses over
  // n - 1; with these responses the mean of all times n, less y_i, over
  // n - 1 gives other bits for every observation.
  const Vec y{0.63, 1.67, 12.26, 19.24};
  Vec g;
  for (size_t i = 0; i < y.size(); ++i) {
    double s = 0.0;
    for (size_t k = 0; k < y.size(); ++k)
      if (k != i) s += y[k];
    const double e = y[i] - s / 3.0;
    g.push_back(e * e);
  }
  const double b1 = (0.63 + 1.67) / 2.0, b2 = (12.26 + 19.24) / 2.0;
  for (bool ref : kForms) {
    const Result r = run(ref, y, {1, 1, 2, 2}, 2);
    EXPECT_TRUE(same_bits(r.gcv, g)) << form(ref);
    EXPECT_TRUE(same_bits(r.loss, (((g[0] + g[1]) + g[2]) + g[3]) / 4.0)) << form(ref);
    EXPECT_TRUE(same_bits(r.sides, Vec{b1, b2})) << form(ref);
    EXPECT_EQ(r.y_left, (Vec{0.63, 1.67})) << form(ref);
    EXPECT_EQ(r.y_right, (Vec{12.26, 19.24})) << form(ref);
  }
}

// y all 1: every residual is 0, output 1 is 0/0; the full pass takes the
// first candidate meeting min_length (all criteria 0).
TEST(Split, ConstantResponse) {
  for (bool ref : kForms) {
    const Result r = run(ref, {1, 1, 1, 1, 1, 1}, {3, 1, 2, 3, 1, 2}, 2);
    EXPECT_TRUE(std::isnan(r.loss)) << form(ref);
    EXPECT_EQ(r.gcv, Vec(6, 0.0)) << form(ref);
    EXPECT_EQ(r.left_cats, (Vec{1})) << form(ref);
    EXPECT_EQ(r.right_cats, (Vec{2, 3})) << form(ref);
  }
}

TEST(Split, NoSplitResults) {
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
  };
  const Case cases[] = {
      {"one category", {1, 2, 3, 4}, {5, 5, 5, 5}, 1},
      {"n = min_length + 1", {1, 2, 3}, {1, 2, 3}, 2},
      {"min_length at the int32 top", {1, 2, 3, 4}, {1, 2, 1, 2}, 2147483647},
      {"no candidate meets min_length", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 3},
      {"a NaN response", {1, kNaN, 3, 4}, {1, 1, 2, 2}, 1},
      {"an infinite response", {1, 2, kInf, 4}, {1, 1, 2, 2}, 1},
      {"a -Inf response", {1, 2, -kInf, 4}, {1, 1, 2, 2}, 1},
      {"every x NaN", {1, 2, 3}, {kNaN, kNaN, kNaN}, 1},
      {"lengths differ, guard fails", {1, 2, 3}, {4, 4, 4, 4}, 1},
      {"no observation", {}, {}, 1},
  };
  for (const Case& k : cases)
    for (bool ref : kForms) expect_no_split(run(ref, k.y, k.x, k.ml), std::string(k.what) + ", " + form(ref));
}

// min_length below 1 passes the entry guard (min_length + 1 without
// overflow) and every size test.
TEST(Split, MinLengthBelowOneAdmitsEveryCandidate) {
  for (bool ref : kForms) {
    const Result r = run(ref, {1, 2, 10, 11, 6}, {1, 1, 2, 2, 3}, -3);
    EXPECT_EQ(r.gcv, (Vec{9, 2.25, 2.25, 9, 0})) << form(ref);
  }
}

TEST(Split, Errors) {
  struct Case {
    const char* what;
    Vec y, x;
    const char* id;
  };
  const Case cases[] = {
      {"a NaN x beside numbers", {1, 2, 3, 4}, {1, kNaN, 2, 2}, ids::inner_dim},
      {"x longer, surplus in the first category", {1, 2, 3}, {1, 2, 2, 1}, ids::index_out_of_range},
      {"x longer, surplus elsewhere", {1, 2, 3}, {1, 2, 2, 2}, ids::dimension_mismatch},
      {"x shorter", {1, 2, 3, 4}, {1, 2, 2}, ids::dimension_mismatch},
  };
  for (const Case& k : cases) EXPECT_EQ(error_id(k.y, k.x, 1), k.id) << k.what;
}

TEST(Split, PollsTheInterruptOncePerHeldOutObservation) {
  g_polls = 0;
  run(false, {1, 2, 10, 11, 6}, {1, 1, 2, 2, 3}, 1, &count_poll);
  EXPECT_EQ(g_polls, 5);
}

// The sweep against the step-by-step form on random nodes: many or few
// categories, singletons, responses with many bits or small integers
// (exact ties between candidates and between category means), min_length
// from below 1 to beyond half the node.
TEST(Split, SweepMatchesStepByStepOnRandomNodes) {
  std::mt19937_64 rng(2103);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int splits = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 40);
    const int32_t levels = 2 + static_cast<int32_t>(rng() % 10);
    const int32_t ml = static_cast<int32_t>(rng() % 7) - 1;
    Vec y(static_cast<size_t>(n)), x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = static_cast<double>(rng() % levels) - 2;
      y[static_cast<size_t>(i)] = trial % 3 == 0 ? static_cast<double>(rng() % 4) : unit(rng) * 50 - 10;
    }
    const Result a = run(false, y, x, ml), b = run(true, y, x, ml);
    const std::string what = "trial " + std::to_string(trial);
    EXPECT_TRUE(same_bits(a.loss, b.loss)) << what;
    EXPECT_TRUE(same_bits(a.sides, b.sides)) << what;
    EXPECT_EQ(a.left_cats, b.left_cats) << what;
    EXPECT_EQ(a.right_cats, b.right_cats) << what;
    EXPECT_TRUE(same_bits(a.y_left, b.y_left) && same_bits(a.y_right, b.y_right)) << what;
    EXPECT_EQ(a.left, b.left) << what;
    EXPECT_EQ(a.right, b.right) << what;
    EXPECT_TRUE(same_bits(a.gcv, b.gcv)) << what;
    splits += a.loss != kInf;
  }
  EXPECT_GT(splits, 150);
}

// Nodes where candidates lie close together or tie exactly, so that the
// passes must form several candidates exactly, and responses too large for
// the bounds (formed by the plain sweep): 0/1 responses, a large common
// offset, responses near the underflow range, two far-apart clusters, many
// small categories, responses beyond 1e100.
TEST(Split, FastFormsMatchStepByStepOnNearTies) {
  std::mt19937_64 rng(4);
  std::normal_distribution<double> g(0.0, 1.0);
  struct Node {
    const char* what;
    int32_t n, levels;
    std::function<double(int32_t)> y;
  };
  const Node nodes[] = {
      {"0/1", 120, 6, [&](int32_t) { return static_cast<double>(rng() % 2); }},
      {"large offset", 100, 9, [&](int32_t) { return 1e9 + static_cast<double>(rng() % 5); }},
      {"near underflow", 80, 7, [&](int32_t) { return 1e-160 * g(rng); }},
      {"two clusters", 90, 8, [&](int32_t i) { return (i % 3 ? 1e12 : 0.0) + g(rng); }},
      {"many small categories", 120, 60, [&](int32_t) { return g(rng); }},
      {"periodic", 64, 4, [&](int32_t i) { return static_cast<double>(i % 4); }},
      {"constant", 50, 6, [&](int32_t) { return 3.25; }},
      {"beyond 1e100", 60, 5, [&](int32_t) { return 1e120 * g(rng); }},
      {"longer", 240, 30, [&](int32_t) { return g(rng) * 10; }},
  };
  for (const Node& node : nodes) {
    Vec y(static_cast<size_t>(node.n)), x(static_cast<size_t>(node.n));
    for (int32_t i = 0; i < node.n; ++i) {
      x[static_cast<size_t>(i)] = static_cast<double>(rng() % static_cast<uint64_t>(node.levels));
      y[static_cast<size_t>(i)] = node.y(i);
    }
    for (int32_t ml : {0, 1, 5, 30}) {
      const Result a = run(false, y, x, ml), b = run(true, y, x, ml);
      const std::string what = std::string(node.what) + " ml " + std::to_string(ml);
      EXPECT_TRUE(same_bits(a.loss, b.loss)) << what;
      EXPECT_TRUE(same_bits(a.sides, b.sides)) << what;
      EXPECT_EQ(a.left_cats, b.left_cats) << what;
      EXPECT_TRUE(same_bits(a.gcv, b.gcv)) << what;
      EXPECT_EQ(a.left, b.left) << what;
    }
  }
}

}  // namespace
}  // namespace splitmex
