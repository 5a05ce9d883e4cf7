// The category cut walk of the single-pass categorical searches, written
// once; the criterion (variance, entropy gain, corrected Gini) is its
// variation point. Its steps:
//   1. sort the rows by x, then y (NaN last in each, ties in input order);
//   2. the categories: the distinct x values ascending, each NaN a category
//      of its own that no row matches;
//   3. entry guard: more than one category and n > min_length;
//   4. each category's count and mean response;
//   5. the category order: mean ascending (NaN last), then the larger count,
//      then the larger value (NaN first);
//   6. the prefix cuts of that order whose sides both count at least
//      min_length rows, the first cut strictly better than every earlier
//      one being kept;
//   7. the criterion of a cut, from its side counts and its side values
//      (each side's responses without NaN and +Inf);
//   8. the chosen cut's category lists, side responses and side indicators
//      in sorted row order;
//   9. no split when no cut is chosen or the chosen left side has no row.
//
// The categories are contiguous runs of the sorted rows, so their responses
// are laid out once, category after category in category order: the side
// values of cut k are then the first and the second part of one vector, in
// exactly the order a per-cut gathering would produce, at O(n + K) memory.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/cuts.hpp"
#include "common/entry.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace splitmex {

// The entries of the three searches.
void split_cart_enhanced(const Call& c, Outputs& out);
void split_class_cart_enhanced(const Call& c, Outputs& out);
void split_class_compete(const Call& c, Outputs& out);

// The two label searches with every cut evaluated step by step from its
// side values, whatever the labels: the form the exact fast path of -1/+1
// labels must reproduce bit for bit.
void split_class_cart_enhanced_step_by_step(const Call& c, Outputs& out);
void split_class_compete_step_by_step(const Call& c, Outputs& out);

namespace category_walk {

// How a label criterion forms its side sums: from prefix counts when every
// label is -1 or +1 (every sum is then an exact integer), else step by step;
// or step by step always.
enum class Evaluation { automatic, step_by_step };

// A node's sorted rows and its categories in category order.
struct Node {
  int32_t n = 0;       // rows of the node, NaN x included
  double n_d = 0.0;    // the same as a double: the divisor of the criteria
  int32_t K = 0;       // categories
  std::vector<double> ys, xs;  // the rows sorted by x then y
  // In category order (position j = 0 .. K-1):
  std::vector<double> ordered_cat;  // category values
  std::vector<double> count;        // rows of each category (n_cat_sorted)
  std::vector<double> mean;         // mean response of each category (sorted_block_avg)
  // For the first sorted row of each category's run, the category's
  // position in the order; -1 for every other row (the rest of a run, and
  // the rows of a NaN x).
  std::vector<int32_t> row_position;
  // Side values: each category's responses below +Inf (NaN and +Inf dropped,
  // -Inf kept), category after category in category order; the side values
  // of positions 0 .. j-1 are side[0 .. offset[j]).
  std::vector<double> side;
  std::vector<int32_t> offset;  // K + 1 entries
  std::vector<double> prefix_count;  // K + 1 entries: rows of positions 0 .. j-1 (exact integers)

  const double* left_values() const { return side.data(); }
  int32_t left_size(int32_t k) const { return offset[static_cast<size_t>(k)]; }
  const double* right_values(int32_t k) const { return side.data() + offset[static_cast<size_t>(k)]; }
  int32_t right_size(int32_t k) const { return offset[static_cast<size_t>(K)] - offset[static_cast<size_t>(k)]; }
};

// Steps 1 to 5 of the walk: row sort, categories, statistics and order.
// Returns false when the entry guard fails (K <= 1, n <= min_length, or a
// NaN min_length); the node is then only partly built.
bool build_node(const Call& c, double min_length, Node& node);

// Outputs 3 to 8 of the chosen cut (k categories left).
void fill_sides(const Node& node, int32_t k, Outputs& out);

// What a criterion gives the walk for the chosen cut.
struct Chosen {
  double loss;         // output 1
  double left_value;   // output 2, first element
  double right_value;  // output 2, second element
};

// The side sums the label criteria need: T = sum of (v + 1)/2 over a side's
// values and the side's mean response.
class LabelSums {
public:
  LabelSums(const Node& node, Evaluation mode);
  bool exact() const { return exact_; }
  // T_L and T_R of cut k.
  void shares(const Node& node, int32_t k, double& t_left, double& t_right) const;
  // mean(y_L) and mean(y_R) of cut k.
  void means(const Node& node, int32_t k, double& m_left, double& m_right) const;
  // Outputs 1 and 2 of the chosen cut k of a label criterion: the loss, and
  // the side labels by the opposite-label rule from the side means.
  Chosen chosen_by_opposite_labels(const Node& node, int32_t k, double loss) const;

private:
  bool exact_ = false;
  std::vector<double> positives_;  // K + 1: +1 labels of positions 0 .. j-1
};

// The walk with the criterion C (step 7):
//   C(const Node&)                          prepares what all cuts share;
//   C::start                                the best value before any cut;
//   C::better(v, best)                      strict improvement (false for NaN);
//   c.evaluate(node, k, nL, nR)             the criterion of cut k;
//   c.chosen(node, k, nL, nR, best)         outputs 1 and 2 of the chosen cut.
template <class C, class... Args>
void run(const Call& call, Outputs& out, Args&&... args) {
  require_same_length(call);
  const double min_length = call.scalar;
  Node node;
  if (!build_node(call, min_length, node)) {
    no_split_result(out);
    return;
  }
  C crit(node, std::forward<Args>(args)...);

  double best = C::start;
  int32_t chosen = 0;  // 0: none
  const double total = node.prefix_count[static_cast<size_t>(node.K)];
  for (int32_t k = 1; k < node.K; ++k) {
    // Left-to-right sums of whole counts are exact, so the right count is
    // the total less the left one.
    const double nl = node.prefix_count[static_cast<size_t>(k)];
    const double nr = total - nl;
    if (!(min_length <= nl && min_length <= nr)) continue;
    const double v = crit.evaluate(node, k, nl, nr);
    if (C::better(v, best)) {
      best = v;
      chosen = k;
    }
  }
  // No cut chosen, or chosen left categories without a row (possible only
  // with min_length <= 0): no split.
  if (chosen == 0 || node.prefix_count[static_cast<size_t>(chosen)] == 0.0) {
    no_split_result(out);
    return;
  }
  const double nl = node.prefix_count[static_cast<size_t>(chosen)];
  const Chosen r = crit.chosen(node, chosen, nl, total - nl, best);
  out.set_scalar(1, r.loss);
  if (out.wants(2)) out.set_pair(2, r.left_value, r.right_value);
  fill_sides(node, chosen, out);
}

}  // namespace category_walk
}  // namespace splitmex
