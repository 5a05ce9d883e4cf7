// The share-error variant: same search, held-out rows scored by the squared
// error of their side's share of class +1, min_length a double truncated
// toward zero.
#include "tests/cpp/test_split_cont_class_enhanced_support.hpp"

namespace {

using namespace cce_test;

Outputs run_mse(const std::vector<double>& y, const std::vector<double>& x, double ml, int wanted = 12,
                bool step_by_step = false, Path* path = nullptr) {
  return run<DoubleMinLength, BrierLoss>(y, x, ml, wanted, step_by_step, path);
}

// Losses 0, 1 and 1/4: predicted by a pure side of the own class, of the
// other class, and by a side with share 1/2.
TEST(SplitContClassEnhancedMse, SideShareLosses) {
  struct Case {
    std::vector<double> y, gcv;
    double split_loss;
  };
  // [-1 -1 1 1]: rows 1, 2 and 4 land on a pure side of their class, row 3
  // (x on its pass's threshold, left) on the pure -1 side.
  // [1 -1 -1 1]: rows 1 and 4 land on a pure side of the other class; rows 2
  // and 3 on the left side [1 -1] of their pass (equal gains, later cut).
  const Case cases[] = {
      {{-1, -1, 1, 1}, {0, 0, 1, 0}, 0.25},
      {{1, -1, -1, 1}, {1, 0.25, 0.25, 1}, 0.625},
  };
  for (const Case& c : cases) {
    for (bool step : {false, true}) {
      const Outputs out = run_mse(c.y, {1, 2, 3, 4}, 1, 12, step);
      EXPECT_EQ(col(out, 9), c.gcv);
      EXPECT_EQ(out.at(1).scalar, c.split_loss);
      // The split and its gains are those of the misclassification search.
      const Outputs base = run<Int32MinLength, MisclassLoss>(c.y, {1, 2, 3, 4}, 1, 12, step);
      for (int k : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12}) EXPECT_TRUE(same_output(out, base, k));
    }
  }
}

TEST(SplitContClassEnhancedMse, AllLabelsEqualGiveZero) {
  for (double label : {-1.0, 1.0}) {
    const Outputs out = run_mse(std::vector<double>(7, label), {4, 2, 6, 1, 7, 3, 5}, 2);
    EXPECT_EQ(out.at(1).scalar, 0.0);
    EXPECT_EQ(col(out, 9), std::vector<double>(7, 0.0));
    EXPECT_EQ(out.at(11).scalar, 4);  // last candidate: cut 5 of 7
    EXPECT_EQ(out.at(3).scalar, 5.5);
  }
}

// A held-out NaN x is predicted by the right side's share: dropping the NaN
// row leaves the pure cut between x = 2 and 3, whose right side is all +1.
TEST(SplitContClassEnhancedMse, HeldOutNaNXUsesTheRightShare) {
  for (bool step : {false, true}) {
    const Outputs out = run_mse({-1, -1, 1, 1, -1}, {1, 2, 3, 4, kNaN}, 1, 12, step);
    EXPECT_EQ(col(out, 9)[4], 1.0);
  }
}

// A NaN label makes every share holding it NaN, and its own loss NaN; the
// side labels still come from the majority rule (0 for a NaN mean).
TEST(SplitContClassEnhancedMse, NaNInY) {
  const Outputs out = run_mse({1, kNaN, -1, 1}, {1, 2, 3, 4}, 1);
  EXPECT_TRUE(std::isnan(out.at(1).scalar));
  for (double l : col(out, 9)) EXPECT_TRUE(std::isnan(l));
  EXPECT_EQ(col(out, 2), (std::vector<double>{1, 0}));
}

// n = 2 min_length + 1: one candidate per pass.
TEST(SplitContClassEnhancedMse, SmallestAdmissibleNode) {
  const Outputs out = run_mse({1, -1, 1, -1, -1}, {5, 4, 3, 2, 1}, 2);
  EXPECT_EQ(out.at(12).real().rows(), 1);
  EXPECT_EQ(out.at(12).real().cols(), 5);
  EXPECT_EQ(col(out, 10).size(), 2u);
}

// min_length 1.6 over n = 6: a pass of 5 rows has the cuts trunc(1.6) = 1 ..
// trunc(3.4) = 3, three candidates, so the matrix has three rows (the count
// trunc(n - 2 min_length) would give two); the full sample has cuts 1 .. 4.
// Those gains are the first ones of the whole-number min_length 1.
TEST(SplitContClassEnhancedMse, FractionalMinLengthSizesByTheCandidates) {
  const std::vector<double> y{1, -1, -1, 1, 1, -1}, x{0.5, 2, 1, 3, 2.5, 4};
  const Outputs whole = run_mse(y, x, 1.0);
  ASSERT_EQ(whole.at(12).real().rows(), 4);
  const std::vector<double> mat1 = col(whole, 12), gain1 = col(whole, 10);
  for (bool step : {false, true}) {
    const Outputs out = run_mse(y, x, 1.6, 12, step);
    ASSERT_EQ(out.at(12).real().rows(), 3);
    ASSERT_EQ(out.at(12).real().cols(), 6);
    const std::vector<double> mat = col(out, 12);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_TRUE(same_bits(mat[i * 3 + j], mat1[i * 4 + j])) << i << " " << j;
    EXPECT_TRUE(same_vector(col(out, 10), std::vector<double>(gain1.begin(), gain1.begin() + 4)));
  }
}

TEST(SplitContClassEnhancedMse, Errors) {
  struct Case {
    size_t ny, nx;
    double ml;
    const char* id;
  };
  const Case cases[] = {
      {4, 3, 1, splitmex::ids::length_mismatch},
      {6, 6, kNaN, splitmex::ids::min_length},
      {6, 6, -kInf, splitmex::ids::min_length},
      {6, 6, 0.5, splitmex::ids::min_length},
      {6, 6, 0, splitmex::ids::min_length},
      {6, 6, kInf, splitmex::ids::no_candidate},
      {6, 6, 3, splitmex::ids::no_candidate},    // n = 2 min_length
      {6, 6, 2.6, splitmex::ids::no_candidate},  // 2.6 > 5 - 2.6
      {0, 0, 1, splitmex::ids::no_candidate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ny) + " " + std::to_string(c.nx) + " " + std::to_string(c.ml));
    std::vector<double> y(c.ny, -1.0), x(c.nx);
    for (size_t i = 0; i < c.nx; ++i) x[i] = static_cast<double>(i);
    EXPECT_TRUE(raises([&] { run_mse(y, x, c.ml); }, c.id));
  }
}

TEST(SplitContClassEnhancedMse, LooGainMatOnlyWhenWanted) {
  const std::vector<double> y{1, -1, -1, 1, 1, -1, 1}, x{5, 3, 3, 8, 1, 2, 7};
  const Outputs all = run_mse(y, x, 1.5, 12);
  const Outputs fewer = run_mse(y, x, 1.5, 9);
  EXPECT_EQ(all.at(12).real().size(), 4 * 7);
  EXPECT_EQ(fewer.at(12).real().size(), 0);
  EXPECT_TRUE(same_outputs(all, fewer, 11));
}

}  // namespace
