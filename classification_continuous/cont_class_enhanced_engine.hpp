// The leave-one-out entropy-gain search on a continuous predictor, written
// once for its two deliverables. What varies between them is how
// min_length becomes cut positions (int32, or double truncated toward zero)
// and how a held-out label is scored from the side it falls on (majority
// label and misclassification, or the class share and its squared error).
//
// Rows are sorted by x, then y. Each leave-one-out pass drops one sorted row,
// picks the cut of largest penalised, ramped entropy gain over the other
// n - 1 rows, and predicts the dropped row from its side (x <= threshold:
// left). A last pass on all rows gives the returned split.
//
// Two ways to the same bits:
//  - step by step: every pass builds its own reduced columns and sums every
//    side afresh, left to right. It serves any label values.
//  - counts: with labels all -1 or +1 every share sum is an exact integer, so
//    prefix counts of class +1 give each sum exactly. Dropping a row of class
//    c leaves the counts before it unchanged and lowers those after it by c,
//    so every pass's gains are pieces of four curves (two per class), and the
//    first maximum of a pass is assembled from prefix and suffix maxima of
//    those curves: O(n) after the sort, plus O(n^2) only to fill the
//    per-pass gain matrix when the caller asks for it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/labels.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace splitmex {

void split_cont_class_enhanced(const Call& c, Outputs& out);
void split_cont_class_enhanced_mse(const Call& c, Outputs& out);

namespace cont_class {

// Outputs of the deliverables: loss, side labels, threshold twice, side
// responses, side indicators, per-row losses, gains, chosen position, and
// the gains of every leave-one-out pass.
inline constexpr const char* kKinds = "SPSSVVLLVVSM";
inline constexpr int kLooGainMatOutput = 12;

// ---- min_length: how it becomes cut positions -------------------------------

// int32 min_length: cuts ml .. m - ml, candidate j (1-based) is cut j + ml - 1.
struct Int32MinLength {
  int32_t ml;

  static Int32MinLength from(const Call& c) {
    require_min_length_at_least_one(static_cast<double>(c.scalar_i32));
    return {c.scalar_i32};
  }
  bool has_candidates(int64_t m) const { return ml <= m - ml; }
  int64_t first_cut() const { return ml; }
  int64_t last_cut(int64_t m) const { return m - ml; }
  int64_t cut_of(int64_t idx) const { return idx + ml - 1; }
};

// double min_length: positions formed in double and truncated toward zero.
// A pass of m rows has no candidate when ml > m - ml; otherwise its cuts are
// trunc(ml) .. trunc(m - ml), and the chosen entry idx is cut
// trunc(idx + ml - 1).
struct DoubleMinLength {
  double ml;

  static DoubleMinLength from(const Call& c) {
    require_min_length_at_least_one(c.scalar);  // also refuses NaN and -Inf
    return {c.scalar};
  }
  bool has_candidates(int64_t m) const { return !(ml > static_cast<double>(m) - ml); }
  // Only called once has_candidates holds, so ml <= m / 2 is finite.
  int64_t first_cut() const { return static_cast<int64_t>(std::trunc(ml)); }
  int64_t last_cut(int64_t m) const { return static_cast<int64_t>(std::trunc(static_cast<double>(m) - ml)); }
  int64_t cut_of(int64_t idx) const { return static_cast<int64_t>(std::trunc((static_cast<double>(idx) + ml) - 1.0)); }
};

// ---- loss: how a held-out row is scored from its side ------------------------

// Majority label of the side, then |y - label| / 2.
struct MisclassLoss {
  // Side given by its labels v[0..count), count >= 1.
  static double of_side(double y, const double* v, int64_t count) {
    return misclass_loss(y, majority_label(mean(v, static_cast<int32_t>(count))));
  }
  // Side of -1/+1 labels given by its size and its number of +1: the
  // left-to-right label sum is exactly 2*plus - count.
  static double of_counts(double y, int64_t plus, int64_t count) {
    const double label_sum = static_cast<double>(2 * plus - count);
    return misclass_loss(y, majority_label(label_sum / static_cast<double>(count)));
  }
};

// Share of class +1 on the side (left-to-right mean of (v + 1) / 2), then the
// squared error of the held-out row's own share.
struct BrierLoss {
  static double of_side(double y, const double* v, int64_t count) {
    double s = 0.0;
    for (int64_t i = 0; i < count; ++i) s += (v[i] + 1.0) / 2.0;
    return brier_loss(y, s / static_cast<double>(count));
  }
  // With -1/+1 labels the share sum is the count of +1, exactly.
  static double of_counts(double y, int64_t plus, int64_t count) {
    return brier_loss(y, static_cast<double>(plus) / static_cast<double>(count));
  }
};

// ---- shared pieces -----------------------------------------------------------

enum class Path { counts, step_by_step };

// True when every label is exactly -1 or +1 (the counts path's condition).
inline bool labels_are_signs(const double* y, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!(y[i] == 1.0 || y[i] == -1.0)) return false;
  return true;
}

