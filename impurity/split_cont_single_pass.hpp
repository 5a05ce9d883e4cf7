// The single-pass continuous search: one scan over the cuts between the rows
// sorted by x, written once, with the criterion as its variation point.
//
// A criterion policy gives
//   kMaximise                       direction of the extreme (gain vs impurity)
//   prepare(ys, n)                  per-node state (the parent entropy, ...)
//   curve(ys, n, first, count, crit, eval)
//                                   crit[j] for the cut k = first + j (rows
//                                   1..k left), j = 0..count-1
//   loss(best)                      output 1 from the chosen ramped value
//   side_values(ys, n, k, l, r)     output 2
// The scan does the rest: candidates from the truncated min_length, the
// equal-x penalty, the tie ramp, the first extreme, the threshold and sides.
//
// Every criterion has a step-by-step evaluation (each side's statistic formed
// afresh from its rows for every cut) and a fast one that gives the very same
// bits; the step-by-step form is the fallback and the reference of the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "common/cut_kernels.hpp"
#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/radix_sort.hpp"
#include "common/labels.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace splitmex {

void split_cont_cart_enhanced(const Call& c, Outputs& out);
void split_cont_class_cart_enhanced(const Call& c, Outputs& out);
void split_cont_class_compete(const Call& c, Outputs& out);

