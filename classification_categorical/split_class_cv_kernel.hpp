// The leave-one-out scoring kernel of the two grouping searches: every
// candidate grouping of the categories (a binary code, one digit per
// category, 1 = right) gets the mean leave-one-out misclassification of its
// observations. The exhaustive search walks every code below 2^(K-1), the
// candidate search a sorted list of codes; both score them here.
//
// The loss of held-out row r under candidate k is formed as a row of a
// table whose column sums (top to bottom, then divided by n) are the result.
// The table itself is never made: only its column sums leave, so they are
// accumulated row by row in the same order, in O(number of candidates).
//
// Two forms compute the sums:
//  - loo_loss_sums_stepwise: every row, every candidate, every product of
//    length K as the rule is stated. Works for any responses; the reference.
//  - loo_loss_sums_pm1: responses all -1/+1. Then every loss is 0, 1/2, 1 or
//    Inf and every partial column sum a multiple of 1/2 below 2^53, so the
//    sums are exact in any order: the rows of one category with the same
//    held-out response are one row counted c times, and the candidates are
//    walked in code order carrying the left-to-right partial sums of their
//    leading digits, so a held-out group costs about two additions per
//    candidate instead of six products of length K. The prediction of each
//    row still comes from exactly the same floating-point operations.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/cuts.hpp"
#include "common/dec2bin.hpp"
#include "common/entry.hpp"
#include "common/extreme.hpp"
#include "common/labels.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace splitmex {

// next_perm(k, n): the side flags of grouping k over n categories, the
// binary digits of k (at least n of them, most significant first) as 0/1.
std::vector<double> next_perm(double k, double n);

// The entries of the three deliverables.
void split_class_cv_enhanced(const Call& c, Outputs& out);
void split_class_cv_enhanced_quicker(const Call& c, Outputs& out);
void split_class_cv(const Call& c, Outputs& out);

namespace split_class_cv_detail {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The node's rows sorted by x then y, and the statistics of each category.
struct CategoryTable {
  int32_t n = 0;                  // observations
  int32_t K = 0;                  // categories
  std::vector<double> x, y;       // sorted rows
  std::vector<double> cat_vals;   // the categories ascending, each NaN one of its own at the end
  std::vector<double> block_avg;  // mean response of each category's rows; NaN for a NaN category
  std::vector<double> n_cat;      // rows of each category (0 for a NaN category), as doubles
  std::vector<int32_t> first;     // first sorted row of each category

  // The j-th response (0-based, ascending) of category u; +Inf past its rows.
  double y_mat(int32_t j, int32_t u) const {
    return j < static_cast<int32_t>(n_cat[u]) ? y[static_cast<size_t>(first[u] + j)] : kInf;
  }
};

// Sorts the rows by x then y (NaN last, equal rows in input order) into own
// copies, so the caller's arrays are never written, and tabulates them
// against cat_vals = unique(x).
inline CategoryTable make_category_table(const Call& c, std::vector<double> cat_vals) {
  CategoryTable t;
  t.n = c.in1.n;
  t.K = static_cast<int32_t>(cat_vals.size());
  const std::vector<int32_t> order = sortrows_perm(t.n, {{c.in2.data}, {c.in1.data}});
  t.x = gather(c.in2.data, order);
  t.y = gather(c.in1.data, order);
  t.cat_vals = std::move(cat_vals);
  t.block_avg.resize(static_cast<size_t>(t.K));
  t.n_cat.resize(static_cast<size_t>(t.K));
  t.first.resize(static_cast<size_t>(t.K));
  // The categories are ascending like the sorted x, so each one's rows are
  // the next run; a NaN category matches no row.
  int32_t p = 0;
  for (int32_t u = 0; u < t.K; ++u) {
    const int32_t start = p;
    while (p < t.n && t.x[static_cast<size_t>(p)] == t.cat_vals[static_cast<size_t>(u)]) ++p;
    t.first[u] = start;
    t.n_cat[u] = static_cast<double>(p - start);
    t.block_avg[u] = mean(t.y.data() + start, p - start);
  }
  return t;
}

// Row times column, left to right, true products (0 * NaN is NaN).
inline double dot(const double* a, const double* b, int32_t K) {
  double s = 0.0;
  for (int32_t u = 0; u < K; ++u) s += a[u] * b[u];
  return s;
}

// The misclassification of a held-out response predicted by the label of p.
inline double held_out_loss(double y_h, double p) { return misclass_loss(y_h, majority_label(p)); }

// Mean of category i without one response y_h, as the rule forms it.
inline double mean_without(double n_cat_i, double avg_i, double y_h) { return (n_cat_i * avg_i - y_h) / (n_cat_i - 1.0); }

// Candidates in ascending code order. Every grouping with the first
// category on the left: codes 1 .. 2^(K-1) - 1.
struct EveryGrouping {
  int64_t count;
  uint64_t code(int64_t k) const { return static_cast<uint64_t>(k) + 1u; }
};

// A sorted list of distinct codes.
struct GroupingList {
  const uint64_t* codes;
  int64_t count;
  uint64_t code(int64_t k) const { return codes[k]; }
};

// Side flag of category u (0-based) in a K-digit code: digit u, most
// significant first.
inline unsigned digit(uint64_t code, int32_t K, int32_t u) { return static_cast<unsigned>((code >> (K - 1 - u)) & 1u); }

// The held-out state of one observation of a category with two or more rows:
// the leave-one-out counts and means and their products, and the fallback
// prediction from the other n - 1 observations.
struct HeldOut {
  std::vector<double> n_cat_loo, block_avg_loo, s;
  double p_all = 0.0;

