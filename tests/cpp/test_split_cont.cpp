// The matrix-form leave-one-out continuous regression split through its C++
// entry: worked cases on both builds, the non-finite response rules, the
// input errors of each build, interrupt polling, and the fast form against
// the literal product form on random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "regression/split_cont.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using namespace test;

constexpr size_t kBoundedWorkArea = 1600000024;  // declared size of the bounded build

using Result = ContResult;

enum class Build { checked, bounded, reference };
const Build kBuilds[] = {Build::checked, Build::bounded, Build::reference};
const char* name(Build b) { return b == Build::checked ? "checked" : b == Build::bounded ? "bounded" : "reference"; }

Result run(Build b, const Vec& y, const Vec& x, int32_t ml) {
  Call c = make_call(y, x, ml, 9);
  std::unique_ptr<WorkArea> area;
  if (b == Build::bounded) {
    area = std::make_unique<WorkArea>(kBoundedWorkArea);
    area->attach(c);
  }
  Outputs out("SPSSVVLLV");
  if (b == Build::reference) {
    split_cont_reference(c, out);
  } else {
    split_cont(c, out);
  }
  return collect_cont(out);
}

std::string error_id(Build b, const Vec& y, const Vec& x, int32_t ml) {
  return test::error_id([&] { run(b, y, x, ml); });
}

// Eight rows whose leave-one-out passes all choose the cut between the
// second and third smallest x, except where the held-out row moves it.
const Vec kY = {3, 1, 4, 1, 5, 9, 2, 6};
const Vec kX = {0.5, 0.1, 0.9, 0.2, 0.4, 0.8, 0.3, 0.7};

TEST(SplitCont, WorkedExampleOnEveryBuild) {
  for (Build b : kBuilds) {
    const Result r = run(b, kY, kX, 2);
    EXPECT_EQ(r.loss, 239.0 / 32.0) << name(b);
    EXPECT_EQ(r.sides, (Vec{4.0 / 3.0, 27.0 / 5.0})) << name(b);
    EXPECT_EQ(r.t, (0.3 + 0.4) / 2.0) << name(b);
    EXPECT_EQ(r.t_right, r.t) << name(b);
    EXPECT_EQ(r.y_left, (Vec{1, 1, 2})) << name(b);
    EXPECT_EQ(r.y_right, (Vec{3, 4, 5, 9, 6})) << name(b);
    EXPECT_EQ(r.left, (Flags{0, 1, 0, 1, 0, 0, 1, 0})) << name(b);
    EXPECT_EQ(r.right, (Flags{1, 0, 1, 0, 1, 1, 0, 1})) << name(b);
    EXPECT_EQ(r.gcv, (Vec{9, 49.0 / 16, 12.25, 49.0 / 16, 169.0 / 16, 20.25, 1, 9.0 / 16})) << name(b);
  }
}

// Every cut lies between equal x and is penalised; EPE of the cuts of
// 1..5 is 5, 2.5, 2.5, 5, so the first of the two smallest wins (k = 2).
TEST(SplitCont, AllXEqualTakesTheFirstSmallestPenalisedCut) {
  for (Build b : kBuilds) {
    const Result r = run(b, {1, 2, 3, 4, 5}, {7, 7, 7, 7, 7}, 1);
    EXPECT_EQ(r.sides, (Vec{1.5, 4.0})) << name(b);
    EXPECT_EQ(r.t, 7.0) << name(b);
    EXPECT_TRUE(r.y_left.empty()) << name(b);
    EXPECT_EQ(r.y_right, (Vec{1, 2, 3, 4, 5})) << name(b);
    EXPECT_EQ(r.left, Flags(5, 0)) << name(b);
    EXPECT_EQ(r.right, Flags(5, 1)) << name(b);
    // Every held-out x equals its pass's threshold, so it is predicted by
    // the left mean. Held out 1: 2 3 | 4 5 (EPE 2, 1, 2) -> 2.5, error 1.5;
    // held out 2: 1 | 3 4 5 (2, 2.5, 42/9) -> 1, error 1; held out 3:
    // 1 2 | 4 5 -> 1.5, error 1.5; held out 4: 1 2 3 | 5 (42/9, 2.5, 2) ->
    // 2, error 2; held out 5: 1 2 | 3 4 -> 1.5, error 3.5.
    EXPECT_EQ(r.gcv, (Vec{2.25, 1, 2.25, 4, 12.25})) << name(b);
    EXPECT_EQ(r.loss, 4.35) << name(b);
  }
}

