// The ordered-category classification search with a leave-one-out score,
// written once. Categories of x are ordered by their mean label; the K - 1
// prefix cuts of that order are the candidates, chosen by entropy gain. The
// leave-one-out pass holds out each observation, re-orders the categories by
// their means without it and predicts it from the best cut so found.
//
// Variation points (template parameters):
//   MinLength - class of the third input: the entry guard and the bound of
//               each side in the admissibility test.
//   Loss      - what a held-out observation is predicted by (a label or a
//               class share) and how it is scored.
// and one internal choice, the evaluator of a leave-one-out computation and
// of the full-sample pass:
//   counts       - for labels that are all -1/+1: every count and label sum
//                  is an exact integer, so per-category counts and moving
//                  the one changed category in the order give the very same
//                  bits as the step-by-step form, in O(K) per computation;
//   step_by_step - the literal form (copy the order, re-sort it, rebuild the
//                  side vectors of every cut from whole categories); used for
//                  any other labels, and the reference the counts evaluator
//                  is tested against.
// Neither evaluator materialises the n x K per-category label table: a
// category's column is the run of its rows in the (x, y)-sorted order.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/entry.hpp"
#include "common/labels.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"

namespace splitmex {
namespace quick_enhanced {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
// Sentinel of the one-entry cache: no loss of these searches takes it for
// -1/+1 labels.
inline constexpr double kCacheEmpty = 999.0;

enum class Evaluation { automatic, counts, step_by_step };

// ---- min_length policies -------------------------------------------------

// int32 min_length: n > min_length + 1 with the sum saturating at the top.
struct Int32MinLength {
  static bool guard(int32_t n, const Call& c) { return n > int32_saturating_add(c.scalar_i32, 1); }
  static double bound(const Call& c) { return static_cast<double>(c.scalar_i32); }
};

// double min_length: the sum and the comparison in double, so NaN and +Inf
// fail the guard, -Inf passes it, and a fractional value is not rounded.
struct DoubleMinLength {
  static bool guard(int32_t n, const Call& c) { return static_cast<double>(n) > c.scalar + 1.0; }
  static double bound(const Call& c) { return c.scalar; }
};

// ---- loss policies -------------------------------------------------------
// side(v, len):         what a leave-one-out cut keeps for one side vector;
// side_counts(pos, len): the same from the side's count of +1 labels and its
//                        length, valid when every label is -1/+1;
// fallback(S, nm1):     the prediction when no cut is admissible;
// one_row(mean_y, n, y1): the prediction of a category's only row;
// loss(y, p):           the per-observation loss.

// Misclassification: the held-out observation takes the majority label of
// its side.
struct MisclassLoss {
  static double side(const double* v, int32_t len) { return majority_label(mean(v, len)); }
  static double side_counts(double pos, double len) { return majority_label((pos - (len - pos)) / len); }
  static double fallback(double s, double nm1) { return majority_label(s / nm1); }
  static double one_row(double mean_y, double n, double y1) { return majority_label((mean_y * n - y1) / (n - 1.0)); }
  static double loss(double y, double p) { return misclass_loss(y, p); }
};

// Squared error of the predicted share of class +1.
struct ShareLoss {
  static double side(const double* v, int32_t len) {
    double s = 0.0;
    for (int32_t k = 0; k < len; ++k) s += (v[k] + 1.0) / 2.0;
    if (len == 0) return std::numeric_limits<double>::quiet_NaN();
    return s / static_cast<double>(len);
  }
  static double side_counts(double pos, double len) { return pos / len; }
  static double fallback(double s, double nm1) { return (s / nm1 + 1.0) / 2.0; }
  static double one_row(double mean_y, double n, double y1) { return ((mean_y * n - y1) / (n - 1.0) + 1.0) / 2.0; }
  static double loss(double y, double p) { return brier_loss(y, p); }
};

// ---- shared arithmetic ---------------------------------------------------

// Entropy gain of a cut over m rows, nl on the left with sl labels +1, nr on
// the right with sr: the parent's entropy of its share p0 of class +1, each
// side's of its share of class -1, weights formed before they multiply,
// subtractions left to right.
inline double side_entropy(double s, double n) { return bin_ent(1.0 - s / n); }
inline double gain_of(double parent_entropy, double nl, double hl, double nr, double hr, double m) {
  return (parent_entropy - (nl / m) * hl) - (nr / m) * hr;
}
inline double cut_gain(double p0, double nl, double sl, double nr, double sr, double m) {
  return gain_of(bin_ent(p0), nl, side_entropy(sl, nl), nr, side_entropy(sr, nr), m);
}

// Order of two categories by (mean, value), each ascending with NaN last.
inline bool mean_value_less(double ma, double va, double mb, double vb) {
  if (less_nan_last(ma, mb)) return true;
  if (less_nan_last(mb, ma)) return false;
  return less_nan_last(va, vb);
}

inline bool all_plus_minus_one(const std::vector<double>& y) {
  for (double v : y)
    if (v != 1.0 && v != -1.0) return false;
  return true;
}

// ---- the node: sorted rows and the category table in category order ------

struct Node {
  int32_t n = 0;
  std::vector<double> y, x;  // rows sorted by x ascending (NaN last), then y
  int32_t k = 0;             // number of categories
  // By position in the category order (block mean ascending, NaN last, ties
  // by smaller value):
  std::vector<double> cat;    // category value
  std::vector<double> avg;    // mean label of its rows (NaN without rows)
  std::vector<double> cnt;    // number of its rows, as a double
  std::vector<int32_t> start; // first of its rows in the sorted rows
  std::vector<double> pos;    // number of its rows labelled +1
  double total_cnt = 0, total_pos = 0;
};

// Rows sorted by (x, y) into our own copies; the caller's arrays are only read.
inline void sort_rows(const Call& c, Node& d) {
  d.n = c.in1.n;
  const std::vector<int32_t> perm = sortrows_perm(d.n, {{c.in2.data}, {c.in1.data}});
  d.y = gather(c.in1.data, perm);
  d.x = gather(c.in2.data, perm);
}

// Categories are the distinct values of x (every NaN one of its own, with no
// row: NaN equals nothing). With x sorted, the rows of a category are one run.
inline void build_categories(Node& d) {
  const std::vector<double> vals = unique_sorted(d.x.data(), d.n);
  d.k = static_cast<int32_t>(vals.size());
  std::vector<double> avg(vals.size()), cnt(vals.size());
  std::vector<int32_t> start(vals.size(), 0);
  int32_t r = 0;
  for (size_t c = 0; c < vals.size(); ++c) {
    while (r < d.n && d.x[r] < vals[c]) ++r;  // never passes a row of vals[c]
    start[c] = r;
    int32_t m = 0;
    while (r < d.n && d.x[r] == vals[c]) ++r, ++m;
    cnt[c] = static_cast<double>(m);
    avg[c] = mean(d.y.data() + start[c], m);
  }
  const std::vector<int32_t> order = sortrows_perm(d.k, {{avg.data()}, {vals.data()}});
  d.cat = gather(vals.data(), order);
  d.avg = gather(avg.data(), order);
  d.cnt = gather(cnt.data(), order);
  d.start = gather(start.data(), order);
  d.pos.assign(vals.size(), 0.0);
  for (int32_t i = 0; i < d.k; ++i) {
    const int32_t m = static_cast<int32_t>(d.cnt[i]);
    for (int32_t j = 0; j < m; ++j) d.pos[i] += (d.y[d.start[i] + j] == 1.0);
    d.total_cnt += d.cnt[i];
    d.total_pos += d.pos[i];
  }
}

// The full-sample cut: its prefix length e (0 when no cut is taken) and
// side labels.
struct FullCut {
  int32_t e = 0;
  double left_label = kInf, right_label = kInf;
};

// ---- step-by-step evaluator ---------------------------------------------

class StepByStep {
public:
  StepByStep(const Node& d, double bound) : d_(d), bound_(bound) {}

