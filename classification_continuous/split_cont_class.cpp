#include "classification_continuous/split_cont_class.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/cuts.hpp"
#include "common/entropy.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/labels.hpp"
#include "common/sort.hpp"
#include "common/threshold_outputs.hpp"

namespace splitmex {
namespace {

// ---------------------------------------------------------------------------
// The arithmetic of a candidate, shared by both forms.

// A share of exactly 0 or 1 is moved inside by 1e-10; any other value (NaN
// included) is kept.
inline double off_the_ends(double v) {
  return (v + static_cast<double>(v == 0.0) * 1e-10) - static_cast<double>(v == 1.0) * 1e-10;
}

inline double entropy_of_shares(double p, double q) { return (-p * log2_frexp(p)) - q * log2_frexp(q); }

// Entropy of a side whose share of label -1 among its nonzero labels is p.
inline double side_entropy(double p) {
  const double q = 1.0 - p;
  return entropy_of_shares(off_the_ends(p), off_the_ends(q));
}

// The parent's shares are not moved: a pure parent has 0 * log2(0), NaN.
inline double parent_entropy(double p_pos, double p_neg) { return entropy_of_shares(p_pos, p_neg); }

inline double size_weighted_gain(double ent, double n_l, double n_r, double ent_l, double ent_r) {
  return (ent - (n_l / (n_l + n_r)) * ent_l) - (n_r / (n_l + n_r)) * ent_r;
}

inline double penalised(double gain, bool unique_vals) {
  return gain - kEqualXPenalty * (1.0 - static_cast<double>(unique_vals));
}

// Parent shares over labels p[0..np): the sum of the positive labels and
// the magnitude of the sum of the negative ones, each over the sum of all
// magnitudes, every sum left to right.
double parent_entropy_of(const double* p, int32_t np) {
  double pos = 0.0, neg = 0.0, mag = 0.0;
  for (int32_t i = 0; i < np; ++i) {
    if (p[i] > 0.0) pos += p[i];
    if (p[i] < 0.0) neg += p[i];
    mag += std::fabs(p[i]);
  }
  return parent_entropy(pos / mag, std::fabs(neg) / mag);
}

struct Pick {
  int32_t k;     // cut: rows 1..k of the pass on the left
  double t;      // threshold
  double label_l, label_r;  // majority labels of the two sides of cut k
};

// ---------------------------------------------------------------------------
// Literal form of a pass over m sorted labels v and predictor values w: the
// label matrices are v_i * T_ki (left) and v_i * (1 - T_ki) (right) with T
// the 0/1 prefix matrix; a product with 0 is 0 unless the label is not
// finite, and then it is NaN and counts as nonzero.
Pick pass_literal(const double* v, const double* w, int32_t m, int32_t ml, const double* parent, int32_t np,
                  std::vector<double>& gains) {
  const int32_t count = m - 2 * ml + 1;
  const double ent = parent_entropy_of(parent, np);
  gains.resize(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) {
    const int32_t k = ml + j;
    int64_t neg_l = 0, nz_l = 0, neg_r = 0, nz_r = 0;
    double n_l = 0.0, n_r = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      const double t = i < k ? 1.0 : 0.0;
      const double el = v[i] * t;
      const double er = v[i] * (1.0 - t);
      neg_l += el == -1.0;
      nz_l += el != 0.0;
      n_l += static_cast<double>(el != 0.0) * std::fabs(el);
      neg_r += er == -1.0;
      nz_r += er != 0.0;
      n_r += static_cast<double>(er != 0.0) * std::fabs(er);
    }
    const double ent_l = side_entropy(static_cast<double>(neg_l) / static_cast<double>(nz_l));
    const double ent_r = side_entropy(static_cast<double>(neg_r) / static_cast<double>(nz_r));
    gains[static_cast<size_t>(j)] = penalised(size_weighted_gain(ent, n_l, n_r, ent_l, ent_r), w[k] != w[k - 1]);
  }
  const int32_t k = first_max(gains.data(), count).index + ml - 1;
  double sl = 0.0, sr = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    const double t = i < k ? 1.0 : 0.0;
    sl += t * v[i];
    sr += (1.0 - t) * v[i];
  }
  return {k, midpoint(w[k - 1], w[k]), majority_label(sl / static_cast<double>(k)),
          majority_label(sr / static_cast<double>(m - k))};
}

// ---------------------------------------------------------------------------
// Count form, for labels that are all -1 or +1: every entry of a label
// matrix on the other side of the cut is an exact zero, so a side's nonzero
// count and magnitude sum are its size, its -1 count a difference of prefix
// counts and its label sum a difference of exact integer prefix sums.