// What the search produces before it is put into outputs, in sorted row order.
struct SearchResult {
  std::vector<double> loss;      // per sorted row, its leave-one-out loss
  std::vector<double> gain_vec;  // full-sample penalised gains
  int64_t best_index = 1;        // 1-based position in gain_vec
  int64_t cut = 0;               // full-sample cut k (rows 1..k left)
  double threshold = 0.0;
};

// Penalised gain of a candidate: a cut between equal x values loses 1e10.
inline double penalised(double gain, bool equal_neighbours) {
  const double e = equal_neighbours ? 1.0 : 0.0;
  return gain - e * kEqualXPenalty;
}

// The ramped value of candidate j (1-based) that the maximum is taken over.
inline double ramped(int64_t j, double pen) { return static_cast<double>(j) * kTieRampStep + pen; }

// Step-by-step gain curve of m labels v: gain of every cut k = 1 .. m - 1,
// both side sums taken afresh from the left for every cut.
inline void gain_curve_step_by_step(const double* v, int64_t m, std::vector<double>& s, std::vector<double>& curve) {
  s.resize(static_cast<size_t>(m));
  for (int64_t i = 0; i < m; ++i) s[i] = (v[i] + 1.0) / 2.0;
  const double dm = static_cast<double>(m);
  const double h0 = bin_ent(sum(s.data(), static_cast<int32_t>(m)) / dm);
  curve.assign(static_cast<size_t>(m > 1 ? m - 1 : 0), 0.0);
  for (int64_t k = 1; k < m; ++k) {
    const double sl = sum(s.data(), static_cast<int32_t>(k));
    const double sr = sum(s.data() + k, static_cast<int32_t>(m - k));
    const double dk = static_cast<double>(k);
    curve[k - 1] = entropy_gain_given_parent(h0, sl / dk, sr / (dm - dk), dk, dm);
  }
}

// Gain of cut k over m rows of -1/+1 labels, from the number of +1 on the
// left and in all, with the parent's entropy already formed.
inline double gain_from_counts(double h0, int64_t left_plus, int64_t total_plus, int64_t k, int64_t m) {
  const double dk = static_cast<double>(k);
  const double dm = static_cast<double>(m);
  return entropy_gain_given_parent(h0, static_cast<double>(left_plus) / dk,
                                   static_cast<double>(total_plus - left_plus) / (dm - dk), dk, dm);
}

// ---- the step-by-step search -------------------------------------------------

// Candidates j = 0 .. count - 1 are the cuts k0 + j over sorted x: their
// penalised gains and the ramped values the first maximum is taken of.
inline void candidate_values(const std::vector<double>& curve, const double* x, int64_t k0, int64_t count,
                             double* pen, double* ramp) {
  for (int64_t j = 0; j < count; ++j) {
    const int64_t k = k0 + j;
    pen[j] = penalised(curve[k - 1], equal_x(x[k - 1], x[k]));
    ramp[j] = ramped(j + 1, pen[j]);
  }
}

