// The leave-one-out entropy-gain classification split on a continuous
// predictor (misclassification score, int32 min_length), and the agreement of
// its two paths on both instantiations of the engine.
#include <random>

#include "common/entropy.hpp"
#include "tests/cpp/test_split_cont_class_enhanced_support.hpp"

namespace {

using namespace cce_test;
using splitmex::bin_ent;

Outputs run_cls(const std::vector<double>& y, const std::vector<double>& x, int ml, int wanted = 12,
                bool step_by_step = false, Path* path = nullptr) {
  return run<Int32MinLength, MisclassLoss>(y, x, ml, wanted, step_by_step, path);
}

// Gain of a cut as derived by hand: parent entropy h0, left weight wl with
// entropy hl of its share of -1, right weight wr with entropy hr.
double hand_gain(double h0, double wl, double hl, double wr, double hr) { return (h0 - wl * hl) - wr * hr; }

// y = [-1 -1 1 1] at x = 1..4, min_length 1: the middle cut is pure. Each
// pass drops one row: dropping row 2 puts its x exactly on the pass's
// threshold (left), dropping row 3 too, where the left side is all -1.
TEST(SplitContClassEnhanced, HandDerivedFixtureOnBothPaths) {
  const std::vector<double> y{-1, -1, 1, 1}, x{1, 2, 3, 4};
  for (bool step : {false, true}) {
    SCOPED_TRACE(step ? "step by step" : "counts");
    Path path;
    const Outputs out = run_cls(y, x, 1, 12, step, &path);
    EXPECT_EQ(path, step ? Path::step_by_step : Path::counts);
    EXPECT_EQ(out.at(1).scalar, 0.25);
    EXPECT_EQ(col(out, 2), (std::vector<double>{-1, 1}));
    EXPECT_EQ(out.at(3).scalar, 2.5);
    EXPECT_EQ(out.at(4).scalar, 2.5);
    EXPECT_EQ(col(out, 5), (std::vector<double>{-1, -1}));
    EXPECT_EQ(col(out, 6), (std::vector<double>{1, 1}));
    EXPECT_EQ(logical(out, 7), (Flags{1, 1, 0, 0}));
    EXPECT_EQ(logical(out, 8), (Flags{0, 0, 1, 1}));
    EXPECT_EQ(col(out, 9), (std::vector<double>{0, 0, 1, 0}));
    // Full sample: parent share 1/2, entropy exactly 1.
    const std::vector<double> gain_vec{hand_gain(1, 0.25, 0, 0.75, bin_ent(1 - 2.0 / 3)), 1.0,
                                       hand_gain(1, 0.75, bin_ent(1 - 1.0 / 3), 0.25, 0)};
    EXPECT_TRUE(same_vector(col(out, 10), gain_vec));
    EXPECT_EQ(out.at(11).scalar, 2);
    // Passes dropping a -1 keep [-1 1 1]; passes dropping a +1 keep [-1 -1 1].
    const double h_a = bin_ent(2.0 / 3), h_b = bin_ent(1.0 / 3);
    const std::vector<double> drop_minus{hand_gain(h_a, 1.0 / 3, 0, 2.0 / 3, 0),
                                         hand_gain(h_a, 2.0 / 3, 1, 1.0 / 3, 0)};
    const std::vector<double> drop_plus{hand_gain(h_b, 1.0 / 3, 0, 2.0 / 3, 1),
                                        hand_gain(h_b, 2.0 / 3, 0, 1.0 / 3, 0)};
    std::vector<double> mat;
    for (const auto* c : {&drop_minus, &drop_minus, &drop_plus, &drop_plus}) mat.insert(mat.end(), c->begin(), c->end());
    EXPECT_EQ(out.at(12).real().rows(), 2);
    EXPECT_EQ(out.at(12).real().cols(), 4);
    EXPECT_TRUE(same_vector(col(out, 12), mat));
  }
}

// y = [1 -1 -1 1]: the first and last cuts have exactly equal gains, and the
// ramp gives the later one. In every pass the chosen side's majority is the
// other class (a tie at mean 0 is +1), so every loss is 1.
TEST(SplitContClassEnhanced, EqualGainsGoToTheLaterCut) {
  const std::vector<double> y{1, -1, -1, 1}, x{1, 2, 3, 4};
  for (bool step : {false, true}) {
    const Outputs out = run_cls(y, x, 1, 12, step);
    const std::vector<double> g = col(out, 10);
    ASSERT_EQ(g.size(), 3u);
    ASSERT_EQ(g[0], g[2]);
    ASSERT_GT(g[0], g[1]);
    EXPECT_EQ(out.at(11).scalar, 3);
    EXPECT_EQ(out.at(3).scalar, 3.5);
    EXPECT_EQ(col(out, 2), (std::vector<double>{-1, 1}));
    EXPECT_EQ(col(out, 9), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(out.at(1).scalar, 1.0);
  }
}

// Cuts 4 and 6 of y = 1 -1 1 1 -1 1 -1 -1 1 -1 (x = 1..10) mirror each
// other: equal gains in exact arithmetic, but in this form cut 4's is larger
// by less than the two ramp steps between them, so cut 6 still wins.
TEST(SplitContClassEnhanced, RampOutweighsALastBitsLead) {
  const std::vector<double> y{1, -1, 1, 1, -1, 1, -1, -1, 1, -1};
  std::vector<double> x(10);
  for (int i = 0; i < 10; ++i) x[i] = i + 1;
  const double c4 = hand_gain(1, 4.0 / 10, bin_ent(1 - 3.0 / 4), 6.0 / 10, bin_ent(1 - 2.0 / 6));
  const double c6 = hand_gain(1, 6.0 / 10, bin_ent(1 - 4.0 / 6), 4.0 / 10, bin_ent(1 - 1.0 / 4));
  ASSERT_GT(c4, c6);
  ASSERT_LT(c4 - c6, 2 * splitmex::kTieRampStep);
  for (bool step : {false, true}) {
    const Outputs out = run_cls(y, x, 1, 11, step);
    const std::vector<double> g = col(out, 10);
    ASSERT_EQ(g.size(), 9u);
    EXPECT_EQ(g[3], c4);
    EXPECT_EQ(g[5], c6);
    for (int j : {0, 1, 2, 6, 7, 8}) EXPECT_LT(g[j], c6) << j;
    EXPECT_EQ(out.at(11).scalar, 6);
    EXPECT_EQ(out.at(3).scalar, 6.5);
  }
}

// One label only: every gain is 0, the ramp picks the last candidate in every
// pass, every loss is 0.
TEST(SplitContClassEnhanced, AllLabelsEqual) {
  const std::vector<double> x{0.3, -2, 5, 1, 9, 4, 7, 8, 6};  // sorted: -2 .3 1 4 5 6 7 8 9
  for (double label : {-1.0, 1.0}) {
    const std::vector<double> y(9, label);
    const Outputs out = run_cls(y, x, 2);
    EXPECT_EQ(out.at(1).scalar, 0.0);
    EXPECT_EQ(col(out, 9), std::vector<double>(9, 0.0));
    EXPECT_EQ(col(out, 10), std::vector<double>(6, 0.0));
    EXPECT_EQ(out.at(11).scalar, 6);            // cut k = 7 of 9
    EXPECT_EQ(out.at(3).scalar, (7.0 + 8.0) / 2);
    EXPECT_EQ(col(out, 12), std::vector<double>(5 * 9, 0.0));
    EXPECT_EQ(col(out, 2), (std::vector<double>{label, label}));
  }
}

// One x value: every cut is penalised, the threshold is that x, nothing is
// left of it, and every held-out row (x = threshold) is predicted by the left
// side. Sorted by y: five -1 then the +1, whose pass sees only -1 labels.
TEST(SplitContClassEnhanced, AllXEqual) {
  const std::vector<double> y{-1, 1, -1, -1, -1, -1}, x(6, 7.0);
  for (bool step : {false, true}) {
    const Outputs out = run_cls(y, x, 1, 12, step);
    EXPECT_EQ(out.at(3).scalar, 7.0);
    EXPECT_TRUE(col(out, 5).empty());
    EXPECT_EQ(col(out, 6), y);
    EXPECT_EQ(logical(out, 7), Flags(6, 0));
    EXPECT_EQ(logical(out, 8), Flags(6, 1));
    for (double g : col(out, 10)) EXPECT_LT(g, -9e9);
    EXPECT_EQ(out.at(11).scalar, 5);  // the pure cut keeps the largest gain
    // Left of the pure cut of a -1-dropping pass is all -1: loss 0. The +1's
    // pass has all gains at exactly -1e10: the first cut, left [-1].
    EXPECT_EQ(col(out, 9), (std::vector<double>{0, 1, 0, 0, 0, 0}));
    const std::vector<double> m = col(out, 12);
    EXPECT_EQ(std::vector<double>(m.end() - 4, m.end()), std::vector<double>(4, -1e10));
  }
}

// NaN x sorts last; a cut between two NaNs is not penalised; a NaN threshold
// leaves both sides empty; a held-out NaN x is predicted by the right side.
TEST(SplitContClassEnhanced, NaNInX) {
  {
    const Outputs out = run_cls({1, 1, 1, 1}, {kNaN, 1, kNaN, 2}, 1);
    EXPECT_EQ(col(out, 10), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(out.at(11).scalar, 3);
    EXPECT_TRUE(std::isnan(out.at(3).scalar));
    EXPECT_TRUE(col(out, 5).empty());
    EXPECT_TRUE(col(out, 6).empty());
    EXPECT_EQ(logical(out, 7), Flags(4, 0));
    EXPECT_EQ(logical(out, 8), Flags(4, 0));
  }
  // Dropping the NaN row leaves the pure cut at 2.5; its right side is +1.
  for (bool step : {false, true}) {
    const Outputs out = run_cls({-1, -1, 1, 1, -1}, {1, 2, 3, 4, kNaN}, 1, 12, step);
    EXPECT_EQ(col(out, 9)[4], 1.0);
  }
}

// A NaN label makes every gain of a pass holding it NaN (first candidate), a
// side of NaN mean gets label 0 (loss 1/2), and its own loss is NaN.
TEST(SplitContClassEnhanced, NaNInYTakesTheStepByStepPath) {
  Path path;
  const Outputs out = run_cls({1, kNaN, -1, 1}, {1, 2, 3, 4}, 1, 12, false, &path);
  EXPECT_EQ(path, Path::step_by_step);
  EXPECT_TRUE(std::isnan(out.at(1).scalar));
  EXPECT_TRUE(same_vector(col(out, 9), {0.5, kNaN, 0.5, 0.5}));
  for (double g : col(out, 10)) EXPECT_TRUE(std::isnan(g));
  EXPECT_EQ(out.at(11).scalar, 1);
  EXPECT_EQ(out.at(3).scalar, 1.5);
  EXPECT_EQ(col(out, 2), (std::vector<double>{1, 0}));
  EXPECT_TRUE(same_vector(col(out, 6), {kNaN, -1, 1}));
}

TEST(SplitContClassEnhanced, OtherLabelValuesTakeTheStepByStepPath) {
  Path path;
  run_cls({0, 1, 1, 0, 1}, {1, 2, 3, 4, 5}, 1, 12, false, &path);
  EXPECT_EQ(path, Path::step_by_step);
}

// n = 2 min_length + 1: one candidate per pass, two in the full sample.
TEST(SplitContClassEnhanced, SmallestAdmissibleNode) {
  const std::vector<double> y{1, -1, 1, 1, -1, -1, 1}, x{3, 1, 4, 1.5, 9, 2.6, 5};
  for (bool step : {false, true}) {
    const Outputs out = run_cls(y, x, 3, 12, step);
    EXPECT_EQ(out.at(12).real().rows(), 1);
    EXPECT_EQ(out.at(12).real().cols(), 7);
    EXPECT_EQ(col(out, 10).size(), 2u);
  }
}

TEST(SplitContClassEnhanced, Errors) {
  struct Case {
    size_t ny, nx;
    int ml;
    const char* id;
  };
  const Case cases[] = {
      {3, 4, 1, splitmex::ids::length_mismatch},
      {6, 6, 0, splitmex::ids::min_length},
      {6, 6, -3, splitmex::ids::min_length},
      {6, 6, 3, splitmex::ids::no_candidate},  // n = 2 min_length
      {1, 1, 1, splitmex::ids::no_candidate},
      {0, 0, 1, splitmex::ids::no_candidate},
      {5, 5, 2147483647, splitmex::ids::no_candidate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ny) + " " + std::to_string(c.nx) + " " + std::to_string(c.ml));
    std::vector<double> y(c.ny, 1.0), x(c.nx);
    for (size_t i = 0; i < c.nx; ++i) x[i] = static_cast<double>(i);
    EXPECT_TRUE(raises([&] { run_cls(y, x, c.ml); }, c.id));
  }
}

// The per-pass gain matrix is made only when output 12 is wanted; a size
// past the int32 element count is refused before any pass runs.
TEST(SplitContClassEnhanced, LooGainMatOnlyWhenWanted) {
  const std::vector<double> y{1, -1, -1, 1, 1, -1, 1, 1}, x{5, 3, 3, 8, 1, 2, 7, 3};
  const Outputs all = run_cls(y, x, 2, 12);
  const Outputs eleven = run_cls(y, x, 2, 11);
  EXPECT_EQ(all.at(12).real().size(), 4 * 8);
  EXPECT_EQ(eleven.at(12).real().size(), 0);
  EXPECT_TRUE(same_outputs(all, eleven, 11));

  const int n = 50000;
  std::vector<double> yy(n), xx(n);
  for (int i = 0; i < n; ++i) {
    yy[i] = (i % 3 == 0) ? 1.0 : -1.0;
    xx[i] = static_cast<double>((i * 7919) % n);
  }
  EXPECT_TRUE(raises([&] { run_cls(yy, xx, 1, 12); }, splitmex::ids::size_overflow));
  const Outputs big = run_cls(yy, xx, 1, 11);
  EXPECT_EQ(col(big, 9).size(), static_cast<size_t>(n));
}

// ---- both paths, bit for bit, on random nodes --------------------------------

struct RandomNode {
  std::vector<double> y, x;
};

// Labels from one of several mixes (one class, one minority row, skewed,
// balanced); x distinct, from a few repeated values (with -0 and +0), or with
// NaNs.
RandomNode random_node(std::mt19937& g, int n) {
  RandomNode r{std::vector<double>(n), std::vector<double>(n)};
  const int mix = static_cast<int>(g() % 5);
  std::uniform_real_distribution<double> u(0, 1);
  const double p_plus = mix == 0 ? 0.0 : mix == 1 ? 1.0 : mix == 2 ? 0.1 : 0.5;
  for (int i = 0; i < n; ++i) r.y[i] = u(g) < p_plus ? 1.0 : -1.0;
  if (mix == 4) {  // exactly one row of the other class
    for (int i = 0; i < n; ++i) r.y[i] = -1.0;
    r.y[g() % n] = 1.0;
  }
  const int xs = static_cast<int>(g() % 3);
  for (int i = 0; i < n; ++i) {
    if (xs == 0) r.x[i] = u(g) * 10 - 5;
    else r.x[i] = static_cast<double>(g() % 4) - 1.5;
    if (xs == 1 && r.x[i] == 0.5) r.x[i] = (g() % 2) ? 0.0 : -0.0;
    if (xs == 2 && u(g) < 0.2) r.x[i] = kNaN;
  }
  return r;
}

template <class MinLength, class Loss>
void check_paths_agree(unsigned seed, bool fractional) {
  std::mt19937 g(seed);
  int cases = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    const int n = iter < 1460 ? 2 + static_cast<int>(g() % 30) : 100 + static_cast<int>(g() % 150);
    const RandomNode node = random_node(g, n);
    const int max_ml = (n - 1) / 2;
    if (max_ml < 1) continue;
    double ml = 1 + static_cast<double>(g() % max_ml);
    if (fractional && g() % 2) {
      static const double fracs[] = {0.25, 0.5, 0.6, 0.999, 1 - 1.0 / 4503599627370496.0};
      const double f = ml + fracs[g() % 5];
      if (!(f > (n - 1) - f)) ml = f;
    }
    SCOPED_TRACE("n=" + std::to_string(n) + " ml=" + std::to_string(ml) + " iter=" + std::to_string(iter));
    Path path;
    const Outputs fast = run<MinLength, Loss>(node.y, node.x, ml, 12, false, &path);
    const Outputs slow = run<MinLength, Loss>(node.y, node.x, ml, 12, true);
    ASSERT_EQ(path, Path::counts);
    ASSERT_TRUE(same_outputs(fast, slow));
    ++cases;
  }
  EXPECT_GT(cases, 1300);
}

TEST(SplitContClassEnhanced, PathsAgreeMisclassification) { check_paths_agree<Int32MinLength, MisclassLoss>(11, false); }
TEST(SplitContClassEnhanced, PathsAgreeShareError) { check_paths_agree<DoubleMinLength, BrierLoss>(12, true); }

}  // namespace