// A pass over m labels with prefix counts of -1 (neg[i]: among the first i)
// and prefix sums (sum[i]), both of m + 1 entries.
Pick pass_counts(const double* w, int32_t m, int32_t ml, const int32_t* neg, const double* sum, double ent) {
  const int32_t lo = ml, hi = m - ml;
  const double md = static_cast<double>(m);
  RunningMax best(lo);  // the first candidate when every gain is NaN
  for (int32_t k = lo; k <= hi; ++k) {
    const double n_l = static_cast<double>(k), n_r = static_cast<double>(m - k);
    const double ent_l = side_entropy(static_cast<double>(neg[k]) / n_l);
    const double ent_r = side_entropy(static_cast<double>(neg[m] - neg[k]) / n_r);
    best.offer(penalised(size_weighted_gain(ent, n_l, n_r, ent_l, ent_r), w[k] != w[k - 1]), k);
  }
  const int32_t k = best.index;
  const double sl = sum[k];
  return {k, midpoint(w[k - 1], w[k]), majority_label(sl / static_cast<double>(k)),
          majority_label((sum[m] - sl) / (md - static_cast<double>(k)))};
}

// The leave-one-out passes of the count form. The pass that holds out
// sorted row r sees, at cut k, either the first k rows unchanged on the left
// (k <= r) and the rows k.. without r on the right, or the rows ..k without
// r on the left and the rows after k + 1 unchanged on the right (k > r).
// Each weighted side entropy therefore takes one of a few values per cut,
// depending only on whether the held-out label is -1; they are tabled once.
class LooCounts {
public:
  LooCounts(const double* ys, const double* xs, int32_t n, int32_t ml) : ys_(ys), xs_(xs), n_(n), ml_(ml), m_(n - 1) {
    neg_.assign(static_cast<size_t>(n) + 1, 0);
    sum_.assign(static_cast<size_t>(n) + 1, 0.0);
    for (int32_t i = 0; i < n; ++i) {
      neg_[i + 1] = neg_[i] + (ys[i] == -1.0);
      sum_[i + 1] = sum_[i] + ys[i];
    }
    const int32_t lo = ml, hi = m_ - ml;
    const size_t len = static_cast<size_t>(n);
    left_kept_.assign(len, 0.0);
    right_kept_.assign(len, 0.0);
    for (int s = 0; s < 2; ++s) {
      left_held_[s].assign(len, 0.0);
      right_held_[s].assign(len, 0.0);
    }
    const double md = static_cast<double>(m_);
    const int32_t neg_all = neg_[n];
    for (int32_t k = lo; k <= hi; ++k) {
      const double n_l = static_cast<double>(k), n_r = static_cast<double>(m_ - k);
      const double w_l = n_l / (n_l + n_r), w_r = n_r / (n_l + n_r);
      left_kept_[k] = w_l * side_entropy(static_cast<double>(neg_[k]) / n_l);
      right_kept_[k] = w_r * side_entropy(static_cast<double>(neg_all - neg_[k + 1]) / n_r);
      for (int s = 0; s < 2; ++s) {
        left_held_[s][k] = w_l * side_entropy(static_cast<double>(neg_[k + 1] - s) / n_l);
        right_held_[s][k] = w_r * side_entropy(static_cast<double>((neg_all - neg_[k]) - s) / n_r);
      }
    }
    for (int s = 0; s < 2; ++s) {
      const double pos = static_cast<double>((n - neg_all) - (1 - s));
      const double negs = static_cast<double>(neg_all - s);
      ent_[s] = parent_entropy(pos / md, negs / md);
    }
  }

  // The pass without sorted row r (0-based).
  Pick pass(int32_t r) const {
    const int s = ys_[r] == -1.0;
    const double ent = ent_[s];
    const int32_t lo = ml_, hi = m_ - ml_;
    RunningMax best(lo);  // the first candidate when every gain is NaN
    for (int32_t k = lo; k <= hi; ++k) {
      const bool held_right = k <= r;
      const double lt = held_right ? left_kept_[k] : left_held_[s][k];
      const double rt = held_right ? right_held_[s][k] : right_kept_[k];
      const bool unique_vals = k < r ? xs_[k] != xs_[k - 1] : k == r ? xs_[k + 1] != xs_[k - 1] : xs_[k + 1] != xs_[k];
      best.offer(penalised((ent - lt) - rt, unique_vals), k);
    }
    const int32_t k = best.index;
    const double sl = k <= r ? sum_[k] : sum_[k + 1] - ys_[r];
    const double total = sum_[n_] - ys_[r];
    const double t = midpoint(removed_x(k - 1, r), removed_x(k, r));
    return {k, t, majority_label(sl / static_cast<double>(k)),
            majority_label((total - sl) / (static_cast<double>(m_) - static_cast<double>(k)))};
  }

private:
  double removed_x(int32_t i, int32_t r) const { return i < r ? xs_[i] : xs_[i + 1]; }