  // Full-sample pass over the category order; best gain starts at 0.
  FullCut full_pass() const {
    const int32_t K = d_.k;
    const double m = static_cast<double>(d_.n);
    double s = 0.0;
    for (int32_t k = 0; k < K; ++k) s += d_.cnt[k] * d_.avg[k];
    FullCut best;
    double best_gain = 0.0;
    std::vector<double> left, right;
    for (int32_t e = 1; e < K; ++e) {
      const double nl = sum(d_.cnt.data(), e);
      const double nr = sum(d_.cnt.data() + e, K - e);
      if (!(bound_ <= nl && bound_ <= nr)) continue;
      left.clear();
      right.clear();
      for (int32_t k = 0; k < K; ++k) append_column(k, -1, k < e ? left : right);
      const double sl = share_sum(left), sr = share_sum(right);
      const double gain = cut_gain(s / (m * 2.0) + 0.5, nl, sl, nr, sr, m);
      if (gain > best_gain) {
        best_gain = gain;
        best.e = e;
        best.left_label = majority_label(mean(left.data(), static_cast<int32_t>(left.size())));
        best.right_label = majority_label(mean(right.data(), static_cast<int32_t>(right.size())));
      }
    }
    return best;
  }

  // Leave-one-out prediction of row j (0-based, label h) of the category at
  // position i, with the category's mean and count changed, the categories
  // re-sorted, and best gain starting at -Inf.
  template <class Loss>
  double predict(int32_t i, int32_t j, double h) const {
    const int32_t K = d_.k;
    const double m1 = static_cast<double>(d_.n) - 1.0;
    const double m = d_.cnt[i];
    std::vector<double> cnt_loo = d_.cnt;
    cnt_loo[i] = m - 1.0;
    std::vector<double> avg_loo = d_.avg;
    avg_loo[i] = (m * d_.avg[i] - h) / cnt_loo[i];
    const std::vector<int32_t> q = sortrows_perm(K, {{avg_loo.data()}, {d_.cat.data()}});
    const std::vector<double> cnt_sorted = gather(cnt_loo.data(), q);
    const std::vector<double> avg_sorted = gather(avg_loo.data(), q);
    const std::vector<double> cat_sorted = gather(d_.cat.data(), q);

    double s = 0.0;
    for (int32_t k = 0; k < K; ++k) s += cnt_sorted[k] * avg_sorted[k];
    double best_gain = -kInf;
    double left_value = kInf, right_value = kInf;
    int32_t left_count = 0;  // the left list is cat_sorted[0..left_count)
    bool admissible = false;
    std::vector<double> left, right;
    for (int32_t e = 1; e < K; ++e) {
      const double nl = sum(cnt_sorted.data(), e);
      const double nr = sum(cnt_sorted.data() + e, K - e);
      if (!(bound_ <= nl && bound_ <= nr)) continue;
      admissible = true;
      left.clear();
      right.clear();
      // Whole columns at their full counts; the held-out entry is +Inf and
      // falls out with the padding.
      for (int32_t k = 0; k < K; ++k) append_column(q[k], q[k] == i ? j : -1, k < e ? left : right);
      const double sl = share_sum(left), sr = share_sum(right);
      const double gain = cut_gain(s / (m1 * 2.0) + 0.5, nl, sl, nr, sr, m1);
      if (gain > best_gain) {
        best_gain = gain;
        left_value = Loss::side(left.data(), static_cast<int32_t>(left.size()));
        right_value = Loss::side(right.data(), static_cast<int32_t>(right.size()));
        left_count = e;
      }
    }
    if (!admissible) return Loss::fallback(s, m1);
    return is_member(d_.cat[i], cat_sorted.data(), left_count) ? left_value : right_value;
  }

private:
  // Append the entries below +Inf of the category at position p, with its
  // row `removed` (or none when -1) set to +Inf.
  void append_column(int32_t p, int32_t removed, std::vector<double>& to) const {
    const int32_t m = static_cast<int32_t>(d_.cnt[p]);
    const double* col = d_.y.data() + d_.start[p];
    for (int32_t r = 0; r < m; ++r) {
      const double v = r == removed ? kInf : col[r];
      if (v < kInf) to.push_back(v);
    }
  }
  static double share_sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double y : v) s += (y + 1.0) / 2.0;
    return s;
  }

