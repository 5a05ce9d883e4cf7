// Corrected-Gini split on a categorical predictor: the category cut walk
// with the size-corrected Gini index of the two sides, minimised; side
// labels by the opposite-label rule.
#include <limits>

#include "common/entropy.hpp"
#include "impurity/category_cut_walk.hpp"

namespace splitmex {
namespace {

using category_walk::Chosen;
using category_walk::Evaluation;
using category_walk::LabelSums;
using category_walk::Node;

class GiniCriterion {
public:
  static constexpr double start = std::numeric_limits<double>::infinity();
  static bool better(double v, double best) { return v < best; }

  GiniCriterion(const Node& node, Evaluation mode) : sums_(node, mode) {}

  // Right term plus left term; a side without counted rows adds 0 (its
  // share is never formed as 0/0).
  double evaluate(const Node& node, int32_t k, double nl, double nr) const {
    double tl = 0.0, tr = 0.0;
    sums_.shares(node, k, tl, tr);
    return side_term(nr, tr, node.n_d) + side_term(nl, tl, node.n_d);
  }

  Chosen chosen(const Node& node, int32_t k, double, double, double best) const {
    return sums_.chosen_by_opposite_labels(node, k, best);
  }

private:
  static double side_term(double m, double t, double n) {
    if (m == 0.0) return 0.0;
    return corrected_gini(m, n, t / m);
  }

  LabelSums sums_;
};

}  // namespace

void split_class_compete(const Call& c, Outputs& out) {
  category_walk::run<GiniCriterion>(c, out, Evaluation::automatic);
}

void split_class_compete_step_by_step(const Call& c, Outputs& out) {
  category_walk::run<GiniCriterion>(c, out, Evaluation::step_by_step);
}

}  // namespace splitmex