namespace cont_single_pass {

enum class Evaluation { fast, step_by_step };

// ---------------------------------------------------------------------------
// Variance: count-weighted population variance of the two sides, minimised.
//   crit(k) = (var(ys(1:k))*k + var(ys(k+1:n))*(n-k)) / n, var two-pass.

// One cut, exactly as written.
inline double variance_cut(const double* ys, int32_t n, int32_t k) {
  const double vl = var(ys, k, true);
  const double vr = var(ys + k, n - k, true);
  return (vl * static_cast<double>(k) + vr * static_cast<double>(n - k)) / static_cast<double>(n);
}

inline void variance_curve_step_by_step(const double* ys, int32_t n, int32_t first, int32_t count, double* crit) {
  for (int32_t j = 0; j < count; ++j) crit[j] = variance_cut(ys, n, first + j);
}

// The same values, eight consecutive cuts at a time (common/cut_kernels.hpp):
// each cut's sums are formed on their own, in their sequential order, so
// every cut sees exactly the sums of variance_cut. The left mean's sum from
// 0 is the running prefix sum itself; the left squared deviations, the right
// sum and the right squared deviations depend on the cut's own mean or
// start, so they are O(n) per cut.
inline void variance_curve_blocked(const double* ys, int32_t n, int32_t first, int32_t count, double* crit) {
  using V = cut_kernels::v2d;
  const int32_t last = first + count - 1;
  const size_t len = static_cast<size_t>(last) + 1;
  // Per cut k: a side's mean, then its sum of squared deviations; the left
  // side first, its term var_l * k kept in crit, then the right side in the
  // same two arrays.
  std::vector<double> stats(2 * len);
  double* avg = stats.data();
  double* sq = avg + len;
  cut_kernels::left_means(ys, first, last, avg);
  cut_kernels::left_squares<V>(ys, first, last, avg, sq);
  for (int32_t j = 0; j < count; ++j) {
    const double kl = static_cast<double>(first + j);
    crit[j] = (sq[first + j] / kl) * kl;
  }
  cut_kernels::right_means<V>(ys, n, first, last, avg);
  cut_kernels::right_squares<V>(ys, n, first, last, avg, sq);
  const double nd = static_cast<double>(n);
  for (int32_t j = 0; j < count; ++j) {
    const int32_t k = first + j;
    const double kr = static_cast<double>(n - k);
    crit[j] = (crit[j] + (sq[k] / kr) * kr) / nd;
  }
}

struct Variance {
  static constexpr bool kMaximise = false;
  void prepare(const double*, int32_t) {}
  void curve(const double* ys, int32_t n, int32_t first, int32_t count, double* crit, Evaluation ev) const {
    if (ev == Evaluation::fast)
      variance_curve_blocked(ys, n, first, count, crit);
    else
      variance_curve_step_by_step(ys, n, first, count, crit);
  }
  double loss(double best) const { return best; }
  void side_values(const double* ys, int32_t n, int32_t k, double& left, double& right) const {
    left = mean(ys, k);
    right = mean(ys + k, n - k);
  }
};

// ---------------------------------------------------------------------------
// Label criteria: both depend on the rows only through the side sums S_L, S_R
// of s = (y + 1)/2, the indicator of class +1.

// s for every sorted row.
inline std::vector<double> class_indicator(const double* ys, int32_t n) {
  std::vector<double> s(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = (ys[i] + 1.0) / 2.0;
  return s;
}

// When every s is exactly 0 or 1 (labels -1/+1), every side sum is an exact
// integer whatever the order of its terms, so counts give the very same sums.
inline bool all_zero_one(const std::vector<double>& s) {
  for (double v : s)
    if (!(v == 0.0 || v == 1.0)) return false;
  return true;
}

// crit[j] = score(S_L, S_R, k, n) for the cut k = first + j.
template <class Score>
inline void label_sum_curve(const std::vector<double>& s, int32_t n, int32_t first, int32_t count, double* crit,
                            Evaluation ev, const Score& score) {
  const double nd = static_cast<double>(n);
  const double* sv = s.data();
  if (ev == Evaluation::fast && all_zero_one(s)) {
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) total += (sv[i] == 1.0);
    int64_t left = 0;
    for (int32_t i = 0; i < first; ++i) left += (sv[i] == 1.0);
    for (int32_t j = 0; j < count; ++j) {
      const int32_t k = first + j;
      if (j > 0) left += (sv[k - 1] == 1.0);
      crit[j] = score(static_cast<double>(left), static_cast<double>(total - left), static_cast<double>(k), nd);
    }
    return;
  }
  for (int32_t j = 0; j < count; ++j) {
    const int32_t k = first + j;
    const double sl = sum(sv, k);
    const double sr = sum(sv + k, n - k);
    crit[j] = score(sl, sr, static_cast<double>(k), nd);
  }
}

inline void label_side_values(const double* ys, int32_t n, int32_t k, double& left, double& right) {
  left = majority_label(mean(ys, k));
  right = majority_label(mean(ys + k, n - k));
}

// Entropy gain, maximised; output 1 is the parent entropy minus the chosen
// ramped gain.
struct EntropyGain {
  static constexpr bool kMaximise = true;
  std::vector<double> s;
  double h0 = 0.0;
  void prepare(const double* ys, int32_t n) {
    s = class_indicator(ys, n);
    h0 = bin_ent(mean(s.data(), n));
  }
  void curve(const double*, int32_t n, int32_t first, int32_t count, double* crit, Evaluation ev) const {
    const double h = h0;
    label_sum_curve(s, n, first, count, crit, ev, [h](double sl, double sr, double k, double m) {
      return entropy_gain_given_parent(h, sl / k, sr / (m - k), k, m);
    });
  }
  double loss(double best) const { return h0 - best; }
  void side_values(const double* ys, int32_t n, int32_t k, double& l, double& r) const {
    label_side_values(ys, n, k, l, r);
  }
};

// Corrected Gini index, minimised; output 1 is the chosen ramped value.
struct CorrectedGini {
  static constexpr bool kMaximise = false;
  std::vector<double> s;
  void prepare(const double* ys, int32_t n) { s = class_indicator(ys, n); }
  void curve(const double*, int32_t n, int32_t first, int32_t count, double* crit, Evaluation ev) const {
    label_sum_curve(s, n, first, count, crit, ev, [](double sl, double sr, double k, double m) {
      const double kr = m - k;
      return corrected_gini(k, m, sl / k) + corrected_gini(kr, m, sr / kr);
    });
  }
  double loss(double best) const { return best; }
  void side_values(const double* ys, int32_t n, int32_t k, double& l, double& r) const {
    label_side_values(ys, n, k, l, r);
  }
};

// ---------------------------------------------------------------------------
// The scan.

// Candidate cuts k = first .. first + count - 1 from a double min_length,
// truncated toward zero; none when min_length > n - min_length.
struct Candidates {
  int32_t first;
  int32_t count;
};

inline Candidates candidate_cuts(int32_t n, double min_length) {
  const double nd = static_cast<double>(n);
  if (min_length > nd - min_length) raise_no_candidate();
  const int32_t first = int32_trunc_sat(min_length);
  const int32_t last = int32_trunc_sat(nd - min_length);
  return {first, last - first + 1};
}

template <class Criterion>
void search(const Call& c, Outputs& out, Evaluation ev = Evaluation::fast) {
  require_same_length(c);
  const double min_length = c.scalar;
  require_min_length_at_least_one(min_length);
  const int32_t n = c.in1.n;
  // Nothing is sized before there is a candidate: n = 0 ends here.
  const Candidates cand = candidate_cuts(n, min_length);

  const std::vector<int32_t> perm = radix_sort_perm(c.in2.data, n);
  const std::vector<double> ys = gather(c.in1.data, perm);
  const std::vector<double> xs = gather(c.in2.data, perm);

  Criterion criterion;
  criterion.prepare(ys.data(), n);
  std::vector<double> ramped(static_cast<size_t>(cand.count));
  criterion.curve(ys.data(), n, cand.first, cand.count, ramped.data(), ev);

  // Penalty on a cut between equal x values (two NaNs are not equal), then
  // the ramp j * 2^-52 for candidate j = 1..count.
  for (int32_t j = 0; j < cand.count; ++j) {
    const int32_t k = cand.first + j;
    const double e = equal_x(xs[static_cast<size_t>(k) - 1], xs[static_cast<size_t>(k)]) ? 1.0 : 0.0;
    const double crit = ramped[static_cast<size_t>(j)];
    const double penalised = Criterion::kMaximise ? crit - e * kEqualXPenalty : e * kEqualXPenalty + crit;
    ramped[static_cast<size_t>(j)] = static_cast<double>(j + 1) * kTieRampStep + penalised;
  }
  const Extreme best = Criterion::kMaximise ? first_max(ramped.data(), cand.count)
                                            : first_min(ramped.data(), cand.count);

  // The chosen cut is the candidate's own: rows 1..k left.
  const int32_t k = cand.first + best.index - 1;
  const double t = midpoint(xs[static_cast<size_t>(k) - 1], xs[static_cast<size_t>(k)]);

  out.set_scalar(1, criterion.loss(best.value));
  if (out.wants(2)) {
    double l = 0.0, r = 0.0;
    criterion.side_values(ys.data(), n, k, l, r);
    out.set_pair(2, l, r);
  }
  if (out.wants(3)) out.set_scalar(3, t);
  if (out.wants(4)) out.set_scalar(4, t);
  if (!out.wants(5)) return;

  // Sides in input order: x < t left, x >= t right, NaN x (or NaN t) in neither.
  const double* x = c.in2.data;
  const double* y = c.in1.data;
  int32_t n_left = 0, n_right = 0;
  for (int32_t i = 0; i < n; ++i) {
    n_left += x[i] < t;
    n_right += x[i] >= t;
  }
  double* yl = out.column(5, n_left);
  int32_t a = 0;
  for (int32_t i = 0; i < n; ++i)
    if (x[i] < t) yl[a++] = y[i];
  if (out.wants(6)) {
    double* yr = out.column(6, n_right);
    int32_t b = 0;
    for (int32_t i = 0; i < n; ++i)
      if (x[i] >= t) yr[b++] = y[i];
  }
  if (out.wants(7)) {
    uint8_t* left = out.logical(7, n);
    uint8_t* right = out.wants(8) ? out.logical(8, n) : nullptr;
    if (right) {
      threshold_sides(x, n, t, left, right);
    } else {
      for (int32_t i = 0; i < n; ++i) left[i] = x[i] < t;
    }
  }
}

}  // namespace cont_single_pass
}  // namespace splitmex