  const Node& d_;
  double bound_;
};

// ---- counts evaluator (every label -1/+1) -------------------------------

class Counts {
public:
  // Every count and number of +1 labels below is a whole number, so any way
  // of forming it gives the same double. A leave-one-out cut whose left (or
  // right) side holds the same categories as the full-sample cut at the same
  // e has that side's count and +1 labels, hence its entropy and weighted
  // term, bit for bit; those terms are tabled once per node, for either
  // held-out label.
  Counts(const Node& d, double bound) : d_(d), bound_(bound) {
    const int32_t K = d_.k;
    const size_t k1 = static_cast<size_t>(K) + 1;
    const double T = d_.total_cnt, P = d_.total_pos;
    const double m = static_cast<double>(d_.n), m1 = m - 1.0;
    pre_cnt_.assign(k1, 0.0);
    pre_pos_.assign(k1, 0.0);
    for (int32_t e = 1; e <= K; ++e) {
      pre_cnt_[e] = pre_cnt_[e - 1] + d_.cnt[e - 1];
      pre_pos_[e] = pre_pos_[e - 1] + d_.pos[e - 1];
    }
    h_left_.assign(k1, 0.0);
    h_right_.assign(k1, 0.0);
    adm_a_.assign(k1, 0);
    adm_c_.assign(k1, 0);
    term_a_left_.assign(k1, 0.0);
    term_c_right_.assign(k1, 0.0);
    for (int hp = 0; hp < 2; ++hp) {
      term_a_right_[hp].assign(k1, 0.0);
      term_c_left_[hp].assign(k1, 0.0);
    }
    for (int32_t e = 1; e < K; ++e) {
      h_left_[e] = side_entropy(pre_pos_[e], pre_cnt_[e]);
      h_right_[e] = side_entropy(P - pre_pos_[e], T - pre_cnt_[e]);
      // Held-out row on the right of the full-sample left side.
      const double nla = pre_cnt_[e], nra = (T - 1.0) - nla;
      adm_a_[e] = bound_ <= nla && bound_ <= nra;
      term_a_left_[e] = (nla / m1) * h_left_[e];
      // Held-out row on the left of the full-sample right side.
      const double nlc = pre_cnt_[e] - 1.0, nrc = T - pre_cnt_[e];
      adm_c_[e] = bound_ <= nlc && bound_ <= nrc;
      term_c_right_[e] = (nrc / m1) * h_right_[e];
      for (int hp = 0; hp < 2; ++hp) {
        term_a_right_[hp][e] = (nra / m1) * side_entropy((P - hp) - pre_pos_[e], nra);
        term_c_left_[hp][e] = (nlc / m1) * side_entropy(pre_pos_[e] - hp, nlc);
      }
    }
  }