template <class MinLength, class Loss>
void search_step_by_step(const MinLength& cuts, const std::vector<double>& ys, const std::vector<double>& xs,
                         double* loo_gain_mat, SearchResult& r) {
  const int64_t n = static_cast<int64_t>(ys.size());
  const int64_t m = n - 1;
  const int64_t k0 = cuts.first_cut();
  const int64_t rows = cuts.last_cut(m) - k0 + 1;
  std::vector<double> y_removed(static_cast<size_t>(m)), x_removed(static_cast<size_t>(m));
  std::vector<double> s, curve, pen(static_cast<size_t>(rows)), ramp(static_cast<size_t>(rows));
  r.loss.assign(static_cast<size_t>(n), 0.0);

  for (int64_t i = 0; i < n; ++i) {
    for (int64_t q = 0, w = 0; q < n; ++q) {
      if (q == i) continue;
      y_removed[w] = ys[q];
      x_removed[w] = xs[q];
      ++w;
    }
    // Dropping a row whose label equals the previous dropped one leaves the
    // same label column, and so the same curve.
    if (i == 0 || !(ys[i] == ys[i - 1])) gain_curve_step_by_step(y_removed.data(), m, s, curve);
    candidate_values(curve, x_removed.data(), k0, rows, pen.data(), ramp.data());
    if (loo_gain_mat != nullptr) std::memcpy(loo_gain_mat + i * rows, pen.data(), sizeof(double) * rows);
    const int64_t idx = first_max(ramp.data(), static_cast<int32_t>(rows)).index;
    const int64_t k = cuts.cut_of(idx);
    const double t = midpoint(x_removed[k - 1], x_removed[k]);
    r.loss[i] = (xs[i] <= t) ? Loss::of_side(ys[i], y_removed.data(), k)
                             : Loss::of_side(ys[i], y_removed.data() + k, m - k);
  }

  gain_curve_step_by_step(ys.data(), n, s, curve);
  const int64_t full = cuts.last_cut(n) - k0 + 1;
  r.gain_vec.assign(static_cast<size_t>(full), 0.0);
  ramp.resize(static_cast<size_t>(full));
  candidate_values(curve, xs.data(), k0, full, r.gain_vec.data(), ramp.data());
  r.best_index = first_max(ramp.data(), static_cast<int32_t>(full)).index;
  r.cut = cuts.cut_of(r.best_index);
  r.threshold = midpoint(xs[r.cut - 1], xs[r.cut]);
}

// ---- the counts search (labels all -1 or +1) ---------------------------------

// A running first maximum over candidate indices j (NaN never enters or
// replaces, a later value replaces only when strictly greater), made with
// index -1: nothing taken yet.
using Best = RunningExtreme<true, int64_t>;

