// Step-by-step form of the categorical leave-one-out regression split, for
// differential tests: the per-category response table and its sorted and
// held-out copies are built in full (n x K), the side buffers are filled
// entry by entry, the one-move re-rank shifts a segment of the order, the
// re-sort variant sorts the leave-one-out means. Small inputs only.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/cuts.hpp"
#include "common/entry.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace split_enhanced_oracle {

using splitmex::Outputs;
using Vec = std::vector<double>;
// Doubles as the padding marker for empty or removed table slots, so real responses have to be
// finite.
inline const double kInf = std::numeric_limits<double>::infinity();

// The column index is widened to size_t before the multiply, so the offset is not computed in
// int32.
struct Table {  // n x K, column-major
  int32_t rows = 0, cols = 0;
  Vec v;
  double& at(int32_t r, int32_t c) { return v[static_cast<size_t>(c) * rows + r]; }
  double at(int32_t r, int32_t c) const { return v[static_cast<size_t>(c) * rows + r]; }
};

// found means some cut met min_length; accepted means some cut also had a criterion below
// infinity. With found but not accepted, both means stay infinite, and so does the prediction
// taken from them.
struct Search {
  bool found = false;
  bool accepted = false;
  double mL = kInf, mR = kInf;
  Vec left_list{kInf};
  int32_t s = 0;
  Vec left_vec, right_vec;
};

// Keeps the order of the entries. The comparison is false for NaN as well, so NaN is dropped along
// with the padding.
inline Vec below_inf(const Vec& buf) {
  Vec out;
  for (double v : buf)
    if (v < kInf) out.push_back(v);
  return out;
}

// ca, cb, val and T are in the order being searched.
inline Search prefix_search(const Vec& val, const Vec& ca, const Vec& cb, const Table& T, double D, int32_t n,
                            int32_t min_length) {
  // Tries each cut s from 1 to K - 1, so both sides hold at least one category. ca gives the
  // counts for the length test and the weights, cb the number of table slots to copy. They differ
  // when a row is left out: a category of 3 rows has ca 2 and cb 3, its removed slot is copied as
  // infinity, and below_inf then leaves 2 values.
  const int32_t K = static_cast<int32_t>(val.size());
  Search r;
  double best = kInf;
  for (int32_t s = 1; s <= K - 1; ++s) {
    double nL = 0.0, nR = 0.0;
    for (int32_t k = 0; k < s; ++k) nL += ca[k];
    for (int32_t k = s; k < K; ++k) nR += ca[k];
    if (!(min_length <= nL && min_length <= nR)) continue;
    r.found = true;
    // n - 1 slots are enough: the cb counts sum to n, and the other side always takes at least one
    // row.
    Vec bl(static_cast<size_t>(n - 1), kInf), br(static_cast<size_t>(n - 1), kInf);
    int32_t il = 0, ir = 0;
    for (int32_t p = 0; p < K; ++p) {
      for (int32_t e = 0; e < static_cast<int32_t>(cb[p]); ++e) {
        if (p < s) bl.at(static_cast<size_t>(il++)) = T.at(e, p);  // .at: a side never overflows
        else br.at(static_cast<size_t>(ir++)) = T.at(e, p);
      }
    }
    const Vec L = below_inf(bl), R = below_inf(br);
    const int32_t nl = static_cast<int32_t>(L.size()), nr = static_cast<int32_t>(R.size());
    const double crit = (splitmex::var(L.data(), nl, true) * nL + splitmex::var(R.data(), nr, true) * nR) / D;
    // The strict comparison keeps the smallest s on ties and never accepts a NaN criterion.
    if (best > crit) {
      best = crit;
      r.accepted = true;
      r.mL = splitmex::mean(L.data(), nl);
      r.mR = splitmex::mean(R.data(), nr);
      r.left_list.assign(val.begin(), val.begin() + s);
      r.s = s;
      r.left_vec = L;
      r.right_vec = R;
    }
  }
  return r;
}

inline bool in_list(double v, const Vec& list) {
  for (double u : list)
    if (u == v) return true;
  return false;
}

