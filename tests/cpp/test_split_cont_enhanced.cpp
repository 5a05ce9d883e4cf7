// The exact leave-one-out continuous regression split through its C++
// entry: hand-derived cases on every storage, the input errors, and the
// fast form against the step-by-step form on random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "regression/split_cont_enhanced.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
namespace {

using namespace test;

constexpr size_t kBoundedWorkArea = 599904;
const char* const kKinds = "SPSSVVLLV";

using Result = ContResult;

// The ways of running the search: the plain build (scratch on the heap),
// the bounded build (scratch in a zeroed work_area of its declared size),
// the plain build held to two-lane vectors, and the step-by-step form.
enum class Engine { heap, work_area, two_lane, reference };
const Engine kEngines[] = {Engine::heap, Engine::work_area, Engine::two_lane, Engine::reference};
const char* name(Engine e) {
  switch (e) {
    case Engine::heap: return "heap";
    case Engine::work_area: return "work_area";
    case Engine::two_lane: return "two_lane";
    default: return "reference";
  }
}

Result run(Engine e, const Vec& y, const Vec& x, int32_t min_length, int wanted = 9) {
  Call c = make_call(y, x, min_length, wanted);
  std::unique_ptr<WorkArea> area;
  if (e == Engine::work_area) {
    area = std::make_unique<WorkArea>(kBoundedWorkArea);
    area->attach(c);
  }
  Outputs out(kKinds, wanted);
  if (e == Engine::reference)
    split_cont_enhanced_reference(c, out);
  else if (e == Engine::two_lane)
    split_cont_enhanced_two_lane(c, out);
  else
    split_cont_enhanced(c, out);
  return collect_cont(out);
}

// ---------------------------------------------------------------------------
// Hand-derived cases: every output exact, on every engine.

struct Case {
  const char* label;
  Vec y, x;
  int32_t min_length;
  Result want;
};

std::vector<Case> hand_cases() {
  std::vector<Case> cases;
  {
    // Eight rows, two per side at least.
    Case c{"eight_rows", {3, 1, 4, 1, 5, 9, 2, 6}, {0.5, 0.1, 0.9, 0.2, 0.4, 0.8, 0.3, 0.7}, 2, {}};
    c.want.loss = 239.0 / 32.0;
    c.want.sides = {4.0 / 3.0, 5.4};
    c.want.t = c.want.t_right = 0.35;
    c.want.y_left = {1, 1, 2};
    c.want.y_right = {3, 4, 5, 9, 6};
    c.want.left = {0, 1, 0, 1, 0, 0, 1, 0};
    c.want.right = {1, 0, 1, 0, 1, 1, 0, 1};
    c.want.gcv = {9, 49.0 / 16, 12.25, 49.0 / 16, 169.0 / 16, 20.25, 1, 9.0 / 16};
    cases.push_back(c);
  }
  {
    // Every cut penalised: the smallest sum of squares still decides (cut 2
    // of the full sample, first of two equal values); the threshold is the
    // common x, so no row is left of it. Passes without rows 1..5 choose
    // cuts 2, 1, 2, 3, 2 and predict 2.5, 1, 1.5, 2, 1.5 (left: x <= t).
    Case c{"all_x_equal", {1, 2, 3, 4, 5}, {7, 7, 7, 7, 7}, 1, {}};
    c.want.loss = 4.35;
    c.want.sides = {1.5, 4};
    c.want.t = c.want.t_right = 7;
    c.want.y_left = {};
    c.want.y_right = {1, 2, 3, 4, 5};
    c.want.left = {0, 0, 0, 0, 0};
    c.want.right = {1, 1, 1, 1, 1};
    c.want.gcv = {2.25, 1, 2.25, 4, 12.25};
    cases.push_back(c);
  }
  {
    // n = 2 min_length + 1: one candidate per pass. Sorted rows (x, y):
    // (1,1) (2,2) (3,10). Without row 1 the cut is at 2.5 and x = 1 goes
    // left (mean 2); without row 2 the threshold is (1+3)/2 = 2 = its own x,
    // which goes left (mean 1); without row 3 it is 1.5 and x = 3 goes right
    // (mean 2). The full sample takes cut 2 (sum of squares 0.5 < 32).
    Case c{"one_candidate_per_pass", {10, 1, 2}, {3, 1, 2}, 1, {}};
    c.want.loss = 22;
    c.want.sides = {1.5, 10};
    c.want.t = c.want.t_right = 2.5;
    c.want.y_left = {1, 2};
    c.want.y_right = {10};
    c.want.left = {0, 1, 1};
    c.want.right = {1, 0, 0};
    c.want.gcv = {64, 1, 1};
    cases.push_back(c);
  }
  {
    // A penalised cut wins when it is a pass's only candidate, and loses to
    // an unpenalised one on all rows. Sorted rows (x, y), ties in input
    // order: (0,0) (1,8) (1,4) (2,0) (4,12); min_length 2, so each pass has
    // the one candidate cut 2:
    //   without (0,0):  t = (1+2)/2 = 1.5, x = 0 left,  mean (8+4)/2  = 6  -> 36
    //   without (1,8):  t = 1.5,           x = 1 left,  mean (0+4)/2  = 2  -> 36
    //   without (1,4):  t = 1.5,           x = 1 left,  mean (0+8)/2  = 4  -> 0
    //   without (2,0):  t = (1+1)/2 = 1,   x = 2 right, mean (4+12)/2 = 8  -> 64
    //   without (4,12): t = 1,             x = 4 right, mean (4+0)/2  = 2  -> 100
    // All rows: cut 2 (x 1|1) is penalised, cut 3 has 32 + 72, so t = 1.5.
    Case c{"penalised_only_candidate", {8, 0, 12, 4, 0}, {1, 2, 4, 1, 0}, 2, {}};
    c.want.loss = 236.0 / 5;
    c.want.sides = {4, 6};
    c.want.t = c.want.t_right = 1.5;
    c.want.y_left = {8, 4, 0};
    c.want.y_right = {0, 12};
    c.want.left = {1, 0, 0, 1, 1};
    c.want.right = {0, 1, 1, 0, 0};
    c.want.gcv = {36, 64, 100, 0, 36};
    cases.push_back(c);
  }
  {
    // NaN x sorts last; the cut between 2 and NaN is not penalised and wins
    // on all rows (sum of squares 0 against 5000), so the threshold is NaN
    // and no row is on either side. Sorted rows (1,0) (2,0) (NaN,100):
    // without row 1 or 2 the only cut is again 2|NaN, t = NaN, and the row
    // goes right (mean 100); without row 3, t = 1.5 and x = NaN goes right
    // (mean 0).
    Case c{"nan_x_last", {100, 0, 0}, {kNaN, 1, 2}, 1, {}};
    c.want.loss = 10000;
    c.want.sides = {0, 100};
    c.want.t = c.want.t_right = kNaN;
    c.want.y_left = {};
    c.want.y_right = {};
    c.want.left = {0, 0, 0};
    c.want.right = {0, 0, 0};
    c.want.gcv = {10000, 10000, 10000};
    cases.push_back(c);
  }
  {
    // A cut between two NaNs is not penalised. Sorted rows (1,0) (2,0)
    // (NaN,0) (NaN,100). All rows: cut 3 (NaN|NaN) has sum of squares 0
    // against 5000 at cut 2, so t = NaN. Without row 1 or row 2 the NaN|NaN
    // cut wins again (0 against 5000) and the row goes right (mean 100; with
    // a penalty the cut 2|NaN would give mean 50); without row 3 the cut
    // 2|NaN wins, t = NaN, right mean 100; without row 4 every sum of squares
    // is 0, cut 1 (t = 1.5) and x = NaN goes right (mean 0).
    Case c{"nan_nan_cut_unpenalised", {0, 0, 0, 100}, {1, 2, kNaN, kNaN}, 1, {}};
    c.want.loss = 10000;
    c.want.sides = {0, 100};
    c.want.t = c.want.t_right = kNaN;
    c.want.y_left = {};
    c.want.y_right = {};
    c.want.left = {0, 0, 0, 0};
    c.want.right = {0, 0, 0, 0};
    c.want.gcv = {10000, 10000, 10000, 10000};
    cases.push_back(c);
  }
  return cases;
}

TEST(SplitContEnhanced, HandDerivedCasesOnEveryEngine) {
  for (const Case& c : hand_cases())
    for (Engine e : kEngines) expect_same_cont(run(e, c.y, c.x, c.min_length), c.want, std::string(c.label) + "/" + name(e));
}

TEST(SplitContEnhanced, NonFiniteResponsesAreNotRefused) {
  const Vec x = {1, 2, 3, 4, 5, 6};
  for (double bad : {kNaN, kInf, -kInf}) {
    const Vec y = {1, 2, bad, 4, 5, 6};
    for (Engine e : kEngines) {
      const Result r = run(e, y, x, 1);
      EXPECT_FALSE(std::isfinite(r.loss)) << name(e) << " y3 = " << bad;
      // The held-out row's own error involves its non-finite response.
      EXPECT_FALSE(std::isfinite(r.gcv[2])) << name(e);
      ASSERT_EQ(r.left.size(), 6u);
      // Every cut of the first pass (rows 2..6) has the bad row on one side,
      // so every candidate is NaN and the first cut wins: t = 2.5, row 1
      // is predicted by the finite left side [2], error 1. The second pass
      // replaces 2 by 1 in that left side: t = 2, row 2 goes left, error 1.
      // From the third pass on the bad row has entered every side's running
      // values (removing it leaves NaN), so the first cut wins with a
      // non-finite right side and each remaining row goes right: NaN, also
      // for the pass that holds the bad row out.
      const std::string what = std::string(name(e)) + " y3 = " + std::to_string(bad);
      EXPECT_TRUE(same_vector(r.gcv, {1, 1, kNaN, kNaN, kNaN, kNaN})) << what;
      EXPECT_TRUE(std::isnan(r.loss)) << what;
      // All rows, from scratch: every candidate NaN, cut 1; the right mean
      // holds the bad value itself.
      EXPECT_EQ(r.t, 1.5) << what;
      EXPECT_TRUE(same_vector(r.sides, {1, bad})) << what;
    }
  }
}

TEST(SplitContEnhanced, OnlyWantedOutputsAreMade) {
  const Vec y = {3, 1, 4, 1, 5, 9, 2, 6};
  const Vec x = {0.5, 0.1, 0.9, 0.2, 0.4, 0.8, 0.3, 0.7};
  const Result full = run(Engine::heap, y, x, 2);
  for (int wanted = 1; wanted <= 9; ++wanted) {
    const Result r = run(Engine::work_area, y, x, 2, wanted);
    EXPECT_EQ(r.loss, full.loss) << wanted;
    if (wanted >= 2) {
      EXPECT_EQ(r.sides, full.sides) << wanted;
    }
    if (wanted >= 7) {
      EXPECT_EQ(r.left, full.left) << wanted;
    }
    if (wanted == 9) {
      EXPECT_EQ(r.gcv, full.gcv);
    }
  }
}

// ---------------------------------------------------------------------------
// Errors.

TEST(SplitContEnhanced, InputErrors) {
  struct Bad {
    const char* label;
    Vec y, x;
    int32_t min_length;
    const char* id;
  };
  const Bad cases[] = {
      {"lengths differ", {1, 2, 3, 4, 5}, {1, 2, 3, 4}, 1, ids::length_mismatch},
      {"min_length 0", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0, ids::min_length},
      {"min_length negative", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, -3, ids::min_length},
      {"empty", {}, {}, 1, ids::no_candidate},
      {"one row", {1}, {1}, 1, ids::no_candidate},
      {"two rows", {1, 2}, {1, 2}, 1, ids::no_candidate},
      {"n = 2 min_length", {1, 2, 3, 4}, {1, 2, 3, 4}, 2, ids::no_candidate},
      {"min_length at the int32 top", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 2147483647, ids::no_candidate},
  };
  for (const Bad& b : cases)
    for (Engine e : kEngines)
      EXPECT_TRUE(raises([&] { run(e, b.y, b.x, b.min_length); }, b.id)) << b.label << "/" << name(e);
}

TEST(SplitContEnhanced, WorkAreaTooSmallIsRefusedNotOverrun) {
  const Vec y = {3, 1, 4, 1, 5, 9, 2, 6};
  const Vec x = {0.5, 0.1, 0.9, 0.2, 0.4, 0.8, 0.3, 0.7};
  const size_t need = split_cont_enhanced_work_bytes(8);
  std::vector<unsigned char> block(need + 64, 0xA5);
  Call c = make_call(y, x, 2);
  c.work_area = block.data();
  c.work_area_bytes = need - 1;
  Outputs out(kKinds);
  EXPECT_TRUE(raises([&] { split_cont_enhanced(c, out); }, ids::input_size));
  c.work_area_bytes = need;
  split_cont_enhanced(c, out);
  EXPECT_EQ(out.at(1).scalar, 239.0 / 32.0);
  for (size_t i = need; i < block.size(); ++i) ASSERT_EQ(block[i], 0xA5) << "byte " << i << " past the scratch";
}

TEST(SplitContEnhanced, BoundedWorkAreaHoldsTheLargestInput) {
  EXPECT_LE(split_cont_enhanced_work_bytes(5000), kBoundedWorkArea);
  std::mt19937_64 rng(7);
  std::normal_distribution<double> g;
  Vec y(5000), x(5000);
  for (int i = 0; i < 5000; ++i) {
    y[i] = g(rng);
    x[i] = std::round(g(rng) * 100) / 100;  // many ties
  }
  const Result heap = run(Engine::heap, y, x, 25);
  expect_same_cont(run(Engine::work_area, y, x, 25), heap, "n = 5000");
  expect_same_cont(run(Engine::two_lane, y, x, 25), heap, "n = 5000, two lanes");
}

// ---------------------------------------------------------------------------
// The fast form against the step-by-step form.

Vec random_column(std::mt19937_64& rng, int n, int style) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> small(0, 6);
  Vec v(n);
  for (int i = 0; i < n; ++i) {
    switch (style) {
      case 0: v[i] = u(rng); break;                            // continuous
      case 1: v[i] = small(rng); break;                        // few values, many ties
      case 2: v[i] = 1e8 + u(rng); break;                      // large offset: the updates round
      case 3: v[i] = small(rng) == 0 ? -0.0 : small(rng) * 0.1; break;  // -0 and +0 among inexact tenths
      case 4: v[i] = small(rng) % 2; break;                    // 0/1: many exactly equal candidates
      case 5: v[i] = i; break;                                 // distinct, already sorted
      case 6: v[i] = u(rng) * 1e155; break;                    // squares overflow: Inf and NaN candidates
      default: v[i] = u(rng) * std::pow(10.0, small(rng) * 3 - 6); break;  // mixed magnitudes
    }
  }
  return v;
}

