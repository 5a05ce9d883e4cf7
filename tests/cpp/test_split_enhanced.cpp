// Categorical leave-one-out regression splits (one-move re-rank and the
// fixed-storage full re-sort), on the C++ entries: exact cases derived by
// hand, the differences of the two re-ordering rules, the guards, and a
// differential test against the step-by-step table form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/sort.hpp"
#include "common/stable_sort_into.hpp"
#include "common/stats.hpp"
#include "regression/categorical_loo.hpp"
#include "tests/cpp/support.hpp"
#include "tests/cpp/test_split_enhanced_oracle.hpp"

namespace splitmex {
void split_enhanced(const Call& c, Outputs& out);
void split_enhanced_saved(const Call& c, Outputs& out);
}  // namespace splitmex

using namespace splitmex;

namespace {

using namespace splitmex::test;

const char* kKinds = "SPVVMVVVV";
constexpr size_t kWorkAreaBytes = 600559976;  // the deliverable's block

// The frame's block, zeroed lazily by the allocator as in a real call.
void* work_area() {
  static const WorkArea block(kWorkAreaBytes);
  return block.data();
}

enum class Build { rerank, saved };

Outputs call(Build b, const Vec& y, const Vec& x, int32_t min_length, void* area = nullptr,
             size_t area_bytes = kWorkAreaBytes) {
  Call c = make_call(y, x, min_length, 9);
  Outputs out(kKinds);
  if (b == Build::saved) {
    c.work_area = area ? area : work_area();
    c.work_area_bytes = area_bytes;
    split_enhanced_saved(c, out);
  } else {
    split_enhanced(c, out);
  }
  return out;
}

Outputs oracle(Build b, const Vec& y, const Vec& x, int32_t min_length) {
  Outputs out(kKinds);
  split_enhanced_oracle::run(y, x, min_length, b == Build::saved, out);
  return out;
}

bool is_no_split(const Outputs& o) {
  if (!std::isinf(o.at(1).scalar)) return false;
  if (!same_vector(col(o, 2), {kInf, kInf})) return false;
  for (int k = 3; k <= 9; ++k)
    if (!same_vector(col(o, k), {kInf})) return false;
  return o.at(5).real().rows() == 1 && o.at(5).real().cols() == 1;
}

struct Expected {
  double loss;
  Vec side, left_cats, right_cats, y_left, y_right, left_ind, right_ind, gcv;
};

void expect_result(const Outputs& o, const Expected& e) {
  EXPECT_TRUE(same_bits(o.at(1).scalar, e.loss)) << "split_loss " << o.at(1).scalar << ", expected " << e.loss;
  EXPECT_TRUE(same_vector(col(o, 2), e.side)) << "side_values";
  EXPECT_TRUE(same_vector(col(o, 3), e.left_cats)) << "split_criterion";
  EXPECT_TRUE(same_vector(col(o, 4), e.right_cats)) << "right_criterion";
  EXPECT_TRUE(same_vector(col(o, 5), e.y_left)) << "y_left";
  EXPECT_EQ(o.at(5).real().cols(), 1) << "y_left is one column";
  EXPECT_TRUE(same_vector(col(o, 6), e.y_right)) << "y_right";
  EXPECT_TRUE(same_vector(col(o, 7), e.left_ind)) << "left_ind";
  EXPECT_TRUE(same_vector(col(o, 8), e.right_ind)) << "right_ind";
  EXPECT_TRUE(same_vector(col(o, 9), e.gcv)) << "GCV_vec";
}

struct Case {
  const char* name;
  Vec y, x;
  int32_t min_length;
  Expected rerank, saved;  // saved.loss NaN and empty side: same as rerank
};

}  // namespace

