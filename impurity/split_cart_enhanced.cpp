// Variance split on a categorical predictor: the category cut walk with the
// count-weighted population variance of the two sides, minimised.
#include <limits>
#include <vector>

#include "common/stats.hpp"
#include "impurity/category_cut_walk.hpp"

namespace splitmex {
namespace {

using category_walk::Chosen;
using category_walk::Node;

class VarianceCriterion {
public:
  static constexpr double start = std::numeric_limits<double>::infinity();
  static bool better(double v, double best) { return v < best; }

  // The left side values of every cut are a prefix of one vector, so the
  // running sum at each cut's end is the left-to-right sum of its left side:
  // the first pass of the left variance comes for free.
  explicit VarianceCriterion(const Node& node) : left_sum_(static_cast<size_t>(node.K) + 1, 0.0) {
    double s = 0.0;
    for (int32_t j = 0; j < node.K; ++j) {
      for (int32_t r = node.offset[static_cast<size_t>(j)]; r < node.offset[static_cast<size_t>(j) + 1]; ++r)
        s += node.side[static_cast<size_t>(r)];
      left_sum_[static_cast<size_t>(j) + 1] = s;
    }
  }

  // (var(y_L,1)·nL + var(y_R,1)·nR)/n, two-pass variances of the side
  // values; n counts every row of the node, NaN x included.
  double evaluate(const Node& node, int32_t k, double nl, double nr) const {
    const double vl = var_given_sum(node.left_values(), node.left_size(k), left_sum_[static_cast<size_t>(k)], true);
    const double vr = var(node.right_values(k), node.right_size(k), true);
    return (vl * nl + vr * nr) / node.n_d;
  }

  Chosen chosen(const Node& node, int32_t k, double, double, double best) const {
    return {best, mean(node.left_values(), node.left_size(k)), mean(node.right_values(k), node.right_size(k))};
  }

private:
  std::vector<double> left_sum_;
};

}  // namespace

void split_cart_enhanced(const Call& c, Outputs& out) { category_walk::run<VarianceCriterion>(c, out); }

}  // namespace splitmex
