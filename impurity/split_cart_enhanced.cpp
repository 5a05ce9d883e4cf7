// Variance split on a categorical predictor: the category cut walk with the
// count-weighted population variance of the two sides, minimised.
#include <limits>

#include "common/stats.hpp"
#include "impurity/category_cut_walk.hpp"

namespace splitmex {
namespace {

using category_walk::Chosen;
using category_walk::Node;

struct VarianceCriterion {
  static constexpr double start = std::numeric_limits<double>::infinity();
  static bool better(double v, double best) { return v < best; }

  explicit VarianceCriterion(const Node&) {}

  // (var(y_L,1)·nL + var(y_R,1)·nR)/n, two-pass variances of the side
  // values; n counts every row of the node, NaN x included.
  double evaluate(const Node& node, int32_t k, double nl, double nr) const {
    const double vl = var(node.left_values(), node.left_size(k), true);
    const double vr = var(node.right_values(k), node.right_size(k), true);
    return (vl * nl + vr * nr) / node.n_d;
  }

  Chosen chosen(const Node& node, int32_t k, double, double, double best) const {
    return {best, mean(node.left_values(), node.left_size(k)), mean(node.right_values(k), node.right_size(k))};
  }
};

}  // namespace

void split_cart_enhanced(const Call& c, Outputs& out) { category_walk::run<VarianceCriterion>(c, out); }

}  // namespace splitmex