  FullCut full_pass() const {
    const int32_t K = d_.k;
    const double m = static_cast<double>(d_.n);
    double s = 0.0;
    for (int32_t k = 0; k < K; ++k) s += d_.cnt[k] * d_.avg[k];
    const double h0 = bin_ent(s / (m * 2.0) + 0.5);
    FullCut best;
    double best_gain = 0.0;
    for (int32_t e = 1; e < K; ++e) {
      const double nl = pre_cnt_[e], sl = pre_pos_[e];
      const double nr = d_.total_cnt - nl, sr = d_.total_pos - sl;
      if (!(bound_ <= nl && bound_ <= nr)) continue;
      const double gain = gain_of(h0, nl, h_left_[e], nr, h_right_[e], m);
      if (gain > best_gain) {
        best_gain = gain;
        best.e = e;
        best.left_label = MisclassLoss::side_counts(sl, nl);
        best.right_label = MisclassLoss::side_counts(sr, nr);
      }
    }
    return best;
  }

  // Only the held-out category moves in the order: the others keep theirs
  // (they were sorted by the same keys and none of them changes), and it goes
  // in at rank r among them. Cuts e <= lo = min(i, r) keep the full-sample
  // left side, cuts e > hi = max(i, r) its right side.
  template <class Loss>
  double predict(int32_t i, int32_t /*j*/, double h) const {
    const int32_t K = d_.k;
    const double m1 = static_cast<double>(d_.n) - 1.0;
    const double m = d_.cnt[i];
    const double cnt_i = m - 1.0;
    const double avg_i = (m * d_.avg[i] - h) / cnt_i;
    const int hp = h == 1.0 ? 1 : 0;
    const double pos_i = d_.pos[i] - hp;
    const double cat_i = d_.cat[i];

    int32_t r = 0;
    for (int32_t u = 0; u < K - 1; ++u) {
      const int32_t p = u < i ? u : u + 1;
      if (!mean_value_less(d_.avg[p], d_.cat[p], avg_i, cat_i)) break;
      ++r;
    }
    const int32_t lo = i < r ? i : r, hi = i < r ? r : i;

    // S over the new order, left to right.
    double s = 0.0;
    for (int32_t t = 0; t < lo; ++t) s += d_.cnt[t] * d_.avg[t];
    if (r < i) {
      s += cnt_i * avg_i;
      for (int32_t t = r; t < i; ++t) s += d_.cnt[t] * d_.avg[t];
    } else {
      for (int32_t t = i + 1; t <= r; ++t) s += d_.cnt[t] * d_.avg[t];
      s += cnt_i * avg_i;
    }
    for (int32_t t = hi + 1; t < K; ++t) s += d_.cnt[t] * d_.avg[t];
    const double h0 = bin_ent(s / (m1 * 2.0) + 0.5);

    const double total_cnt = d_.total_cnt - 1.0;
    const double total_pos = d_.total_pos - hp;
    double best_gain = -kInf;
    int32_t best_e = 0;
    bool admissible = false;
    const double* a_right = term_a_right_[hp].data();
    for (int32_t e = 1; e <= lo && e < K; ++e) {
      if (!adm_a_[e]) continue;
      admissible = true;
      const double gain = (h0 - term_a_left_[e]) - a_right[e];
      if (gain > best_gain) best_gain = gain, best_e = e;
    }
    for (int32_t e = lo + 1; e <= hi && e < K; ++e) {
      // The first e positions of the new order, as counts.
      const double nl = r < i ? pre_cnt_[e - 1] + cnt_i : pre_cnt_[e + 1] - m;
      const double sl = r < i ? pre_pos_[e - 1] + pos_i : pre_pos_[e + 1] - d_.pos[i];
      const double nr = total_cnt - nl, sr = total_pos - sl;
      if (!(bound_ <= nl && bound_ <= nr)) continue;
      admissible = true;
      const double gain = gain_of(h0, nl, side_entropy(sl, nl), nr, side_entropy(sr, nr), m1);
      if (gain > best_gain) best_gain = gain, best_e = e;
    }
    const double* c_left = term_c_left_[hp].data();
    for (int32_t e = hi + 1; e < K; ++e) {
      if (!adm_c_[e]) continue;
      admissible = true;
      const double gain = (h0 - c_left[e]) - term_c_right_[e];
      if (gain > best_gain) best_gain = gain, best_e = e;
    }
    if (!admissible) return Loss::fallback(s, m1);
    if (best_e == 0) return kInf;  // no gain beat -Inf
    const bool left = r < best_e;
    // The held-out row's side, as counts.
    double nl, sl;
    if (best_e <= lo) {
      nl = pre_cnt_[best_e], sl = pre_pos_[best_e];
    } else if (best_e > hi) {
      nl = pre_cnt_[best_e] - 1.0, sl = pre_pos_[best_e] - hp;
    } else {
      nl = r < i ? pre_cnt_[best_e - 1] + cnt_i : pre_cnt_[best_e + 1] - m;
      sl = r < i ? pre_pos_[best_e - 1] + pos_i : pre_pos_[best_e + 1] - d_.pos[i];
    }
    return left ? Loss::side_counts(sl, nl) : Loss::side_counts(total_pos - sl, total_cnt - nl);
  }

private:
  const Node& d_;
  double bound_;
  std::vector<double> pre_cnt_, pre_pos_;  // over positions 1..e of the full order
  std::vector<double> h_left_, h_right_;   // side entropies of the full-sample cut e
  // Leave-one-out cuts that keep a full-sample side, by e (and by held-out
  // label hp: 0 for -1, 1 for +1): a, the held-out row is on the right;
  // c, on the left. Admissibility and the weighted entropy terms.
  std::vector<uint8_t> adm_a_, adm_c_;
  std::vector<double> term_a_left_, term_c_right_;
  std::vector<double> term_a_right_[2], term_c_left_[2];
};

