// The grouped leave-one-out kernel against the row-by-row one: identical
// column sums, bit for bit, on random nodes and on nodes whose predictions
// hang on the last bit of a sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "classification_categorical/split_class_cv_kernel.hpp"
#include "common/entry.hpp"
#include "common/sort.hpp"
#include "tests/cpp/support.hpp"

using namespace splitmex;
using namespace splitmex::split_class_cv_detail;

namespace {

using namespace splitmex::test;

struct Node {
  Vec y, x;
  int32_t ml;
};

CategoryTable table_of(const Node& nd) {
  const Call c = make_call(nd.y, nd.x, 0);
  return make_category_table(c, unique(nd.x.data(), static_cast<int32_t>(nd.x.size())));
}

// Category sizes from 1 (no held-out row) to a dozen, a NaN x now and then,
// labels biased so that side means near 0 and ties between candidates come
// up, min_length from -2 to 4.
Node random_node(std::mt19937& rng) {
  std::uniform_int_distribution<int> cats(2, 7), size(1, 12), ml(-2, 4), coin(0, 99);
  const int K = cats(rng);
  Node nd;
  const int bias = coin(rng);
  for (int u = 0; u < K; ++u) {
    const int m = coin(rng) < 30 ? 1 : size(rng);
    for (int j = 0; j < m; ++j) {
      nd.x.push_back(static_cast<double>(u * 3 - 5));
      nd.y.push_back(coin(rng) < bias ? 1.0 : -1.0);
    }
  }
  if (coin(rng) < 15) {
    nd.x.push_back(kNaN);
    nd.y.push_back(1.0);
  }
  std::shuffle(nd.x.begin(), nd.x.end(), rng);  // pairs need not stay: any labelling will do
  nd.ml = ml(rng);
  return nd;
}

// Both kernels on one candidate set; returns the sums.
template <class Candidates>
Vec check_both(const CategoryTable& t, int32_t ml, const Candidates& cand, const char* what) {
  Vec fast(static_cast<size_t>(cand.count)), step(static_cast<size_t>(cand.count));
  loo_loss_sums_pm1(t, ml, cand, fast.data());
  loo_loss_sums_stepwise(t, ml, cand, step.data());
  EXPECT_TRUE(same_bits(fast, step)) << what << " K=" << t.K << " n=" << t.n << " ml=" << ml;
  return step;
}

}  // namespace

TEST(SplitClassCvKernel, GroupedSumsEqualRowByRowOnRandomNodes) {
  std::mt19937 rng(20261221);
  int mixed = 0, nan_nodes = 0, lists = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const Node nd = random_node(rng);
    const CategoryTable t = table_of(nd);
    if (!grouping_guard(t.n, t.K, nd.ml, 22)) continue;
    ASSERT_TRUE(labels_are_pm1(t));

    const Vec all = check_both(t, nd.ml, EveryGrouping{(int64_t{1} << (t.K - 1)) - 1}, "every grouping");
    bool finite = false, inf = false;
    for (double v : all) (std::isinf(v) ? inf : finite) = true;
    mixed += finite && inf;
    for (double v : nd.x) nan_nodes += std::isnan(v) ? 1 : 0;

    const std::vector<uint64_t> codes = generate_perm_list(t, nd.ml);
    if (!codes.empty()) {
      ++lists;
      check_both(t, nd.ml, GroupingList{codes.data(), static_cast<int64_t>(codes.size())}, "candidate list");
    }
    // Any sorted code list, the first category right included.
    std::vector<uint64_t> any;
    for (uint64_t code = 1; code + 1 < (uint64_t{1} << t.K); code += 1 + rng() % 5) any.push_back(code);
    check_both(t, nd.ml, GroupingList{any.data(), static_cast<int64_t>(any.size())}, "sparse list");
  }
  // The generator reaches the cases that matter.
  EXPECT_GT(mixed, 20);
  EXPECT_GT(nan_nodes, 20);
  EXPECT_GT(lists, 100);
}

TEST(SplitClassCvKernel, PredictionsThatHangOnTheLastBit) {
  // 25 * (-7/25) is -7.000000000000001 and 23 * (-13/23) is
  // -12.999999999999998 in doubles, so a side holding such a category and
  // one of the opposite exact sum has a mean of a few ulps, not 0, and its
  // label is not the tie label +1. Integer shortcuts get these wrong.
  Node nd;
  auto add = [&nd](double cat, int plus, int minus) {
    for (int j = 0; j < plus; ++j) nd.x.push_back(cat), nd.y.push_back(1.0);
    for (int j = 0; j < minus; ++j) nd.x.push_back(cat), nd.y.push_back(-1.0);
  };
  add(1, 9, 16);   // sum -7 over 25
  add(2, 7, 0);    // sum +7
  add(3, 5, 18);   // sum -13 over 23
  add(4, 13, 0);   // sum +13
  add(5, 1, 1);
  add(6, 0, 1);
  for (int32_t ml : {-1, 1, 5, 20}) {
    nd.ml = ml;
    const CategoryTable t = table_of(nd);
    check_both(t, ml, EveryGrouping{(int64_t{1} << (t.K - 1)) - 1}, "every grouping");
    const std::vector<uint64_t> codes = generate_perm_list(t, ml);
    check_both(t, ml, GroupingList{codes.data(), static_cast<int64_t>(codes.size())}, "candidate list");
  }
}

TEST(SplitClassCvKernel, EntriesUseTheRowByRowFormForOtherResponses) {
  // Responses outside -1/+1 (0, fractions, NaN) give sums no grouping may
  // reorder; the entry's cv_vec must be the row-by-row sums over n.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 5), cat(1, 4);
  const double values[] = {1.0, -1.0, 0.0, 0.1, 2.5, -0.3};
  for (int trial = 0; trial < 60; ++trial) {
    Node nd;
    for (int r = 0; r < 14; ++r) {
      nd.x.push_back(cat(rng));
      nd.y.push_back(values[pick(rng)]);
    }
    if (trial % 10 == 0) nd.y[3] = kNaN;
    nd.ml = trial % 4;
    const CategoryTable t = table_of(nd);
    if (!grouping_guard(t.n, t.K, nd.ml, 22) || labels_are_pm1(t)) continue;
    const EveryGrouping cand{(int64_t{1} << (t.K - 1)) - 1};
    Vec step(static_cast<size_t>(cand.count));
    loo_loss_sums_stepwise(t, nd.ml, cand, step.data());
    for (double& v : step) v = v / static_cast<double>(t.n);

    const Call c = make_call(nd.y, nd.x, nd.ml);
    Outputs out("SVVVVVVVV");
    split_class_cv_enhanced(c, out);
    EXPECT_TRUE(same_bits(col(out, 9), step)) << trial;
  }
}