// 1-based loo_rerank with the circular shift of the segment.
inline std::vector<int32_t> loo_rerank(const Vec& bal, int32_t a1) {
  const int32_t K = static_cast<int32_t>(bal.size());
  const double v = bal[a1 - 1];
  int32_t X = 0;
  for (int32_t f = 1; f <= K; ++f) {
    if (f == a1) continue;
    // Going left, the first larger mean is the target, hence the break; going right, the last
    // smaller one is, so that scan runs on.
    if (f < a1 && bal[f - 1] > v) {
      X = f;
      break;
    }
    if (f > a1 && v > bal[f - 1]) X = f;
  }
  std::vector<int32_t> order(static_cast<size_t>(K));
  for (int32_t k = 0; k < K; ++k) order[k] = k + 1;
  if (X > 0) {
    const int32_t lo = std::min(a1, X), hi = std::max(a1, X);
    std::vector<int32_t> seg(order.begin() + (lo - 1), order.begin() + hi);
    const int32_t m = static_cast<int32_t>(seg.size());
    const int32_t shift = X < a1 ? 1 : -1;
    // Adding m keeps the index non-negative when k is 0 and shift is -1.
    for (int32_t k = 0; k < m; ++k) order[lo - 1 + ((k + shift + m) % m)] = seg[k];
  }
  return order;  // 1-based positions
}