// ---- the search ----------------------------------------------------------

// Leave-one-out pass: every category in order, its rows by ascending label;
// a one-entry cache (loss, category value, label) spares the computation of
// a row whose category and label equal the previous visit's.
template <class Loss, class Eval>
double loo_pass(const Node& d, const Eval& ev, double* gcv) {
  const double n = static_cast<double>(d.n);
  const double mean_y = mean(d.y.data(), d.n);
  double total = 0.0;
  double cache_loss = kCacheEmpty, cache_cat = kCacheEmpty, cache_label = kCacheEmpty;
  int32_t v = 0;
  for (int32_t i = 0; i < d.k; ++i) {
    const double m = d.cnt[i];
    if (m - 1.0 > 0.0) {
      const int32_t rows = static_cast<int32_t>(m);
      for (int32_t j = 0; j < rows; ++j) {
        const double h = d.y[d.start[i] + j];
        double loss;
        if (cache_loss != kCacheEmpty && cache_cat == d.cat[i] && cache_label == h) {
          loss = cache_loss;
        } else {
          loss = Loss::loss(h, ev.template predict<Loss>(i, j, h));
        }
        gcv[v] = loss;
        total = loss + total;
        ++v;
        cache_loss = gcv[v - 1];
        cache_cat = d.cat[i];
        cache_label = h;
      }
    } else {
      // A category's only row (or a NaN category, with none) is predicted
      // from all the other rows.
      const double y1 = m >= 1.0 ? d.y[d.start[i]] : kInf;
      const double loss = Loss::loss(y1, Loss::one_row(mean_y, n, y1));
      gcv[v] = loss;
      total = loss + total;
      ++v;
      cache_loss = loss;
      cache_cat = d.cat[i];
      cache_label = y1;
    }
  }
  double finite = 0.0;
  for (int32_t r = 0; r < d.n; ++r) finite += (gcv[r] < kInf);
  return total / finite;
}