TEST(SplitContEnhanced, FastFormMatchesStepByStepForm) {
  std::mt19937_64 rng(20261221);
  std::uniform_int_distribution<int> style(0, 7), coin(0, 9);
  int checked = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 3 + static_cast<int>(rng() % (trial < 300 ? 40 : 260));
    const int max_length = (n - 1) / 2 < 6 ? (n - 1) / 2 : 6;
    const int32_t min_length = 1 + static_cast<int32_t>(rng() % max_length);
    Vec y = random_column(rng, n, style(rng));
    Vec x = random_column(rng, n, style(rng));
    if (coin(rng) == 0) x[rng() % n] = kNaN;
    if (coin(rng) == 0) x[rng() % n] = kNaN;
    if (coin(rng) == 0) y[rng() % n] = coin(rng) < 5 ? kNaN : kInf;
    const std::string what = "trial " + std::to_string(trial) + " n " + std::to_string(n) + " min_length " +
                             std::to_string(min_length);
    const Result want = run(Engine::reference, y, x, min_length);
    expect_same_cont(run(Engine::heap, y, x, min_length), want, what + " heap");
    expect_same_cont(run(Engine::work_area, y, x, min_length), want, what + " work_area");
    expect_same_cont(run(Engine::two_lane, y, x, min_length), want, what + " two_lane");
    ++checked;
    if (HasFailure()) break;
  }
  EXPECT_EQ(checked, 400);
}

}  // namespace
}  // namespace splitmex
