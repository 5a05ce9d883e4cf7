// Exhaustive grouping search: every division of at most 22 categories into
// two non-empty sides (the smallest category always on the left), each
// scored by its leave-one-out misclassification; the first best wins.
#include <cmath>

#include "classification_categorical/split_class_cv_kernel.hpp"
#include "common/cuts.hpp"
#include "common/entry.hpp"

namespace splitmex {

std::vector<double> next_perm(double k, double n) {
  const std::string d = dec2bin(k, n);
  std::vector<double> row(d.size());
  for (size_t u = 0; u < d.size(); ++u) row[u] = static_cast<double>(d[u] - '0');
  return row;
}

void split_class_cv_enhanced(const Call& c, Outputs& out) {
  using namespace split_class_cv_detail;
  // Every row of y is paired with the row of x at the same position.
  require_same_length(c);
  const int32_t min_length = c.scalar_i32;
  std::vector<double> cat_vals = unique(c.in2.data, c.in2.n);
  const int32_t K = static_cast<int32_t>(cat_vals.size());
  if (!grouping_guard(c.in1.n, K, min_length, 22)) {
    no_split_result(out);
    return;
  }
  const CategoryTable t = make_category_table(c, std::move(cat_vals));

  // 2^(K-1) - 1 groupings, numbered by their binary code.
  const double G = std::trunc((std::pow(2.0, static_cast<double>(K)) - 2.0) / 2.0);
  const EveryGrouping cand{static_cast<int64_t>(G)};
  const Extreme best = score_candidates(t, min_length, cand, out);
  fill_grouping_outputs(t, next_perm(static_cast<double>(best.index), K), best, out);
}

}  // namespace splitmex