// n = 2 ml + 1: every leave-one-out pass has the single candidate k = ml;
// a held-out row whose x equals its pass's threshold is predicted from the
// left, while the returned sides send x = t to the right.
TEST(SplitCont, SingleCandidatePassesAndTheThresholdRule) {
  // Sorted x 1 2 3 3 5, ml = 2. Holding out the x = 5 row leaves 1 2 | 3 3
  // with threshold 2.5; holding out one of the two 3s leaves 1 2 | 3 5.
  // The full pass has cuts 2 and 3; cut 3 (between the 3s) is penalised.
  const Vec y = {10, 20, 30, 40, 100};
  const Vec x = {1, 2, 3, 3, 5};
  for (Build b : kBuilds) {
    const Result r = run(b, y, x, 2);
    // Held out 10: 20 30 | 40 100, cut 2 -> t = 3, x = 1 <= 3: left 25.
    // Held out 20: 10 30 | 40 100 -> t = 3: left 20. Held out 30 (x 3):
    // 10 20 | 40 100, t = 2.5 < 3: right 70. Held out 40: same, right 65.
    // Held out 100: 10 20 | 30 40, t = 2.5 < 5: right 35.
    EXPECT_EQ(r.gcv, (Vec{225, 0, 1600, 625, 4225})) << name(b);
    EXPECT_EQ(r.t, 2.5) << name(b);
    EXPECT_EQ(r.left, (Flags{1, 1, 0, 0, 0})) << name(b);
  }
  // The held-out x exactly at the pass's threshold: x = 2 between 1 and 3.
  for (Build b : kBuilds) {
    const Result r = run(b, {0, 5, 10}, {1, 2, 3}, 1);
    // Held out the middle row: 0 | 10, t = 2, its x = 2 <= 2: left mean 0.
    EXPECT_EQ(r.gcv[1], 25.0) << name(b);
  }
}

// NaN x sorts last; a cut next to a NaN is not penalised and gives a NaN
// threshold, so the returned sides are empty and every held-out row of such
// a pass is predicted from the right.
TEST(SplitCont, NaNPredictorValues) {
  const Vec y = {1, 1, 50, 52};
  const Vec x = {kNaN, kNaN, 1, 1};
  for (Build b : kBuilds) {
    const Result r = run(b, y, x, 1);
    // Sorted 50 52 NaN NaN (x 1 1 NaN NaN): cut 1 penalised, cut 2
    // (1 | NaN) gives EPE 2 + 0 and wins, t = NaN.
    EXPECT_TRUE(std::isnan(r.t)) << name(b);
    EXPECT_TRUE(r.y_left.empty() && r.y_right.empty()) << name(b);
    EXPECT_EQ(r.left, Flags(4, 0)) << name(b);
    EXPECT_EQ(r.right, Flags(4, 0)) << name(b);
    EXPECT_EQ(r.sides, (Vec{51, 1})) << name(b);
  }
}

