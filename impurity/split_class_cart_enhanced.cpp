// Entropy split on a categorical predictor: the category cut walk with the
// entropy gain in bits, maximised above 0; side labels by the opposite-label
// rule.
#include <cmath>

#include "common/entropy.hpp"
#include "impurity/category_cut_walk.hpp"

namespace splitmex {
namespace {

using category_walk::Chosen;
using category_walk::Evaluation;
using category_walk::LabelSums;
using category_walk::Node;

class EntropyCriterion {
public:
  static constexpr double start = 0.0;  // only a strictly positive gain is chosen
  static bool better(double v, double best) { return v > best; }

  EntropyCriterion(const Node& node, Evaluation mode) : sums_(node, mode) {
    // The parent share from the counts times the category means (a plain
    // left-to-right product sum): a category without rows, or with a NaN
    // mean, makes it NaN, and with it every gain.
    double s = 0.0;
    for (int32_t j = 0; j < node.K; ++j) s += node.count[static_cast<size_t>(j)] * node.mean[static_cast<size_t>(j)];
    const double p0 = s / (node.n_d * 2.0) + 0.5;
    h0_ = bin_ent(p0);
  }

  // (H0 - (nL/n)·H_L) - (nR/n)·H_R, each side's entropy of its share of
  // class -1 among its counted rows.
  double evaluate(const Node& node, int32_t k, double nl, double nr) const {
    if (std::isnan(h0_)) return h0_;
    double tl = 0.0, tr = 0.0;
    sums_.shares(node, k, tl, tr);
    const double hl = bin_ent(1.0 - tl / nl);
    const double hr = bin_ent(1.0 - tr / nr);
    return (h0_ - (nl / node.n_d) * hl) - (nr / node.n_d) * hr;
  }

  Chosen chosen(const Node& node, int32_t k, double, double, double best) const {
    return sums_.chosen_by_opposite_labels(node, k, h0_ - best);
  }

private:
  LabelSums sums_;
  double h0_ = 0.0;
};

}  // namespace

void split_class_cart_enhanced(const Call& c, Outputs& out) {
  category_walk::run<EntropyCriterion>(c, out, Evaluation::automatic);
}

void split_class_cart_enhanced_step_by_step(const Call& c, Outputs& out) {
  category_walk::run<EntropyCriterion>(c, out, Evaluation::step_by_step);
}

}  // namespace splitmex
