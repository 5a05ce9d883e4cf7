// The grouping searches through their C++ entries: the exhaustive search,
// the candidate search and the fixed-result build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "classification_categorical/split_class_cv_kernel.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "tests/cpp/support.hpp"

using namespace splitmex;

namespace {

using namespace splitmex::test;

Outputs run(Entry f, const std::string& kinds, const Vec& y, const Vec& x, int32_t ml, int wanted = -1) {
  Call c = make_call(y, x, ml, wanted < 1 ? static_cast<int>(kinds.size()) : wanted);
  Outputs out(kinds, c.wanted);
  f(c, out);
  return out;
}

Outputs enhanced(const Vec& y, const Vec& x, int32_t ml) { return run(split_class_cv_enhanced, "SVVVVVVVV", y, x, ml); }
Outputs quicker(const Vec& y, const Vec& x, int32_t ml) { return run(split_class_cv_enhanced_quicker, "SVVVVVVVVM", y, x, ml); }

// The outputs a failing guard or an empty search gives: outputs 1 to 9 a
// single Inf each.
void expect_single_infs(const Outputs& out) {
  EXPECT_EQ(out.at(1).scalar, kInf);
  for (int k = 2; k <= 9; ++k) {
    EXPECT_TRUE(same_bits(col(out, k), Vec{kInf})) << "output " << k;
  }
}

// n rows cycling through K categories 1..K, labels alternating.
void cycle(int K, int n, Vec& y, Vec& x) {
  y.clear();
  x.clear();
  for (int r = 0; r < n; ++r) {
    x.push_back(1.0 + r % K);
    y.push_back(r % 3 == 0 ? 1.0 : -1.0);
  }
}

}  // namespace

TEST(SplitClassCvNextPerm, DigitsAndErrors) {
  struct Case {
    double k, n;
    Vec digits;
  };
  const Case cases[] = {
      {5, 3, {1, 0, 1}},
      {1, 4, {0, 0, 0, 1}},
      {6, 2, {1, 1, 0}},  // the width grows to the digits needed
      {6, 2.9, {1, 1, 0}},  // the width is truncated
      {3, 0, {1, 1}},
      {4503599627370495.0, 0, Vec(52, 1.0)},  // 2^52 - 1
      {1, 60, [] { Vec v(52, 0.0); v[51] = 1; return v; }()},  // at most 52 digits
  };
  for (const Case& c : cases) EXPECT_EQ(next_perm(c.k, c.n), c.digits) << c.k << " " << c.n;

  struct Bad {
    double k, n;
    const char* id;
  };
  const Bad bad[] = {
      {1, -1, "MATLAB:dec2bin:InvalidBitArg"},
      {1, kNaN, "MATLAB:dec2bin:InvalidBitArg"},
      {-1, -1, "MATLAB:dec2bin:InvalidBitArg"},  // the width is checked first
      {-1, 3, "MATLAB:dec2bin:MustBeNonNegativeFinite"},
      {1.5, 3, "MATLAB:dec2bin:MustBeNonNegativeFinite"},
      {kInf, 3, "MATLAB:dec2bin:MustBeNonNegativeFinite"},
      {kNaN, 3, "MATLAB:dec2bin:MustBeNonNegativeFinite"},
      {4503599627370496.0, 3, "MATLAB:dec2bin:MustBeNonNegativeFinite"},  // 2^52
  };
  for (const Bad& b : bad) EXPECT_TRUE(raises([&] { next_perm(b.k, b.n); }, b.id)) << b.k << " " << b.n;
}