// Hand-derived results; where the two rules differ, both are given.
TEST(SplitEnhancedCases, HandDerivedResults) {
  const Expected same{};
  // n = min_length + 2 passes the guard, but no leave-one-out search has an
  // admissible cut: each response is predicted by (m_all n - y_i) / (n - 1),
  // which here differs in its last bits from the mean of the other three.
  const Vec y4{0.63, 1.67, 12.26, 19.24};
  const double m_all = (((0.63 + 1.67) + 12.26) + 19.24) / 4.0;
  Vec g4;
  for (double v : y4) {
    const double r = v - (m_all * 4.0 - v) / 3.0;
    g4.push_back(r * r);
  }
  const Expected inadmissible{(((g4[0] + g4[1]) + g4[2]) + g4[3]) / 4.0,
                              {(0.63 + 1.67) / 2.0, (12.26 + 19.24) / 2.0},
                              {1},
                              {2},
                              {0.63, 1.67},
                              {12.26, 19.24},
                              {1, 1, 0, 0},
                              {0, 0, 1, 1},
                              g4};
  const std::vector<Case> cases = {
      // Every held-out response predicted exactly: 0/0.
      {"exact predictions", {5, 5, 7, 7}, {1, 1, 2, 2}, 1,
       {kNaN, {5, 7}, {1}, {2}, {5, 5}, {7, 7}, {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}}, same},
      // The single member of category 1 is predicted by the mean of the others.
      {"singleton category", {3, 1, 5}, {2, 1, 2}, 1,
       {17.0 / 3.0, {1, 4}, {1}, {2}, {1}, {3, 5}, {1, 0, 0}, {0, 1, 1}, {9, 4, 4}}, same},
      // Visit order (by mean) against sorted row order.
      {"visit order", {10, 14, 1, 3}, {1, 1, 2, 2}, 1,
       {10, {2, 12}, {2}, {1}, {1, 3}, {10, 14}, {0, 0, 1, 1}, {1, 1, 0, 0}, {4, 4, 16, 16}},
       {10, {2, 12}, {2}, {1}, {1, 3}, {10, 14}, {0, 0, 1, 1}, {1, 1, 0, 0}, {16, 16, 4, 4}}},
      // A NaN x is a category without members: its entry is +Inf, its row goes
      // right; y_right holds its response only when taken by indicator.
      {"NaN in x", {1, 2, 3, 4, 5}, {1, 1, 2, 2, kNaN}, 1,
       {kInf, {1.5, 3.5}, {1}, {2, kNaN}, {1, 2}, {3, 4, 5}, {1, 1, 0, 0, 0}, {0, 0, 1, 1, 1},
        {1, 1, 1, 1, kInf}},
       {kInf, {1.5, 3.5}, {1}, {2, kNaN}, {1, 2}, {3, 4}, {1, 1, 0, 0, 0}, {0, 0, 1, 1, 1},
        {1, 1, 1, 1, kInf}}},
      // A NaN response: its category's mean is NaN (sorted last), it is left
      // out of every side vector but counted, its entry is NaN.
      {"NaN in y", {1, 3, 5, kNaN}, {1, 1, 2, 2}, 1,
       {kNaN, {2, 5}, {1}, {2}, {1, 3}, {5, kNaN}, {1, 1, 0, 0}, {0, 0, 1, 1}, {4, 4, kNaN, kNaN}},
       {kNaN, {2, 5}, {1}, {2}, {1, 3}, {5}, {1, 1, 0, 0}, {0, 0, 1, 1}, {4, 4, kNaN, kNaN}}},
      // +Inf responses drop out of the side vectors.
      {"Inf response", {1, kInf, 5, 7}, {1, 1, 2, 2}, 1,
       {kNaN, {6, 1}, {2}, {1}, {5, 7}, {1, kInf}, {0, 0, 1, 1}, {1, 1, 0, 0}, {4, 4, kNaN, kInf}},
       {kNaN, {6, 1}, {2}, {1}, {5, 7}, {1}, {0, 0, 1, 1}, {1, 1, 0, 0}, {kNaN, kInf, 4, 4}}},
      // min_length 0 admits a side without members.
      {"min_length 0", {1, 3, 7}, {1, 1, kNaN}, 0,
       {kInf, {2, kNaN}, {1}, {kNaN}, {1, 3}, {7}, {1, 1, 0}, {0, 0, 1}, {4, 4, kInf}},
       {kInf, {2, kNaN}, {1}, {kNaN}, {1, 3}, {}, {1, 1, 0}, {0, 0, 1}, {4, 4, kInf}}},
      {"no admissible leave-one-out cut", y4, {1, 1, 2, 2}, 2, inadmissible, same},
      {"min_length negative", {1, 3, 7}, {1, 1, kNaN}, -7,
       {kInf, {2, kNaN}, {1}, {kNaN}, {1, 3}, {7}, {1, 1, 0}, {0, 0, 1}, {4, 4, kInf}},
       {kInf, {2, kNaN}, {1}, {kNaN}, {1, 3}, {}, {1, 1, 0}, {0, 0, 1}, {4, 4, kInf}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    {
      SCOPED_TRACE("one-move re-rank");
      expect_result(call(Build::rerank, k.y, k.x, k.min_length), k.rerank);
    }
    {
      SCOPED_TRACE("full re-sort");
      expect_result(call(Build::saved, k.y, k.x, k.min_length), k.saved.side.empty() ? k.rerank : k.saved);
    }
  }
}

// In "Inf response" above: category 2 (mean 6) comes first; each of its
// members is predicted by the other (residual 2). Holding out the 1 leaves
// category 1 = {+Inf}, whose side vector is empty: predicted by a NaN mean.
// Holding out the +Inf leaves {1}: residual +Inf.

// Holding out (2, 8) gives category 2 the mean 2 of category 3. The one-move
// rule keeps the full-sample order 1, 3, 2; the re-sort orders 1, 2, 3. With
// min_length 2 only the cut after two categories is admissible, so category
// 2 is predicted by {1, 3} (mean 2) in the first and by {0, 1, 3} (mean 4/3)
// in the second.
TEST(SplitEnhancedCases, TiedLeaveOneOutMeanOrder) {
  const Vec y{0, 1, 3, 8, 2, 2}, x{1, 2, 2, 2, 3, 3};
  const Outputs r = call(Build::rerank, y, x, 2);
  const Outputs s = call(Build::saved, y, x, 2);
  // Visit order 1, 3, 2: the held-out 8 is the last entry.
  EXPECT_TRUE(same_bits(col(r, 9)[5], 36.0));
  // Sorted row order: (2, 8) is row 4.
  const double m = 4.0 / 3.0;
  EXPECT_TRUE(same_bits(col(s, 9)[3], (8 - m) * (8 - m)));
}

// Both means +Inf: the chosen cut has an empty left side vector. Taken by
// indicator the left side still holds its rows; as a side vector it is empty
// and there is no split.
TEST(SplitEnhancedCases, EmptyLeftSideVector) {
  const Vec y{kInf, kInf, 5, kInf}, x{1, 1, 2, 2};
  expect_result(call(Build::rerank, y, x, 1),
                {kNaN, {kNaN, 5}, {1}, {2}, {kInf, kInf}, {5, kInf}, {1, 1, 0, 0}, {0, 0, 1, 1}, {kNaN, kNaN, kNaN, kInf}});
  EXPECT_TRUE(is_no_split(call(Build::saved, y, x, 1)));
}

TEST(SplitEnhancedCases, NoSplitResult) {
  const struct {
    const char* name;
    Vec y, x;
    int32_t min_length;
  } cases[] = {
      {"one category", {1, 2, 3, 4}, {7, 7, 7, 7}, 1},
      {"n = min_length + 1", {1, 2, 3}, {1, 1, 2}, 2},
      {"largest min_length", {1, 2, 3, 4}, {1, 1, 2, 2}, std::numeric_limits<int32_t>::max()},
      {"no admissible full-sample cut", {1, 2, 3, 4}, {1, 1, 1, 2}, 2},
      {"a -Inf response", {-kInf, 1, 5, 7}, {1, 1, 2, 2}, 1},
      {"empty", {}, {}, 1},
      {"every x NaN", {1, 2, 3}, {kNaN, kNaN, kNaN}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(is_no_split(call(Build::rerank, k.y, k.x, k.min_length)));
    EXPECT_TRUE(is_no_split(call(Build::saved, k.y, k.x, k.min_length)));
  }
}

TEST(SplitEnhancedCases, LengthMismatchIsRefused) {
  for (Build b : {Build::rerank, Build::saved})
    EXPECT_TRUE(raises([&] { call(b, {1, 2, 3, 4}, {1, 1, 2}, 1); }, ids::length_mismatch));
}

// The fixed-storage build reads only what it wrote: a block holding just
// what the call needs, filled with garbage, gives the same bits.
TEST(SplitEnhancedSaved, UsesOnlyWhatTheCallNeeds) {
  const Vec y{4, 1, 7, 7, 2, 9, 3, 3, 8, 0}, x{3, 1, 2, 3, 1, 2, 2, 1, 3, 1};
  const size_t bytes = categorical_loo::scratch_bytes(static_cast<int32_t>(y.size()));
  std::vector<unsigned char> dirty(bytes, 0xA5);
  EXPECT_TRUE(same_outputs(call(Build::saved, y, x, 1, dirty.data(), bytes), call(Build::saved, y, x, 1)));
  std::vector<unsigned char> small(bytes / 4, 0);
  EXPECT_TRUE(raises([&] { call(Build::saved, y, x, 1, small.data(), small.size()); }, ids::allocation));
}

// Random inputs against the step-by-step table form, bit for bit: few
// categories with ties of means and responses, signed zeros, NaN and
// infinite values in both columns, fractional responses for rounding.
TEST(SplitEnhancedDifferential, MatchesTableForm) {
  std::mt19937 rng(20261221);
  const Vec x_pool{1, 2, 3, 4, 5, -0.0, 0.0, kNaN, kInf, -kInf};
  const Vec y_pool{0, 1, 2, 3, 6, -1, 0.1, 0.7, 1e10, -0.0, 2.5, kNaN, kInf, -kInf};
  const int32_t min_lengths[] = {-2, 0, 1, 1, 2, 3};
  int splits = 0;
  for (int iter = 0; iter < 3000; ++iter) {
    const int n = 1 + static_cast<int>(rng() % 24);
    const int kx = 1 + static_cast<int>(rng() % 6);
    const bool special = rng() % 4 == 0;
    const bool fractional = rng() % 2 == 0;
    Vec y(n), x(n);
    for (int i = 0; i < n; ++i) {
      x[i] = special ? x_pool[rng() % x_pool.size()] : static_cast<double>(rng() % kx);
      if (special && rng() % 3 == 0) y[i] = y_pool[rng() % y_pool.size()];
      else if (fractional) y[i] = std::ldexp(static_cast<double>(rng() % 2000) - 700.0, -static_cast<int>(rng() % 9));
      else y[i] = static_cast<double>(rng() % 5);
    }
    const int32_t ml = min_lengths[rng() % 6];
    for (Build b : {Build::rerank, Build::saved}) {
      const Outputs fast = call(b, y, x, ml);
      const Outputs ref = oracle(b, y, x, ml);
      ASSERT_TRUE(same_outputs(fast, ref)) << "iteration " << iter << (b == Build::saved ? " (re-sort)" : " (re-rank)");
      splits += !std::isinf(fast.at(2).real()[0]);
    }
  }
  EXPECT_GT(splits, 1000);  // the comparison covers returned splits, not only guards
}

// Larger nodes with many categories exercise the candidate batches.
TEST(SplitEnhancedDifferential, ManyCategories) {
  std::mt19937 rng(7);
  for (int iter = 0; iter < 40; ++iter) {
    const int n = 30 + static_cast<int>(rng() % 50);
    const int kx = 5 + static_cast<int>(rng() % 40);
    Vec y(n), x(n);
    for (int i = 0; i < n; ++i) {
      x[i] = static_cast<double>(rng() % kx);
      y[i] = std::ldexp(static_cast<double>(rng() % 100000), -10) - 30.0;
    }
    const int32_t ml = static_cast<int32_t>(rng() % 6);
    for (Build b : {Build::rerank, Build::saved})
      ASSERT_TRUE(same_outputs(call(b, y, x, ml), oracle(b, y, x, ml))) << "iteration " << iter;
  }
}

// The side statistics at every vector width, against the two-pass mean and
// variance of each side on its own: sides of every length (empty ones too),
// ends shared by several candidates, -Inf, signed zeros, and magnitudes that
// make the order of the sums matter.
TEST(SplitEnhancedLanes, SideStatisticsMatchTwoPassVariance) {
  std::mt19937 rng(99);
  const Vec pool{0.0, -0.0, 1.0, -3.5, 1e16, 1.0 / 3.0, -1e-300, 2.0, 7.25, -kInf};
  for (int iter = 0; iter < 400; ++iter) {
    const int32_t N = static_cast<int32_t>(rng() % 40);
    Vec z(static_cast<size_t>(N) + 1);
    for (int32_t t = 0; t < N; ++t)
      z[t] = rng() % 3 == 0 ? pool[rng() % pool.size()] : std::ldexp(static_cast<double>(rng() % 4001) - 2000, -5);
    const int32_t m = 1 + static_cast<int32_t>(rng() % 20);
    std::vector<int32_t> ends(static_cast<size_t>(m));
    for (auto& e : ends) e = static_cast<int32_t>(rng() % (N + 1));
    std::sort(ends.begin(), ends.end());
    Vec prefix(static_cast<size_t>(N) + 1);
    categorical_loo::running_sums(z.data(), N, prefix.data());

    using LeftFn = void (*)(const double*, const double*, const int32_t*, int32_t, double*, double*);
    using RightFn = void (*)(const double*, int32_t, const int32_t*, int32_t, double*, double*);
    const LeftFn lefts[] = {categorical_loo::Lanes<2>::left_stats, categorical_loo::Lanes<4>::left_stats,
                            categorical_loo::left_stats};
    const RightFn rights[] = {categorical_loo::Lanes<2>::right_stats, categorical_loo::Lanes<4>::right_stats,
                              categorical_loo::right_stats};
    for (int w = 0; w < 3; ++w) {
      Vec lm(m), lv(m), rm(m), rv(m);
      lefts[w](z.data(), prefix.data(), ends.data(), m, lm.data(), lv.data());
      rights[w](z.data(), N, ends.data(), m, rm.data(), rv.data());
      for (int32_t k = 0; k < m; ++k) {
        const int32_t e = ends[k];
        const double* r = z.data() + e;
        ASSERT_TRUE(same_bits(lm[k], mean(z.data(), e))) << "iter " << iter << " width " << w << " left mean " << k;
        ASSERT_TRUE(same_bits(lv[k], var(z.data(), e, true))) << "iter " << iter << " width " << w << " left var";
        ASSERT_TRUE(same_bits(rm[k], mean(r, N - e))) << "iter " << iter << " width " << w << " right mean";
        ASSERT_TRUE(same_bits(rv[k], var(r, N - e, true))) << "iter " << iter << " width " << w << " right var";
      }
    }
  }
}

// The two re-ordering rules on the full-sample order 1, 3, 2 (means 1, 2, 4;
// category indices 0, 2, 1 in value order) with category 2 (position 2)
// held out and its mean recomputed.
TEST(SplitEnhancedRules, NewPositionOfTheHeldOutCategory) {
  const double means[] = {1, 2, 4};
  const int32_t order[] = {0, 2, 1};
  const struct {
    double v;
    int32_t one_move, resort;
  } cases[] = {
      {2.0, 2, 1},   // ties category 3: one move keeps the order, the re-sort puts the smaller value first
      {1.5, 1, 1},   // between categories 1 and 3
      {0.5, 0, 0},   // below every other mean
      {1.0, 1, 1},   // ties category 1, which has the smaller value: just after it either way
      {5.0, 2, 2},   // still last
      {kNaN, 2, 2},  // NaN: stays, or goes last
  };
  for (const auto& k : cases) {
    EXPECT_EQ(categorical_loo::OneMoveRerank::new_position(means, order, 3, 2, k.v), k.one_move) << k.v;
    EXPECT_EQ(categorical_loo::FullResort::new_position(means, order, 3, 2, k.v), k.resort) << k.v;
  }
  // Moving up: category 1 (position 0) held out.
  EXPECT_EQ(categorical_loo::OneMoveRerank::new_position(means, order, 3, 0, 3.0), 1);
  EXPECT_EQ(categorical_loo::OneMoveRerank::new_position(means, order, 3, 0, 2.0), 0);  // tie: keeps its side
  EXPECT_EQ(categorical_loo::FullResort::new_position(means, order, 3, 0, 2.0), 0);     // value 1 before value 3
  EXPECT_EQ(categorical_loo::OneMoveRerank::new_position(means, order, 3, 0, kNaN), 0);
  EXPECT_EQ(categorical_loo::FullResort::new_position(means, order, 3, 0, kNaN), 2);
}

// The merge sorts into caller storage give the permutations of the
// allocating sorts: ties (signed zeros included) in input order, NaN last.
TEST(SplitEnhancedSort, BufferSortsMatchTheLibrarySorts) {
  std::mt19937 rng(5);
  const Vec pool{0.0, -0.0, 1.0, -1.0, 2.0, kNaN, kInf, -kInf};
  for (int iter = 0; iter < 300; ++iter) {
    const int32_t n = static_cast<int32_t>(rng() % 70);
    Vec a(n), b(n);
    for (int32_t i = 0; i < n; ++i) {
      a[i] = pool[rng() % pool.size()];
      b[i] = pool[rng() % pool.size()];
    }
    std::vector<int32_t> perm(n + 1), tmp(n + 1);
    sort_perm_into(a.data(), n, perm.data(), tmp.data());
    const std::vector<int32_t> want = sort_perm(a.data(), n);
    ASSERT_TRUE(std::equal(want.begin(), want.end(), perm.begin())) << "sort, iteration " << iter;
    sortrows2_perm_into(a.data(), b.data(), n, perm.data(), tmp.data());
    const std::vector<int32_t> want2 = sortrows_perm(n, {{a.data(), false}, {b.data(), false}});
    ASSERT_TRUE(std::equal(want2.begin(), want2.end(), perm.begin())) << "sortrows, iteration " << iter;
    Vec sorted(n), u(n + 1);
    for (int32_t i = 0; i < n; ++i) sorted[i] = a[want[i]];
    const int32_t k = unique_sorted_into(sorted.data(), n, u.data());
    ASSERT_TRUE(same_vector(Vec(u.begin(), u.begin() + k), unique(a.data(), n))) << "unique, iteration " << iter;
  }
}