// A non-finite response: each pass that holds it has NaN EPE at every cut
// (0 * NaN, 0 * Inf), takes the first candidate and predicts NaN, while the
// pass that holds it out is computed from finite values.
TEST(SplitCont, NonFiniteResponsesPoisonEveryPassThatHoldsThem) {
  for (double bad : {kNaN, kInf, -kInf}) {
    const Vec y = {1, 2, bad, 4, 5};
    const Vec x = {1, 2, 3, 4, 5};
    for (Build b : kBuilds) {
      const Result r = run(b, y, x, 1);
      const std::string what = std::string(name(b)) + " with " + std::to_string(bad);
      // Full pass: all candidates NaN, so cut 1 (t = 1.5). Its left mean
      // holds 0 * bad (NaN); its right mean holds 1 * bad itself, so it is
      // bad / 4 after finite terms (NaN or the same infinity).
      EXPECT_EQ(r.t, 1.5) << what;
      EXPECT_TRUE(std::isnan(r.sides[0])) << what;
      EXPECT_TRUE(same_bits(r.sides[1], bad)) << what;
      EXPECT_TRUE(std::isnan(r.loss)) << what;
      // Holding out the bad row: 1 2 4 5 -> cut 2, t = 3, its x = 3 goes
      // left with mean 1.5: the error is bad - 1.5.
      EXPECT_TRUE(same_bits(r.gcv[2], (bad - 1.5) * (bad - 1.5))) << what;
      // The other passes take cut 1: rows 1 and 2 fall left (mean NaN),
      // rows 4 and 5 right, whose mean holds bad itself.
      EXPECT_TRUE(std::isnan(r.gcv[0]) && std::isnan(r.gcv[1])) << what;
      const double right_error = std::isnan(bad) ? kNaN : kInf;
      EXPECT_TRUE(same_bits(r.gcv[3], right_error) && same_bits(r.gcv[4], right_error)) << what;
    }
  }
}

TEST(SplitCont, ErrorsOfEachBuild) {
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
    const char* checked;  // split_cont_ext
    const char* bounded;  // split_cont_ext_bounded
  };
  const Case cases[] = {
      {"lengths differ", {1, 2, 3}, {1, 2}, 1, ids::dimension_mismatch, ids::length_mismatch},
      {"one row", {1}, {1}, 1, ids::index_out_of_range, ids::no_candidate},
      {"no row", {}, {}, 1, ids::no_candidate, ids::no_candidate},
      {"min_length 0", {1, 2, 3}, {1, 2, 3}, 0, ids::index_out_of_range, ids::min_length},
      {"min_length negative", {1, 2, 3}, {1, 2, 3}, -4, ids::index_out_of_range, ids::min_length},
      {"n = 2 min_length", {1, 2, 3, 4}, {1, 2, 3, 4}, 2, ids::no_candidate, ids::no_candidate},
      {"min_length at the int32 top", {1, 2, 3}, {1, 2, 3}, 2147483647, ids::no_candidate, ids::no_candidate},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(error_id(Build::checked, k.y, k.x, k.ml), k.checked) << k.what;
    EXPECT_EQ(error_id(Build::bounded, k.y, k.x, k.ml), k.bounded) << k.what;
  }
  // A work area too small for the rows is refused, not overrun.
  const Vec y(10, 1.0), x(10, 1.0);
  Call c = make_call(y, x, 1);
  std::vector<double> small(4);
  c.work_area = small.data();
  c.work_area_bytes = small.size() * sizeof(double);
  Outputs out("SPSSVVLLV");
  EXPECT_TRUE(raises([&] { split_cont(c, out); }, ids::input_size)) << "a work area of 32 bytes";
  EXPECT_LE(split_cont_work_bytes(5000), kBoundedWorkArea);
}

void interrupt_at_third() {
  if (++g_polls == 3) raise("splitmex:test:interrupt", "interrupted");
}

TEST(SplitCont, PollsTheInterruptOncePerHeldOutRow) {
  Call c = make_call(kY, kX, 2);
  c.poll_interrupt = &count_poll;
  g_polls = 0;
  Outputs out("SPSSVVLLV");
  split_cont(c, out);
  EXPECT_EQ(g_polls, 8);

  c.poll_interrupt = &interrupt_at_third;
  g_polls = 0;
  Outputs out2("SPSSVVLLV");
  EXPECT_TRUE(raises([&] { split_cont(c, out2); }, "splitmex:test:interrupt")) << "the interrupt";
  EXPECT_EQ(g_polls, 3);
}