  const double* ys_;
  const double* xs_;
  int32_t n_, ml_, m_;
  std::vector<int32_t> neg_;
  std::vector<double> sum_;
  std::vector<double> left_kept_, right_kept_, left_held_[2], right_held_[2];
  double ent_[2] = {0.0, 0.0};
};

// ---------------------------------------------------------------------------

void run(const Call& c, Outputs& out, bool reference) {
  if (c.in1.n != c.in2.n) {
    raise(ids::dimension_mismatch, "split_cont_class: y has " + std::to_string(c.in1.n) + " elements and x has " +
                                       std::to_string(c.in2.n) + "; the columns [y x] cannot be joined");
  }
  const int32_t n = c.in1.n;
  const int32_t ml = c.scalar_i32;
  // Without two rows there is no leave-one-out pass with a cut at all.
  if (n < 2) raise_no_candidate();
  if (ml < 1) {
    raise(ids::index_out_of_range, "split_cont_class: index " + std::to_string(ml) +
                                       " is out of range for the rows of y_left_mat (1.." + std::to_string(n - 2) +
                                       ")");
  }
  if (static_cast<int64_t>(n) - 2 * static_cast<int64_t>(ml) < 1) raise_no_candidate();

  const double* y = c.in1.data;
  const double* x = c.in2.data;
  const std::vector<int32_t> ind = sort_perm(x, n);
  std::vector<double> ys(static_cast<size_t>(n)), xs(static_cast<size_t>(n));
  bool counts = !reference;
  for (int32_t r = 0; r < n; ++r) {
    ys[r] = y[ind[r]];
    xs[r] = x[ind[r]];
    counts = counts && (ys[r] == -1.0 || ys[r] == 1.0);
  }

  std::vector<double> loss(static_cast<size_t>(n));
  double total = 0.0;
  Pick full;
  if (counts) {
    const LooCounts loo(ys.data(), xs.data(), n, ml);
    for (int32_t r = 0; r < n; ++r) {
      const Pick p = loo.pass(r);
      const double v = xs[r] <= p.t ? p.label_l : p.label_r;
      loss[r] = misclass_loss(ys[r], majority_label(v));
      total = total + loss[r];
      if (c.poll_interrupt) c.poll_interrupt();
    }
    std::vector<int32_t> neg(static_cast<size_t>(n) + 1, 0);
    std::vector<double> sum(static_cast<size_t>(n) + 1, 0.0);
    for (int32_t i = 0; i < n; ++i) {
      neg[i + 1] = neg[i] + (ys[i] == -1.0);
      sum[i + 1] = sum[i] + ys[i];
    }
    full = pass_counts(xs.data(), n, ml, neg.data(), sum.data(), parent_entropy_of(y, n));
  } else {
    std::vector<double> u(static_cast<size_t>(n - 1)), ux(static_cast<size_t>(n - 1)), gains;
    for (int32_t r = 0; r + 1 < n; ++r) {
      u[r] = ys[r + 1];
      ux[r] = xs[r + 1];
    }
    for (int32_t r = 0; r < n; ++r) {
      if (r > 0) {
        u[r - 1] = ys[r - 1];
        ux[r - 1] = xs[r - 1];
      }
      const Pick p = pass_literal(u.data(), ux.data(), n - 1, ml, u.data(), n - 1, gains);
      const double v = xs[r] <= p.t ? p.label_l : p.label_r;
      loss[r] = misclass_loss(ys[r], majority_label(v));
      total = total + loss[r];
      if (c.poll_interrupt) c.poll_interrupt();
    }
    // The parent shares of the full-sample pass are summed over y in input
    // order.
    full = pass_literal(ys.data(), xs.data(), n, ml, y, n, gains);
  }

  out.set_scalar(1, total / static_cast<double>(n));
  if (out.wants(2)) out.set_pair(2, full.label_l, full.label_r);
  threshold_outputs(out, y, x, n, full.t, loss.data(), ind.data());
}

}  // namespace

void split_cont_class(const Call& c, Outputs& out) { run(c, out, false); }

void split_cont_class_reference(const Call& c, Outputs& out) { run(c, out, true); }

}  // namespace splitmex