// saved = false: one-move re-rank, visit order, outputs 5/6 by indicator.
// saved = true: full re-sort, sorted row order, outputs 5/6 the side vectors.
inline void run(const Vec& y, const Vec& x, int32_t min_length, bool saved, Outputs& out) {
  const int32_t n = static_cast<int32_t>(y.size());
  const Vec cat_vals = splitmex::unique(x.data(), n);
  const int32_t K = static_cast<int32_t>(cat_vals.size());
  if (!(K > 1 && n > splitmex::int32_saturating_add(min_length, 1))) {
    splitmex::no_split_result(out);
    return;
  }
  // Rows are keyed by x and then y, which fixes the order of the entries within each table column
  // and so the order in which they are left out.
  const std::vector<int32_t> perm = splitmex::sortrows_perm(n, {{x.data(), false}, {y.data(), false}});
  const Vec xs = splitmex::gather(x.data(), perm), ys = splitmex::gather(y.data(), perm);

  Vec block_avg(static_cast<size_t>(K)), n_cat(static_cast<size_t>(K));
  // Slots past a category's count keep infinity, which is how below_inf can tell them from data.
  Table y_mat{n, K, Vec(static_cast<size_t>(n) * K, kInf)};
  for (int32_t q = 0; q < K; ++q) {
    Vec vals;
    for (int32_t r = 0; r < n; ++r)
      if (xs[r] == cat_vals[q]) vals.push_back(ys[r]);
    block_avg[q] = splitmex::mean(vals.data(), static_cast<int32_t>(vals.size()));
    n_cat[q] = static_cast<double>(vals.size());
    for (size_t i = 0; i < vals.size(); ++i) y_mat.at(static_cast<int32_t>(i), q) = vals[i];
  }
  const std::vector<int32_t> cat_order = splitmex::sort_perm(block_avg.data(), K);
  const Vec ordered_cat = splitmex::gather(cat_vals.data(), cat_order);
  const Vec n_cat_sorted = splitmex::gather(n_cat.data(), cat_order);
  const Vec sorted_means = splitmex::gather(block_avg.data(), cat_order);
  Table y_mat_sorted{n, K, Vec(static_cast<size_t>(n) * K)};
  for (int32_t p = 0; p < K; ++p)
    for (int32_t r = 0; r < n; ++r) y_mat_sorted.at(r, p) = y_mat.at(r, cat_order[p]);

  const double nd = n;
  const double m_all = splitmex::mean(ys.data(), n);
  double total = 0.0;
  Vec gcv(static_cast<size_t>(n), 0.0);
  int32_t j = 0;

  // The categories in visit order: table columns, counts, means and values.
  const Table& base = saved ? y_mat : y_mat_sorted;
  const Vec& base_count = saved ? n_cat : n_cat_sorted;
  const Vec& base_mean = saved ? block_avg : sorted_means;
  const Vec& base_val = saved ? cat_vals : ordered_cat;
  for (int32_t a = 0; a < K; ++a) {
    const double count = base_count[a];
    Vec n_cat_loo = base_count;
    n_cat_loo[a] = count - 1;
    Vec block_avg_loo = base_mean;
    // A category with a single row would be empty without it, and the mean update below would
    // divide by zero.
    if (count - 1 > 0) {
      for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        const double yi = base.at(i, a);
        Table removed = base;
        removed.at(i, a) = kInf;
        // Updates the mean without summing again: count 3, mean 4 and yi 6 give (12 - 6) / 2 = 3.
        // Only entry a differs from base_mean.
        block_avg_loo[a] = (count * base_mean[a] - yi) / n_cat_loo[a];
        std::vector<int32_t> order;  // 0-based columns of `base`
        if (saved) {
          order = splitmex::sort_perm(block_avg_loo.data(), K);
        } else {
          for (int32_t p1 : loo_rerank(block_avg_loo, a + 1)) order.push_back(p1 - 1);
        }
        Vec val, ca, cb;
        Table T{n, K, Vec(static_cast<size_t>(n) * K)};
        for (int32_t p = 0; p < K; ++p) {
          val.push_back(base_val[order[p]]);
          ca.push_back(n_cat_loo[order[p]]);
          cb.push_back(base_count[order[p]]);
          for (int32_t r = 0; r < n; ++r) T.at(r, p) = removed.at(r, order[p]);
        }
        // The divisor is nd - 1 because one row is out, while n stays the full size to match the
        // table and the buffers.
        const Search f = prefix_search(val, ca, cb, T, nd - 1, n, min_length);
        double pred;
        if (f.found) pred = in_list(base_val[a], f.left_list) ? f.mL : f.mR;
        else pred = (m_all * nd - yi) / (nd - 1);
        const double r = yi - pred;
        // Errors are stored in visit order, category by category, not in the order of the input
        // rows.
        gcv[j++] = r * r;
        total = total + r * r;
      }
    } else {
      const double yi = base.at(0, a);
      const double pred = (m_all * nd - yi) / (nd - 1);
      const double r = yi - pred;
      gcv[j++] = r * r;
      total = total + r * r;
    }
  }
  // The divisor counts only the strictly positive squared errors, so 4, 0 and 2 give a loss of 3.
  int32_t positive = 0;
  for (double g : gcv) positive += g > 0;
  const double loss = total / positive;

  // No row is left out here, so the same counts serve for both the weights and the slots, and the
  // divisor is n.
  const Search f = prefix_search(ordered_cat, n_cat_sorted, n_cat_sorted, y_mat_sorted, nd, n, min_length);
  if (!f.accepted) {
    splitmex::no_split_result(out);
    return;
  }
  Vec left_ind(static_cast<size_t>(n)), right_ind(static_cast<size_t>(n));
  splitmex::membership_walk<double>(xs.data(), n, f.left_list.data(), f.s, left_ind.data(), right_ind.data());
  Vec y_left, y_right;
  // The side vectors run category by category in order of mean, whereas the indicator route
  // follows the sorted rows.
  if (saved) {
    y_left = f.left_vec;
    y_right = f.right_vec;
  } else {
    for (int32_t r = 0; r < n; ++r) {
      if (left_ind[r] > 0) y_left.push_back(ys[r]);
      if (right_ind[r] > 0) y_right.push_back(ys[r]);
    }
  }
  if (y_left.empty()) {
    splitmex::no_split_result(out);
    return;
  }
  out.set_scalar(1, loss);
  out.set_pair(2, f.mL, f.mR);
  auto put = [&out](int k, const Vec& v) {
    double* p = out.column(k, static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
  };
  // Since s lies between 1 and K - 1, neither list is empty.
  put(3, Vec(ordered_cat.begin(), ordered_cat.begin() + f.s));
  put(4, Vec(ordered_cat.begin() + f.s, ordered_cat.end()));
  double* yl = out.matrix(5, static_cast<int32_t>(y_left.size()), 1);
  for (size_t i = 0; i < y_left.size(); ++i) yl[i] = y_left[i];
  put(6, y_right);
  put(7, left_ind);
  put(8, right_ind);
  put(9, gcv);
}

}  // namespace split_enhanced_oracle