TEST(SplitClassCvEnhanced, ThreeCategoryNodeInAnyInputOrder) {
  // The same seven observations in two input orders give the same outputs.
  const Vec orders[][2] = {
      {{1, 1, -1, -1, 1, -1, -1}, {1, 1, 2, 2, 2, 3, 3}},
      {{-1, -1, 1, 1, -1, 1, -1}, {3, 2, 1, 2, 3, 1, 2}},
  };
  for (const auto& o : orders) {
    const Outputs out = enhanced(o[0], o[1], 1);
    EXPECT_EQ(out.at(1).scalar, 1.0 / 7);
    EXPECT_EQ(col(out, 2), (Vec{1, -1}));
    EXPECT_EQ(col(out, 3), (Vec{1}));
    EXPECT_EQ(col(out, 4), (Vec{2, 3}));
    EXPECT_EQ(col(out, 5), (Vec{1, 1}));
    EXPECT_EQ(col(out, 6), (Vec{-1, -1, 1, -1, -1}));
    EXPECT_EQ(col(out, 7), (Vec{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(col(out, 8), (Vec{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(col(out, 9), (Vec{2.0 / 7, 1.0, 1.0 / 7}));
  }
}

TEST(SplitClassCvEnhanced, LossWithoutTheCandidateColumn) {
  // Asked for the loss alone, both searches still score every candidate.
  const Vec y{1, 1, -1, -1, 1, -1, -1}, x{1, 1, 2, 2, 2, 3, 3};
  EXPECT_EQ(run(split_class_cv_enhanced, "SVVVVVVVV", y, x, 1, 1).at(1).scalar, 1.0 / 7);
  EXPECT_EQ(run(split_class_cv_enhanced_quicker, "SVVVVVVVVM", y, x, 1, 1).at(1).scalar, 1.0 / 7);
}

TEST(SplitClassCvEnhanced, InadmissibleCandidatesAndFallbackPrediction) {
  // min_length 3: right {3} (2 rows) and right {2, 3} (left 2 rows) are out;
  // right {2} scores 1 on every row. A held-out row of category 2 leaves its
  // side with 2 rows, so it is predicted by the other six (sum 0 -> +1, or
  // sum -2 -> -1), and misses either way; the rows of categories 1 and 3
  // are predicted by the rest of the left side, {1, 3} minus themselves,
  // whose mean has the other sign.
  const Outputs out = enhanced({1, 1, -1, -1, 1, -1, -1}, {1, 1, 2, 2, 2, 3, 3}, 3);
  EXPECT_EQ(col(out, 9), (Vec{kInf, 1.0, kInf}));
  EXPECT_EQ(out.at(1).scalar, 1.0);
  EXPECT_EQ(col(out, 2), (Vec{1, -1}));  // left mean 0 -> +1, right -1/3 -> -1
  EXPECT_EQ(col(out, 3), (Vec{1, 3}));
  EXPECT_EQ(col(out, 4), (Vec{2}));
  EXPECT_EQ(col(out, 5), (Vec{1, 1, -1, -1}));
  EXPECT_EQ(col(out, 6), (Vec{-1, -1, 1}));
  EXPECT_EQ(col(out, 7), (Vec{1, 1, 0, 0, 0, 1, 1}));
}

TEST(SplitClassCvEnhanced, OneRowPerCategoryTiesToTheFirstCandidate) {
  // A category of one row holds nothing out: its row is predicted by the
  // other three whatever the grouping and min_length. A +1 row sees the
  // others sum to -1, a -1 row to +1: every row misses, all 7 candidates
  // score 1 and the first (only the largest category right) wins.
  const Vec y{1, -1, -1, 1}, x{4, 1, 3, 2};
  for (int32_t ml : {-2, 0, 1, 3, 100}) {
    const Outputs out = enhanced(y, x, ml);
    if (ml >= 3) {  // n = 4 is not above min_length + 1
      expect_single_infs(out);
      continue;
    }
    EXPECT_EQ(col(out, 9), Vec(7, 1.0)) << ml;
    EXPECT_EQ(out.at(1).scalar, 1.0);
    EXPECT_EQ(col(out, 3), (Vec{1, 2, 3}));
    EXPECT_EQ(col(out, 4), (Vec{4}));
  }
}

TEST(SplitClassCvEnhanced, NanCategoriesMakeEveryLossInf) {
  // Two NaN categories, each of its own; sorted rows: 1 1 2 2 NaN NaN, the
  // NaN rows ordered by y.
  const Vec y{1, 1, 1, -1, 1, -1}, x{2, kNaN, 1, 1, 2, kNaN};
  const Outputs out = enhanced(y, x, 1);
  const Vec cv = col(out, 9);
  ASSERT_EQ(cv.size(), 7u);  // K = 4
  for (double v : cv) EXPECT_EQ(v, kInf);
  EXPECT_EQ(out.at(1).scalar, kInf);
  EXPECT_EQ(col(out, 2), (Vec{0, 0}));
  const Vec left = col(out, 3), right = col(out, 4);
  EXPECT_EQ(left.size(), 3u);  // candidate 1: only the last category right
  EXPECT_EQ(left[0], 1.0);
  EXPECT_EQ(left[1], 2.0);
  EXPECT_TRUE(std::isnan(left[2]));
  ASSERT_EQ(right.size(), 1u);
  EXPECT_TRUE(std::isnan(right[0]));
  // a NaN x goes right even when its category is on the left
  EXPECT_EQ(col(out, 7), (Vec{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(col(out, 8), (Vec{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(col(out, 6), (Vec{-1, 1}));
}

TEST(SplitClassCvEnhanced, OnlyNanCategories) {
  // No row belongs to a category of numbers: nothing is held out, every
  // row is Inf, and both rows go right.
  const Outputs out = enhanced({1, -1}, {kNaN, kNaN}, 0);
  EXPECT_EQ(col(out, 9), Vec{kInf});
  EXPECT_EQ(col(out, 2), (Vec{0, 0}));
  EXPECT_TRUE(col(out, 5).empty());
  EXPECT_EQ(col(out, 6), (Vec{-1, 1}));
  EXPECT_EQ(col(out, 7), (Vec{0, 0}));
  EXPECT_EQ(col(out, 8), (Vec{1, 1}));
  const Outputs q = quicker({1, -1}, {kNaN, kNaN}, 0);
  expect_single_infs(q);
  EXPECT_EQ(col(q, 10), Vec{0});
}

TEST(SplitClassCvEnhanced, LeadingNanLossesArePassedOver) {
  // A NaN response makes the loss of every grouping that scores its row NaN;
  // min_length 2 rules out right {2} (one row), whose loss is Inf. The
  // choice skips the leading NaN and keeps the first value after it, which
  // no later NaN replaces. Sorted rows: x 1 1 2 3 3, y 1 NaN -1 -1 1;
  // category means NaN, -1, 0, so both side means are NaN (0 * NaN counts).
  const Outputs out = enhanced({1, kNaN, -1, 1, -1}, {3, 1, 2, 1, 3}, 2);
  EXPECT_TRUE(same_vector(col(out, 9), Vec{kNaN, kInf, kNaN}));
  EXPECT_EQ(out.at(1).scalar, kInf);
  EXPECT_EQ(col(out, 2), (Vec{0, 0}));
  EXPECT_EQ(col(out, 3), (Vec{1, 3}));
  EXPECT_EQ(col(out, 4), (Vec{2}));
  EXPECT_TRUE(same_vector(col(out, 5), Vec{1, kNaN, -1, 1}));
  EXPECT_EQ(col(out, 6), (Vec{-1}));
  EXPECT_EQ(col(out, 7), (Vec{1, 1, 0, 1, 1}));
}

TEST(SplitClassCvEnhanced, GuardGivesSingleInfs) {
  Vec y23, x23;
  cycle(23, 46, y23, x23);
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
  };
  const Case cases[] = {
      {"one distinct value", {1, -1, 1}, {5, 5, 5}, 1},
      {"23 categories", y23, x23, 1},
      {"n = min_length + 1", {1, -1, 1}, {1, 2, 3}, 2},
      {"largest min_length", {1, -1, 1}, {1, 2, 3}, std::numeric_limits<int32_t>::max()},
      {"empty", {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_single_infs(enhanced(c.y, c.x, c.ml));
  }
}

TEST(SplitClassCvEnhanced, TwentyTwoCategoriesGiveEveryGrouping) {
  Vec y, x;
  cycle(22, 44, y, x);
  const Outputs out = enhanced(y, x, 1);
  EXPECT_EQ(col(out, 9).size(), (size_t{1} << 21) - 1);
  EXPECT_EQ(col(out, 3)[0], 1.0);  // the first category stays left
}

TEST(SplitClassCvEnhanced, DifferentLengthsAreRefused) {
  for (Entry f : {split_class_cv_enhanced, split_class_cv_enhanced_quicker})
    EXPECT_TRUE(raises([&] { run(f, f == split_class_cv_enhanced ? "SVVVVVVVV" : "SVVVVVVVVM", {1, -1, 1}, {1, 2}, 1); },
                       ids::length_mismatch));
}

TEST(SplitClassCvEnhancedQuicker, CandidatesFromTheLeaveOneOutOrders) {
  struct Case {
    const char* what;
    Vec y, x;
    Vec perm_list;  // column-major G x K
    int32_t G;
    Vec cv, side_values, left, right, y_left, y_right, left_ind;
  };
  const Case cases[] = {
      {"three categories", {1, 1, -1, -1, 1, -1, -1}, {1, 1, 2, 2, 2, 3, 3},
       {1, 1, 0, 1, 0, 0}, 2,  // [1 0 0; 1 1 0], codes 4 and 6
       {1.0 / 7, 2.0 / 7}, {-1, 1}, {2, 3}, {1}, {-1, -1, 1, -1, -1}, {1, 1}, {0, 0, 1, 1, 1, 1, 1}},
      {"a grouping and its mirror image", {-1, -1, 1, 1, 1}, {1, 2, 2, 1, 2},
       {0, 1, 1, 0}, 2,  // [0 1; 1 0]
       {0.6, 0.6}, {1, 1}, {1}, {2}, {-1, 1}, {-1, 1, 1}, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outputs out = quicker(c.y, c.x, 1);
    EXPECT_EQ(out.at(10).real().rows(), c.G);
    EXPECT_EQ(col(out, 10), c.perm_list);
    EXPECT_EQ(col(out, 9), c.cv);
    EXPECT_EQ(out.at(1).scalar, c.cv[0]);
    EXPECT_EQ(col(out, 2), c.side_values);
    EXPECT_EQ(col(out, 3), c.left);
    EXPECT_EQ(col(out, 4), c.right);
    EXPECT_EQ(col(out, 5), c.y_left);
    EXPECT_EQ(col(out, 6), c.y_right);
    EXPECT_EQ(col(out, 7), c.left_ind);
  }
}

TEST(SplitClassCvEnhancedQuicker, NoCandidateOrFailedGuard) {
  Vec y53, x53, y52, x52;
  cycle(53, 106, y53, x53);
  cycle(52, 104, y52, x52);
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
    double perm_list;
  };
  const Case cases[] = {
      {"three rows left cannot give both sides two", {1, -1, 1, -1}, {1, 1, 2, 2}, 2, 0},
      {"one row per category", {1, -1, 1, -1}, {4, 3, 2, 1}, 1, 0},
      {"53 categories", y53, x53, 1, 1},
      {"one distinct value", {1, -1, 1}, {2, 2, 2}, 1, 1},
      {"n = min_length + 1", {1, -1, 1, 1}, {1, 1, 2, 2}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outputs out = quicker(c.y, c.x, c.ml);
    expect_single_infs(out);
    EXPECT_EQ(out.at(10).real().rows(), 1);
    EXPECT_EQ(out.at(10).real().cols(), 1);
    EXPECT_EQ(col(out, 10), Vec{c.perm_list});
  }
  const Outputs out = quicker(y52, x52, 1);  // 52 categories are accepted
  EXPECT_EQ(out.at(10).real().cols(), 52);
  EXPECT_GT(out.at(10).real().rows(), 1);
}

TEST(SplitClassCvEnhancedQuicker, NanCategoryKeepsTheCandidatesButEveryLossIsInf) {
  const Vec y{1, 1, -1, -1, 1, -1, -1, 1}, x{1, 1, 2, 2, 2, 3, 3, kNaN};
  const Outputs out = quicker(y, x, 1);
  const int32_t G = out.at(10).real().rows();
  ASSERT_GT(G, 0);
  EXPECT_EQ(out.at(10).real().cols(), 4);
  for (double v : col(out, 9)) EXPECT_EQ(v, kInf);
  EXPECT_EQ(static_cast<int32_t>(col(out, 9).size()), G);
  EXPECT_EQ(out.at(1).scalar, kInf);
  // the grouping of row 1 is returned
  const Vec pl = col(out, 10);
  Vec right;
  const double cats[] = {1, 2, 3, kNaN};
  for (int u = 0; u < 4; ++u)
    if (pl[static_cast<size_t>(u) * G] == 1.0) right.push_back(cats[u]);
  EXPECT_TRUE(same_bits(col(out, 4), right));
}

TEST(SplitClassCvFixed, SameResultForEveryCall) {
  Vec y23, x23;
  cycle(23, 46, y23, x23);
  struct Case {
    const char* what;
    Vec y, x;
    int32_t ml;
  };
  const Case cases[] = {
      {"three categories", {1, 1, -1, -1, 1, -1, -1}, {1, 1, 2, 2, 2, 3, 3}, 1},
      {"constant x", {1, -1}, {2, 2}, 1},
      {"23 categories", y23, x23, 1},
      {"NaN in x", {1, -1, 1}, {1, kNaN, 2}, 1},
      {"min_length above the node", {1, -1, 1}, {1, 2, 3}, 50},
      {"different lengths", {1, -1, 1}, {1, 2}, 1},
      {"empty", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outputs out = run(split_class_cv, "SVVVMVLLM", c.y, c.x, c.ml);
    EXPECT_EQ(out.at(1).scalar, kInf);
    for (int k : {2, 3, 4, 5, 6, 9}) EXPECT_EQ(col(out, k), Vec{kInf}) << k;
    for (int k : {5, 9}) {
      EXPECT_EQ(out.at(k).real().rows(), 1);
      EXPECT_EQ(out.at(k).real().cols(), 1);
    }
    for (int k : {7, 8}) {
      ASSERT_EQ(out.at(k).flags().size(), 1);
      EXPECT_EQ(out.at(k).flags()[0], 1);
    }
  }
}