  HeldOut(const CategoryTable& t, int32_t i, double y_h)
      : n_cat_loo(t.n_cat), block_avg_loo(t.block_avg), s(static_cast<size_t>(t.K)) {
    n_cat_loo[i] = t.n_cat[i] - 1.0;
    block_avg_loo[i] = mean_without(t.n_cat[i], t.block_avg[i], y_h);
    for (int32_t u = 0; u < t.K; ++u) s[u] = n_cat_loo[u] * block_avg_loo[u];
    p_all = dot(n_cat_loo.data(), block_avg_loo.data(), t.K) / (static_cast<double>(t.n) - 1.0);
  }
};

// The loss of the row of a category with one row, or of a NaN category (its
// filler response +Inf makes the row Inf): the same for every candidate,
// predicted from the other observations with the full-sample means.
inline double lone_row_loss(const CategoryTable& t, int32_t i) {
  std::vector<double> n_cat_loo(t.n_cat);
  n_cat_loo[i] = t.n_cat[i] - 1.0;
  const double p = dot(n_cat_loo.data(), t.block_avg.data(), t.K) / (static_cast<double>(t.n) - 1.0);
  return held_out_loss(t.y_mat(0, i), p);
}

// Column sums of the loss table, row by row as the rule states it.
template <class Candidates>
void loo_loss_sums_stepwise(const CategoryTable& t, int32_t min_length, const Candidates& cand, double* sums) {
  const int32_t K = t.K;
  const double ml = static_cast<double>(min_length);
  for (int64_t k = 0; k < cand.count; ++k) sums[k] = 0.0;
  std::vector<double> perm(static_cast<size_t>(K)), q(static_cast<size_t>(K));
  for (int32_t i = 0; i < K; ++i) {
    if (t.n_cat[i] - 1.0 > 0.0) {
      for (int32_t j = 0; j < static_cast<int32_t>(t.n_cat[i]); ++j) {
        const double y_h = t.y_mat(j, i);
        const HeldOut h(t, i, y_h);
        for (int64_t k = 0; k < cand.count; ++k) {
          const std::string d = dec2bin(static_cast<double>(cand.code(k)), K);
          for (int32_t u = 0; u < K; ++u) {
            perm[u] = static_cast<double>(d[static_cast<size_t>(u)] - '0');
            q[u] = 1.0 - perm[u];
          }
          double loss = kInf;
          const double N1 = dot(perm.data(), t.n_cat.data(), K);
          const double N0 = dot(q.data(), t.n_cat.data(), K);
          if (!(N1 < ml || N0 < ml)) {
            const double L1 = dot(perm.data(), h.n_cat_loo.data(), K);
            const double L0 = dot(q.data(), h.n_cat_loo.data(), K);
            double p;
            if (L1 >= ml && L0 >= ml) {
              const double m1 = dot(perm.data(), h.s.data(), K) / L1;
              const double m0 = dot(q.data(), h.s.data(), K) / L0;
              p = perm[i] == 1.0 ? m1 : m0;
            } else {
              p = h.p_all;
            }
            loss = held_out_loss(y_h, p);
          }
          sums[k] += loss;
        }
      }
    } else {
      const double loss = lone_row_loss(t, i);
      for (int64_t k = 0; k < cand.count; ++k) sums[k] += loss;
    }
  }
}

// Responses all exactly -1 or +1: the condition of the grouped form.
inline bool labels_are_pm1(const CategoryTable& t) {
  for (double v : t.y)
    if (v != 1.0 && v != -1.0) return false;
  return true;
}

// Column sums of the loss table for -1/+1 responses (see the file comment).
template <class Candidates>
void loo_loss_sums_pm1(const CategoryTable& t, int32_t min_length, const Candidates& cand, double* sums) {
  const int32_t K = t.K;
  const int64_t ml = min_length;
  // Rows that are alike for every candidate; an Inf among them (a NaN
  // category) makes every sum Inf, as nothing else can be NaN here.
  double common = 0.0;
  int64_t numeric_rows = 0;
  for (int32_t i = 0; i < K; ++i) {
    numeric_rows += static_cast<int64_t>(t.n_cat[i]);
    if (!(t.n_cat[i] - 1.0 > 0.0)) common += lone_row_loss(t, i);
  }
  for (int64_t k = 0; k < cand.count; ++k) sums[k] = common;
  if (std::isinf(common)) return;

  std::vector<int64_t> n_cat(static_cast<size_t>(K));
  for (int32_t u = 0; u < K; ++u) n_cat[u] = static_cast<int64_t>(t.n_cat[u]);
  // Partial sums after the first d digits: right side R, left side Q (in
  // double, as the products would sum them), right count C.
  std::vector<double> R(static_cast<size_t>(K) + 1), Q(static_cast<size_t>(K) + 1);
  std::vector<int64_t> C(static_cast<size_t>(K) + 1);
  R[0] = 0.0;
  Q[0] = 0.0;
  C[0] = 0;

  for (int32_t i = 0; i < K; ++i) {
    if (!(t.n_cat[i] - 1.0 > 0.0)) continue;
    const int32_t rows = static_cast<int32_t>(t.n_cat[i]);
    int32_t j = 0;
    while (j < rows) {
      const double y_h = t.y_mat(j, i);
      int32_t end = j + 1;
      while (end < rows && t.y_mat(end, i) == y_h) ++end;
      const double copies = static_cast<double>(end - j);
      j = end;

      const HeldOut h(t, i, y_h);
      const double* s = h.s.data();
      uint64_t prev = 0;
      for (int64_t k = 0; k < cand.count; ++k) {
        const uint64_t code = cand.code(k);
        // Digits shared with the previous code keep their partial sums.
        int32_t d = 0;
        if (k > 0) d = prev == code ? K : K - (64 - __builtin_clzll(prev ^ code));
        for (; d < K; ++d) {
          const double b = static_cast<double>(digit(code, K, d));
          R[d + 1] = R[d] + b * s[d];
          Q[d + 1] = Q[d] + (1.0 - b) * s[d];
          C[d + 1] = C[d] + (b != 0.0 ? n_cat[d] : 0);
        }
        prev = code;
        const int64_t N1 = C[K];
        const int64_t N0 = numeric_rows - N1;
        if (N1 < ml || N0 < ml) {
          sums[k] = kInf;
          continue;
        }
        const bool right = digit(code, K, i) != 0;
        const int64_t L1 = N1 - (right ? 1 : 0);
        const int64_t L0 = N0 - (right ? 0 : 1);
        double p;
        if (L1 >= ml && L0 >= ml) {
          p = right ? R[K] / static_cast<double>(L1) : Q[K] / static_cast<double>(L0);
        } else {
          p = h.p_all;
        }
        sums[k] += copies * held_out_loss(y_h, p);
      }
    }
  }
}

// Column sums by the grouped form where it applies, else row by row.
template <class Candidates>
void loo_loss_sums(const CategoryTable& t, int32_t min_length, const Candidates& cand, double* sums) {
  if (labels_are_pm1(t)) {
    loo_loss_sums_pm1(t, min_length, cand, sums);
  } else {
    loo_loss_sums_stepwise(t, min_length, cand, sums);
  }
}

// Outputs 1 to 8 for the chosen grouping: perm holds its side flags
// (1 = right) in category order. Output 9 is filled by score_candidates.
inline void fill_grouping_outputs(const CategoryTable& t, const std::vector<double>& perm, const Extreme& best,
                                  Outputs& out) {
  const int32_t K = t.K;
  out.set_scalar(1, best.value);

  std::vector<double> q(static_cast<size_t>(K)), sum_cat(static_cast<size_t>(K));
  for (int32_t u = 0; u < K; ++u) {
    q[u] = 1.0 - perm[u];
    sum_cat[u] = t.n_cat[u] * t.block_avg[u];
  }
  const double left_mean = dot(q.data(), sum_cat.data(), K) / dot(q.data(), t.n_cat.data(), K);
  const double right_mean = dot(perm.data(), sum_cat.data(), K) / dot(perm.data(), t.n_cat.data(), K);
  out.set_pair(2, majority_label(left_mean), majority_label(right_mean));

  std::vector<double> left_cats, right_cats;
  for (int32_t u = 0; u < K; ++u) (perm[u] == 0.0 ? left_cats : right_cats).push_back(t.cat_vals[u]);
  double* lc = out.column(3, static_cast<int32_t>(left_cats.size()));
  for (size_t u = 0; u < left_cats.size(); ++u) lc[u] = left_cats[u];
  double* rc = out.column(4, static_cast<int32_t>(right_cats.size()));
  for (size_t u = 0; u < right_cats.size(); ++u) rc[u] = right_cats[u];

  const int32_t n = t.n;
  std::vector<double> left_ind(static_cast<size_t>(n)), right_ind(static_cast<size_t>(n));
  membership_walk(t.x.data(), n, left_cats.data(), static_cast<int32_t>(left_cats.size()), left_ind.data(),
                  right_ind.data());
  int32_t n_left = 0;
  for (int32_t r = 0; r < n; ++r) n_left += left_ind[r] > 0.0;
  double* yl = out.column(5, n_left);
  double* yr = out.column(6, n - n_left);
  double* li = out.column(7, n);
  double* ri = out.column(8, n);
  int32_t a = 0, b = 0;
  for (int32_t r = 0; r < n; ++r) {
    li[r] = left_ind[r];
    ri[r] = right_ind[r];
    if (left_ind[r] > 0.0) yl[a++] = t.y[r];
    if (right_ind[r] > 0.0) yr[b++] = t.y[r];
  }

}

// The mean loss of each candidate, straight into output 9 when it is wanted
// (else into a scratch column), and the first smallest.
template <class Candidates>
Extreme score_candidates(const CategoryTable& t, int32_t min_length, const Candidates& cand, Outputs& out) {
  const int32_t G = static_cast<int32_t>(cand.count);
  std::vector<double> scratch;
  double* cv_vec = nullptr;
  if (out.wants(9)) {
    cv_vec = out.column(9, G);
  } else {
    scratch.resize(static_cast<size_t>(G));
    cv_vec = scratch.data();
  }
  loo_loss_sums(t, min_length, cand, cv_vec);
  const double n = static_cast<double>(t.n);
  for (int32_t k = 0; k < G; ++k) cv_vec[k] = cv_vec[k] / n;
  return first_min(cv_vec, G);
}

// The entry guard shared by both searches: two categories at least, at most
// max_categories, and more than min_length + 1 observations.
inline bool grouping_guard(int32_t n, int32_t K, int32_t min_length, int32_t max_categories) {
  return K >= 2 && n > int32_saturating_add(min_length, 1) && K <= max_categories;
}

struct CategoryTable;
// The candidate codes of the candidate search (defined with its entry).
std::vector<uint64_t> generate_perm_list(const CategoryTable& t, int32_t min_length);

}  // namespace split_class_cv_detail
}  // namespace splitmex