template <class Loss, class MinLength>
Evaluation run(const Call& c, Outputs& out, Evaluation how = Evaluation::automatic) {
  require_same_length(c);
  Node d;
  sort_rows(c, d);
  build_categories(d);
  if (how == Evaluation::automatic) how = all_plus_minus_one(d.y) ? Evaluation::counts : Evaluation::step_by_step;
  if (!(d.k > 1 && MinLength::guard(d.n, c))) {
    no_split_result(out);
    return how;
  }
  const double bound = MinLength::bound(c);

  auto search = [&](const auto& ev) {
    const FullCut cut = ev.full_pass();
    // Without a full-sample cut the leave-one-out figures are discarded,
    // so they are not computed.
    if (cut.e == 0) {
      no_split_result(out);
      return;
    }
    double* gcv = out.column(9, d.n);
    for (int32_t r = 0; r < d.n; ++r) gcv[r] = kInf;
    out.set_scalar(1, loo_pass<Loss>(d, ev, gcv));
    out.set_pair(2, cut.left_label, cut.right_label);
    double* lcat = out.column(3, cut.e);
    for (int32_t k = 0; k < cut.e; ++k) lcat[k] = d.cat[k];
    double* rcat = out.column(4, d.k - cut.e);
    for (int32_t k = cut.e; k < d.k; ++k) rcat[k - cut.e] = d.cat[k];
    double* left = out.column(7, d.n);
    double* right = out.column(8, d.n);
    membership_walk<double>(d.x.data(), d.n, lcat, cut.e, left, right);
    int32_t nl = 0;
    for (int32_t r = 0; r < d.n; ++r) nl += left[r] != 0.0;
    double* yl = out.matrix(5, nl, 1);
    double* yr = out.column(6, d.n - nl);
    for (int32_t r = 0, a = 0, b = 0; r < d.n; ++r) {
      if (left[r] != 0.0) yl[a++] = d.y[r];
      if (right[r] != 0.0) yr[b++] = d.y[r];
    }
  };
  if (how == Evaluation::counts)
    search(Counts(d, bound));
  else
    search(StepByStep(d, bound));
  return how;
}

}  // namespace quick_enhanced
}  // namespace splitmex
