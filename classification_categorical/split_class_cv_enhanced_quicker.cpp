// Candidate grouping search: for each held-out observation the categories
// are ordered by their leave-one-out mean response, and every cut of that
// order whose two parts keep min_length observations is a candidate (lower
// part left). The distinct candidates, by ascending binary code, are scored
// by the leave-one-out misclassification of the exhaustive search.
#include <algorithm>

#include "classification_categorical/split_class_cv_kernel.hpp"
#include "common/cuts.hpp"
#include "common/entry.hpp"

namespace splitmex {

namespace split_class_cv_detail {

// The distinct candidate codes, ascending (empty: no candidate). Category u
// (0-based, in category order) is digit u of a K-digit code, 1 = right.
// Held-out observations with the same response in the same category give
// the same ordering, so each such run is ordered once.
std::vector<uint64_t> generate_perm_list(const CategoryTable& t, int32_t min_length) {
  const int32_t K = t.K;
  const int64_t ml = min_length;
  const std::vector<int32_t> cat_order = sort_perm(t.block_avg.data(), K);
  const std::vector<double> sorted_means = gather(t.block_avg.data(), cat_order);
  const std::vector<double> sorted_counts = gather(t.n_cat.data(), cat_order);

  std::vector<uint64_t> codes;
  std::vector<double> means(static_cast<size_t>(K));
  std::vector<uint64_t> suffix(static_cast<size_t>(K) + 1);
  for (int32_t i = 0; i < K; ++i) {
    const int32_t cat = cat_order[i];
    if (!(t.n_cat[cat] - 1.0 > 0.0)) continue;
    const int32_t rows = static_cast<int32_t>(t.n_cat[cat]);
    int32_t j = 0;
    while (j < rows) {
      const double y_h = t.y_mat(j, cat);
      int32_t end = j + 1;
      while (end < rows && (t.y_mat(end, cat) == y_h || (std::isnan(y_h) && std::isnan(t.y_mat(end, cat))))) ++end;
      j = end;

      means = sorted_means;
      means[i] = mean_without(t.n_cat[cat], t.block_avg[cat], y_h);
      const std::vector<int32_t> loo = sort_perm(means.data(), K);
      // counts in the leave-one-out order, and the code of each suffix
      std::vector<int64_t> counts(static_cast<size_t>(K));
      int64_t total = 0;
      for (int32_t u = 0; u < K; ++u) {
        const int32_t pos = loo[u];
        counts[u] = static_cast<int64_t>(sorted_counts[pos]) - (pos == i ? 1 : 0);
        total += counts[u];
      }
      suffix[K] = 0;
      for (int32_t u = K - 1; u >= 0; --u) suffix[u] = suffix[u + 1] | (uint64_t{1} << (K - 1 - cat_order[loo[u]]));
      int64_t left = 0;
      for (int32_t u = 1; u < K; ++u) {  // cut after u categories
        left += counts[u - 1];
        if (ml <= left && ml <= total - left) codes.push_back(suffix[u]);
      }
    }
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace split_class_cv_detail

void split_class_cv_enhanced_quicker(const Call& c, Outputs& out) {
  using namespace split_class_cv_detail;
  require_same_length(c);
  const int32_t min_length = c.scalar_i32;
  std::vector<double> cat_vals = unique(c.in2.data, c.in2.n);
  const int32_t K = static_cast<int32_t>(cat_vals.size());
  if (!grouping_guard(c.in1.n, K, min_length, 52)) {
    no_split_result(out);
    out.matrix(10, 1, 1)[0] = 1.0;
    return;
  }
  const CategoryTable t = make_category_table(c, std::move(cat_vals));
  const std::vector<uint64_t> codes = generate_perm_list(t, min_length);
  if (codes.empty()) {
    no_split_result(out);
    out.matrix(10, 1, 1)[0] = 0.0;
    return;
  }

  const GroupingList cand{codes.data(), static_cast<int64_t>(codes.size())};
  const Extreme best = score_candidates(t, min_length, cand, out);
  fill_grouping_outputs(t, next_perm(static_cast<double>(codes[best.index - 1]), K), best, out);

  if (out.wants(10)) {
    const int32_t G = static_cast<int32_t>(codes.size());
    double* perm_list = out.matrix(10, G, K);
    for (int32_t k = 0; k < G; ++k) {
      const std::vector<double> row = next_perm(static_cast<double>(codes[k]), K);
      for (int32_t u = 0; u < K; ++u) perm_list[static_cast<size_t>(u) * G + k] = row[u];
    }
  }
}

}  // namespace splitmex