template <class MinLength, class Loss>
void search_counts(const MinLength& cuts, const std::vector<double>& ys, const std::vector<double>& xs,
                   double* loo_gain_mat, SearchResult& r) {
  const int64_t n = static_cast<int64_t>(ys.size());
  const int64_t m = n - 1;
  const int64_t k0 = cuts.first_cut();
  const int64_t rows = cuts.last_cut(m) - k0 + 1;

  // plus[k]: number of +1 among sorted rows 1..k; same[k] (k = 1..n-1): sorted
  // rows k and k+1 have equal x.
  std::vector<int64_t> plus(static_cast<size_t>(n + 1), 0);
  for (int64_t q = 0; q < n; ++q) plus[q + 1] = plus[q] + (ys[q] == 1.0 ? 1 : 0);
  const int64_t total = plus[n];
  std::vector<uint8_t> same(static_cast<size_t>(n + 1), 0);
  for (int64_t k = 1; k < n; ++k) same[k] = equal_x(xs[k - 1], xs[k]);

  // Per class c of the dropped row, candidate j (0-based, cut k = k0 + j):
  //  before[c][j]: gain when the dropped row lies after the cut's right
  //    neighbour, i.e. k <= i - 1 for dropped sorted row i (1-based);
  //  after[c][j]: gain when the dropped row lies within the first k + 1 rows
  //    (k >= i): the left side is sorted rows 1..k+1 without it.
  // Penalties: before-pieces see the pair (k, k+1), after-pieces (k+1, k+2);
  // the cut k = i - 1 straddles the dropped row and sees the pair (i-1, i+1).
  struct ClassCurves {
    bool present = false;
    std::vector<double> before_gain, before_pen, after_pen;
    std::vector<int64_t> prefix_best, suffix_best;  // first maxima of the ramped pieces, -1: none
  } cls[2];
  for (int c = 0; c < 2; ++c) {
    ClassCurves& cc = cls[c];
    cc.present = c == 1 ? total > 0 : total < n;
    if (!cc.present) continue;
    const int64_t tp = total - c;
    const double h0 = bin_ent(static_cast<double>(tp) / static_cast<double>(m));
    cc.before_gain.resize(static_cast<size_t>(rows));
    cc.before_pen.resize(static_cast<size_t>(rows));
    cc.after_pen.resize(static_cast<size_t>(rows));
    cc.prefix_best.resize(static_cast<size_t>(rows));
    cc.suffix_best.resize(static_cast<size_t>(rows));
    Best pre(-1);
    for (int64_t j = 0; j < rows; ++j) {
      const int64_t k = k0 + j;
      cc.before_gain[j] = gain_from_counts(h0, plus[k], tp, k, m);
      cc.before_pen[j] = penalised(cc.before_gain[j], same[k] != 0);
      cc.after_pen[j] = penalised(gain_from_counts(h0, plus[k + 1] - c, tp, k, m), same[k + 1] != 0);
      pre.offer(ramped(j + 1, cc.before_pen[j]), j);
      cc.prefix_best[j] = pre.index;
    }
    // Right to left, an equal value moves the best to the earlier position.
    int64_t at = -1;
    double value = 0.0;
    for (int64_t j = rows - 1; j >= 0; --j) {
      const double v = ramped(j + 1, cc.after_pen[j]);
      if (!std::isnan(v) && (at < 0 || v >= value)) {
        value = v;
        at = j;
      }
      cc.suffix_best[j] = at;
    }
  }

  r.loss.assign(static_cast<size_t>(n), 0.0);
  for (int64_t i = 1; i <= n; ++i) {  // dropped sorted row i, 1-based
    const int c = ys[i - 1] == 1.0 ? 1 : 0;
    const ClassCurves& cc = cls[c];
    const int64_t j_last_before = std::min(rows - 1, i - 2 - k0);  // cuts k <= i - 2
    const int64_t j_straddle = i - 1 - k0;                          // cut k = i - 1
    const int64_t j_first_after = std::max<int64_t>(0, i - k0);     // cuts k >= i
    const bool straddles = j_straddle >= 0 && j_straddle < rows;
    const double straddle_pen =
        straddles ? penalised(cc.before_gain[j_straddle], equal_x(xs[i - 2], xs[i])) : 0.0;

    Best best(-1);
    if (j_last_before >= 0 && cc.prefix_best[j_last_before] >= 0) {
      const int64_t j = cc.prefix_best[j_last_before];
      best.offer(ramped(j + 1, cc.before_pen[j]), j);
    }
    if (straddles) best.offer(ramped(j_straddle + 1, straddle_pen), j_straddle);
    if (j_first_after < rows && cc.suffix_best[j_first_after] >= 0) {
      const int64_t j = cc.suffix_best[j_first_after];
      best.offer(ramped(j + 1, cc.after_pen[j]), j);
    }
    const int64_t idx = best.index < 0 ? 1 : best.index + 1;

    if (loo_gain_mat != nullptr) {
      double* col = loo_gain_mat + (i - 1) * rows;
      const int64_t nb = j_last_before + 1 < 0 ? 0 : j_last_before + 1;
      if (nb > 0) std::memcpy(col, cc.before_pen.data(), sizeof(double) * nb);
      if (straddles) col[j_straddle] = straddle_pen;
      if (j_first_after < rows)
        std::memcpy(col + j_first_after, cc.after_pen.data() + j_first_after,
                    sizeof(double) * (rows - j_first_after));
    }

    // The chosen cut over the reduced rows; reduced row q (1-based) is sorted
    // row q before the dropped one and q + 1 from it on.
    const int64_t k = cuts.cut_of(idx);
    const auto x_removed = [&](int64_t q) { return q < i ? xs[q - 1] : xs[q]; };
    const double t = midpoint(x_removed(k), x_removed(k + 1));
    const int64_t left_plus = k < i ? plus[k] : plus[k + 1] - c;
    r.loss[i - 1] = (xs[i - 1] <= t) ? Loss::of_counts(ys[i - 1], left_plus, k)
                                     : Loss::of_counts(ys[i - 1], (total - c) - left_plus, m - k);
  }

  const int64_t full = cuts.last_cut(n) - k0 + 1;
  const double h0 = bin_ent(static_cast<double>(total) / static_cast<double>(n));
  r.gain_vec.assign(static_cast<size_t>(full), 0.0);
  Best best(-1);
  for (int64_t j = 0; j < full; ++j) {
    const int64_t k = k0 + j;
    r.gain_vec[j] = penalised(gain_from_counts(h0, plus[k], total, k, n), same[k] != 0);
    best.offer(ramped(j + 1, r.gain_vec[j]), j);
  }
  r.best_index = best.index < 0 ? 1 : best.index + 1;
  r.cut = cuts.cut_of(r.best_index);
  r.threshold = midpoint(xs[r.cut - 1], xs[r.cut]);
}