// The fast form against the literal one, and the two builds against each
// other, on random nodes: ties and runs of equal x, NaN x, responses with
// many bits, integer responses (exact ties between candidates), an
// occasional non-finite or huge response, several min_length values.
TEST(SplitCont, FastFormMatchesLiteralFormOnRandomNodes) {
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t n = 1 + static_cast<int32_t>(rng() % 60);
    const int32_t ml = 1 + static_cast<int32_t>(rng() % 6);
    if (n < 2 * ml + 1) continue;
    const int kind = trial % 6;
    Vec y(static_cast<size_t>(n)), x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = kind == 1 ? static_cast<double>(rng() % 4) : std::floor(unit(rng) * 20) / 4;
      y[static_cast<size_t>(i)] = kind == 2 ? static_cast<double>(rng() % 3) : unit(rng) * 100 - 30;
      if (unit(rng) < 0.08) x[static_cast<size_t>(i)] = kNaN;
    }
    if (kind == 3) y[rng() % static_cast<size_t>(n)] = kNaN;
    if (kind == 4) y[rng() % static_cast<size_t>(n)] = 1e200;
    if (kind == 5) {
      y[rng() % static_cast<size_t>(n)] = kInf;
      y[rng() % static_cast<size_t>(n)] = -1e300;
    }
    const std::string what = "trial " + std::to_string(trial) + " n " + std::to_string(n) + " ml " + std::to_string(ml);
    const Result ref = run(Build::reference, y, x, ml);
    expect_same_cont(run(Build::checked, y, x, ml), ref, what + " checked");
    expect_same_cont(run(Build::bounded, y, x, ml), ref, what + " bounded");
  }
}

// Long enough for every lane block of the fast kernels, with its partial
// tail, to be used, on responses whose sums round differently in every
// order.
TEST(SplitCont, FastFormMatchesLiteralFormOnLongerNodes) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> g(0.0, 1e3);
  for (int32_t n : {41, 77, 130}) {
    Vec y(static_cast<size_t>(n)), x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      y[static_cast<size_t>(i)] = g(rng) * std::ldexp(1.0, static_cast<int>(rng() % 20));
      x[static_cast<size_t>(i)] = static_cast<double>(rng() % 50);
    }
    for (int32_t ml : {1, 3, 9}) {
      expect_same_cont(run(Build::checked, y, x, ml), run(Build::reference, y, x, ml), "n " + std::to_string(n));
    }
  }
}

// Nodes where many candidates lie close together or tie exactly, so that
// the leave-one-out passes must form several candidates exactly: 0/1
// responses on few x levels, a large common offset, responses near the
// underflow range, two far-apart clusters, and a longer node.
TEST(SplitCont, FastFormMatchesLiteralFormOnNearTies) {
  std::mt19937_64 rng(99);
  std::normal_distribution<double> g(0.0, 1.0);
  struct Node {
    const char* what;
    int32_t n;
    std::function<double(int32_t)> y, x;
  };
  const Node nodes[] = {
      {"0/1 on three levels", 150, [&](int32_t) { return static_cast<double>(rng() % 2); },
       [&](int32_t) { return static_cast<double>(rng() % 3); }},
      {"large offset", 120, [&](int32_t) { return 1e9 + static_cast<double>(rng() % 5); },
       [&](int32_t i) { return static_cast<double>(i % 17); }},
      {"near underflow", 80, [&](int32_t) { return 1e-160 * g(rng); },
       [&](int32_t) { return static_cast<double>(rng() % 9); }},
      {"two clusters", 90, [&](int32_t i) { return (i % 2 ? 1e12 : 0.0) + g(rng); },
       [&](int32_t i) { return static_cast<double>(i % 2) + 0.01 * static_cast<double>(rng() % 4); }},
      {"periodic", 64, [&](int32_t i) { return static_cast<double>(i % 4); },
       [&](int32_t i) { return static_cast<double>(i); }},
      {"constant", 50, [&](int32_t) { return 3.25; }, [&](int32_t) { return static_cast<double>(rng() % 7); }},
      {"longer", 320, [&](int32_t) { return g(rng) * 10; }, [&](int32_t) { return std::floor(g(rng) * 8); }},
  };
  for (const Node& node : nodes) {
    Vec y(static_cast<size_t>(node.n)), x(static_cast<size_t>(node.n));
    for (int32_t i = 0; i < node.n; ++i) {
      y[static_cast<size_t>(i)] = node.y(i);
      x[static_cast<size_t>(i)] = node.x(i);
    }
    for (int32_t ml : {1, 4, 20}) {
      expect_same_cont(run(Build::checked, y, x, ml), run(Build::reference, y, x, ml),
                  std::string(node.what) + " ml " + std::to_string(ml));
    }
  }
}

}  // namespace
}  // namespace splitmex