// ---- the entry -----------------------------------------------------------------

// Runs the search and fills the outputs. The counts path is taken whenever
// every label is -1 or +1, unless step_by_step is forced; returns the path
// taken. The per-pass gain matrix is made only when the caller wants it.
template <class MinLength, class Loss>
Path search(const Call& c, Outputs& out, bool force_step_by_step = false) {
  require_same_length(c);
  const MinLength cuts = MinLength::from(c);
  const int32_t n = c.in1.n;
  // Every leave-one-out pass has n - 1 rows; without a candidate there is
  // no search, and nothing is sized.
  if (!cuts.has_candidates(static_cast<int64_t>(n) - 1)) raise_no_candidate();

  const double* y = c.in1.data;
  const double* x = c.in2.data;
  const std::vector<int32_t> ind = sortrows_perm(n, {{x, false}, {y, false}});
  const std::vector<double> ys = gather(y, ind);
  const std::vector<double> xs = gather(x, ind);

  // Rows of the per-pass gain matrix: the candidates of an (n - 1)-row pass.
  const int64_t rows = cuts.last_cut(static_cast<int64_t>(n) - 1) - cuts.first_cut() + 1;
  double* loo_gain_mat = nullptr;
  if (c.wanted >= kLooGainMatOutput) loo_gain_mat = out.matrix(kLooGainMatOutput, static_cast<int32_t>(rows), n);

  SearchResult r;
  const Path path = (!force_step_by_step && labels_are_signs(y, n)) ? Path::counts : Path::step_by_step;
  if (path == Path::counts)
    search_counts<MinLength, Loss>(cuts, ys, xs, loo_gain_mat, r);
  else
    search_step_by_step<MinLength, Loss>(cuts, ys, xs, loo_gain_mat, r);

  double total = 0.0;
  for (double l : r.loss) total += l;
  out.set_scalar(1, total / static_cast<double>(n));

  const int32_t k = static_cast<int32_t>(r.cut);
  out.set_pair(2, majority_label(mean(ys.data(), k)), majority_label(mean(ys.data() + k, n - k)));
  out.set_scalar(3, r.threshold);
  out.set_scalar(4, r.threshold);

  uint8_t* left = out.logical(7, n);
  uint8_t* right = out.logical(8, n);
  threshold_sides(x, n, r.threshold, left, right);
  int32_t n_left = 0, n_right = 0;
  for (int32_t q = 0; q < n; ++q) {
    n_left += left[q];
    n_right += right[q];
  }
  double* y_left = out.column(5, n_left);
  double* y_right = out.column(6, n_right);
  for (int32_t q = 0, a = 0, b = 0; q < n; ++q) {
    if (left[q]) y_left[a++] = y[q];
    if (right[q]) y_right[b++] = y[q];
  }

  double* gcv = out.column(9, n);
  for (int32_t q = 0; q < n; ++q) gcv[ind[q]] = r.loss[q];

  double* gain_vec = out.column(10, static_cast<int32_t>(r.gain_vec.size()));
  if (!r.gain_vec.empty()) std::memcpy(gain_vec, r.gain_vec.data(), sizeof(double) * r.gain_vec.size());
  out.set_scalar(11, static_cast<double>(r.best_index));
  return path;
}

}  // namespace cont_class
}  // namespace splitmex
