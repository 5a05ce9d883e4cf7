#include "regression/split_cont.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "common/cut_kernels.hpp"
#include "common/cuts.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/interval_pruning.hpp"
#include "common/stable_sort_into.hpp"
#include "common/threshold_outputs.hpp"

namespace splitmex {
namespace {

// A response of at most this magnitude keeps every product with a 0 of the
// prefix matrix an exact zero and every sum and square of a pass finite, so
// the zero terms of the products can be skipped without changing a bit.
constexpr double kTameMagnitude = 1e100;

inline bool tame(double v) { return std::fabs(v) <= kTameMagnitude; }

// ---------------------------------------------------------------------------
// Per-cut side statistics of a pass over m sorted responses v[0..m). Cut k
// (1 <= k <= m-1) puts rows 0..k-1 on the left. Every array is indexed by k.

// Literal form: row k of the prefix matrix T holds 1.0 in columns 1..k and
// 0.0 after; every term of every product and every squared difference is
// formed, in column order, for all cuts 1..m-1.
//   avg_l(k) = (T v)(k) / k,   avg_r(k) = ((1 - T) v)(k) / (m - k)
//   SSE_l(k) = sum_i (T_ki v_i - T_ki avg_l(k))^2, SSE_r likewise with 1 - T
void pass_literal(const double* v, int32_t m, double* avg_l, double* avg_r, double* epe) {
  for (int32_t k = 1; k < m; ++k) {
    double sl = 0.0, sr = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      const double t = i < k ? 1.0 : 0.0;
      sl += t * v[i];
      sr += (1.0 - t) * v[i];
    }
    const double al = sl / static_cast<double>(k);
    const double ar = sr / static_cast<double>(m - k);
    double ql = 0.0, qr = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      const double t = i < k ? 1.0 : 0.0;
      const double dl = t * v[i] - t * al;
      ql += dl * dl;
      const double dr = (1.0 - t) * v[i] - (1.0 - t) * ar;
      qr += dr * dr;
    }
    avg_l[k] = al;
    avg_r[k] = ar;
    epe[k] = ql + qr;
  }
}

// Fast form, for a pass whose responses are all tame: a term with a 0 of T
// is an exact zero added to a non-negative running sum (or to the leading
// +0 of a right-side sum), so each sum is that of the side's own rows, in
// row order, from a +0 start. The left sums share their prefix; the squared
// deviations and the right sums are formed per cut, eight cuts at a time in
// independent lanes (each lane sees exactly its scalar sequence of
// operations). Only the cuts lo..hi are formed; q is scratch of the same
// extent as epe.
void pass_fast(const double* v, int32_t m, int32_t lo, int32_t hi, double* avg_l, double* avg_r, double* epe,
               double* q) {
  using V = cut_kernels::v2d;
  cut_kernels::left_means(v, lo, hi, avg_l);
  cut_kernels::left_squares<V>(v, lo, hi, avg_l, epe);
  cut_kernels::right_means<V>(v, m, lo, hi, avg_r);
  cut_kernels::right_squares<V>(v, m, lo, hi, avg_r, q);
  for (int32_t k = lo; k <= hi; ++k) epe[k] = epe[k] + q[k];
}

// ---------------------------------------------------------------------------
// The search.

// Scratch of one call, carved from one block: the work_area in the bounded
// build, a heap block otherwise. Each array is taken in order, so a small
// call touches only the front of the block.
struct Scratch {
  double* ys;     // sorted y
  double* xs;     // sorted x
  double* gcv;    // squared errors at sorted positions
  double* u;      // y_removed of the current pass
  double* ux;     // x_removed of the current pass
  double* avg_l;  // per cut
  double* avg_r;
  double* epe;
  double* q;
  double* cand;   // candidate values
  // Prefix (first i rows) and suffix (rows i..) sums of a pass for the
  // candidate bounds: exact running sum, shifted values, their squares,
  // magnitudes.
  double* pre_sum;
  double* pre_w;
  double* pre_ww;
  double* pre_abs;
  double* suf_w;
  double* suf_ww;
  double* suf_abs;
  int32_t* ind;  // sorted row r is input row ind[r]
  int32_t* perm_scratch;
};

constexpr int kDoubleArrays = 17;
constexpr int kIntArrays = 2;

// Every array has n + 1 entries.
size_t block_bytes(int32_t n) {
  const size_t len = static_cast<size_t>(n < 0 ? 0 : n) + 1;
  return len * (kDoubleArrays * sizeof(double) + kIntArrays * sizeof(int32_t));
}

Scratch carve(void* block, int32_t n) {
  const size_t len = static_cast<size_t>(n < 0 ? 0 : n) + 1;
  double* d = static_cast<double*>(block);
  Scratch s;
  double** doubles[kDoubleArrays] = {&s.ys,      &s.xs,    &s.gcv,    &s.u,       &s.ux,    &s.avg_l,
                                     &s.avg_r,   &s.epe,   &s.q,      &s.cand,    &s.pre_sum, &s.pre_w,
                                     &s.pre_ww,  &s.pre_abs, &s.suf_w, &s.suf_ww, &s.suf_abs};
  for (int a = 0; a < kDoubleArrays; ++a) *doubles[a] = d + static_cast<size_t>(a) * len;
  int32_t* i = reinterpret_cast<int32_t*>(d + kDoubleArrays * len);
  s.ind = i;
  s.perm_scratch = i + len;
  return s;
}

struct Choice {
  int32_t k;  // cut: rows 1..k of the pass on the left
  double t;   // threshold
};

// One pass over m sorted rows (responses v, predictor w): side statistics
// of the cuts, the penalised candidates k = ml..m-ml, the first minimum.
// The caller guarantees at least one candidate.
Choice search_pass(const double* v, const double* w, int32_t m, int32_t ml, bool literal, Scratch& s) {
  const int32_t lo = ml;
  const int32_t hi = m - ml;
  if (literal) {
    pass_literal(v, m, s.avg_l, s.avg_r, s.epe);
  } else {
    pass_fast(v, m, lo, hi, s.avg_l, s.avg_r, s.epe, s.q);
  }
  const int32_t count = hi - lo + 1;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t k = lo + j;
    const bool unique_vals = w[k] != w[k - 1];
    s.cand[j] = kEqualXPenalty * static_cast<double>(!unique_vals) + s.epe[k];
  }
  const Extreme best = first_min(s.cand, count);
  const int32_t k = best.index + ml - 1;
  return {k, midpoint(w[k - 1], w[k])};
}

// The candidate values of one cut, exactly as the fast form forms them:
// left mean from the running prefix sum, then the two sums of squares.
inline double exact_cut(const double* v, int32_t m, int32_t k, double prefix, double& al, double& ar) {
  al = prefix / static_cast<double>(k);
  double ql = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    const double d = v[i] - al;
    ql += d * d;
  }
  double r = 0.0;
  for (int32_t i = k; i < m; ++i) r += v[i];
  ar = r / static_cast<double>(m - k);
  double qr = 0.0;
  for (int32_t i = k; i < m; ++i) {
    const double d = v[i] - ar;
    qr += d * d;
  }
  return ql + qr;
}

// A leave-one-out pass over tame responses, same choice as search_pass
// with fewer exact candidates (common/interval_pruning.hpp). The side sums
// of squared deviations are enclosed from prefix sums of the responses
// shifted by c (their real value differs from that of the prefix formula by
// at most 8 G Q, Q the side's shifted sum of squares, G a bound on the
// relative rounding of a sum of m terms), and the exact form's own rounding
// (its mean, each square, each sum: relative at most G, plus the term of the
// mean's error, at most G^2 (sum |v|)^2 / size) widens the interval.
// Rounding of 1e10 + value is monotone, so the penalised bounds hold too.
Choice search_pass_pruned(const double* v, const double* w, int32_t m, int32_t ml, double c, Scratch& s) {
  const double G = pruning::sum_rounding(static_cast<double>(m));
  s.pre_sum[0] = s.pre_w[0] = s.pre_ww[0] = s.pre_abs[0] = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    const double wi = v[i] - c;
    s.pre_sum[i + 1] = s.pre_sum[i] + v[i];
    s.pre_w[i + 1] = s.pre_w[i] + wi;
    s.pre_ww[i + 1] = s.pre_ww[i] + wi * wi;
    s.pre_abs[i + 1] = s.pre_abs[i] + std::fabs(v[i]);
  }
  s.suf_w[m] = s.suf_ww[m] = s.suf_abs[m] = 0.0;
  for (int32_t i = m - 1; i >= 0; --i) {
    const double wi = v[i] - c;
    s.suf_w[i] = s.suf_w[i + 1] + wi;
    s.suf_ww[i] = s.suf_ww[i + 1] + wi * wi;
    s.suf_abs[i] = s.suf_abs[i + 1] + std::fabs(v[i]);
  }
  // [lo, hi] of a side's exactly formed sum of squares, before the factor
  // of the final rounding.
  auto side = [G](double size, double sw, double sww, double sabs, double& lo, double& hi) {
    const double e = 8.0 * G * sww + pruning::kTiny;
    pruning::side_interval(size, sw, sww, e, (G * G * sabs) * (sabs / size), lo, hi);
  };
  const int32_t lo_k = ml, hi_k = m - ml;
  double* lo = s.epe;
  pruning::FirstMinByIntervals pick;
  for (int32_t k = lo_k; k <= hi_k; ++k) {
    double ll, lh, rl, rh;
    side(static_cast<double>(k), s.pre_w[k], s.pre_ww[k], s.pre_abs[k], ll, lh);
    side(static_cast<double>(m - k), s.suf_w[k], s.suf_ww[k], s.suf_abs[k], rl, rh);
    double a = pruning::candidate_lower(ll + rl, G);
    double b = pruning::candidate_upper(lh + rh, G);
    if (!(w[k] != w[k - 1])) {
      a = kEqualXPenalty + a;
      b = kEqualXPenalty + b;
    }
    lo[k] = a;
    pick.note_upper(b);
  }
  int32_t best_k = -1;
  double best_al = 0.0, best_ar = 0.0;
  for (int32_t k = lo_k; k <= hi_k; ++k) {
    if (!pick.worth_forming(lo[k])) continue;
    double al, ar;
    const double epe = exact_cut(v, m, k, s.pre_sum[k], al, ar);
    if (pick.offer(kEqualXPenalty * static_cast<double>(!(w[k] != w[k - 1])) + epe)) {
      best_k = k;
      best_al = al;
      best_ar = ar;
    }
  }
  s.avg_l[best_k] = best_al;
  s.avg_r[best_k] = best_ar;
  return {best_k, midpoint(w[best_k - 1], w[best_k])};
}

void run(const Call& c, Outputs& out, bool reference) {
  const bool bounded = c.work_area != nullptr;
  if (bounded) {
    require_same_length(c);
  } else if (c.in1.n != c.in2.n) {
    raise(ids::dimension_mismatch, "split_cont: y has " + std::to_string(c.in1.n) + " elements and x has " +
                                       std::to_string(c.in2.n) + "; the columns [y x] cannot be joined");
  }
  const int32_t n = c.in1.n;
  const int32_t ml = c.scalar_i32;
  if (!bounded && n == 1) {
    raise(ids::index_out_of_range, "split_cont: index 1 is out of range for x_removed, which has 0 elements");
  }
  if (ml < 1) {
    if (bounded) raise(ids::min_length, "split_cont: min_length must be at least 1 (got " + std::to_string(ml) + ")");
    raise(ids::index_out_of_range, "split_cont: index " + std::to_string(ml) + " is out of range for unique_vals (1.." +
                                       std::to_string(n - 2) + ")");
  }
  // The first leave-one-out pass has m = n - 1 rows and m - 2 ml + 1
  // candidates (the full-sample pass one more); without a row there is no
  // pass but the full-sample one, which has no candidate either.
  if (static_cast<int64_t>(n) - 2 * static_cast<int64_t>(ml) < 1) raise_no_candidate();

  std::vector<double> heap;
  void* block = c.work_area;
  if (bounded) {
    if (c.work_area_bytes < block_bytes(n)) {
      raise(ids::input_size, "split_cont: " + std::to_string(n) + " rows do not fit the work area of " +
                                 std::to_string(c.work_area_bytes) + " bytes");
    }
  } else {
    heap.resize(block_bytes(n) / sizeof(double) + 1);
    block = heap.data();
  }
  Scratch s = carve(block, n);

  const double* y = c.in1.data;
  const double* x = c.in2.data;
  sort_perm_into(x, n, s.ind, s.perm_scratch);
  int32_t untame = 0;
  double shift = 0.0;  // any value serves; the mean of the tame responses keeps the bounds tight
  for (int32_t r = 0; r < n; ++r) {
    s.ys[r] = y[s.ind[r]];
    s.xs[r] = x[s.ind[r]];
    untame += !tame(s.ys[r]);
    if (tame(s.ys[r])) shift += s.ys[r];
  }
  if (n - untame > 0) shift /= static_cast<double>(n - untame);

  // Leave-one-out passes in sorted order. Pass j holds out sorted row j:
  // y_removed is ys without row j, and from one pass to the next only
  // position j - 1 changes (it held ys[j] and now holds ys[j - 1]).
  const int32_t m = n - 1;
  for (int32_t r = 0; r < m; ++r) {
    s.u[r] = s.ys[r + 1];
    s.ux[r] = s.xs[r + 1];
  }
  double total = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    if (j > 0) {
      s.u[j - 1] = s.ys[j - 1];
      s.ux[j - 1] = s.xs[j - 1];
    }
    const bool pass_tame = untame == 0 || (untame == 1 && !tame(s.ys[j]));
    const Choice ch = reference || !pass_tame ? search_pass(s.u, s.ux, m, ml, true, s)
                                              : search_pass_pruned(s.u, s.ux, m, ml, shift, s);
    const double prediction = s.xs[j] <= ch.t ? s.avg_l[ch.k] : s.avg_r[ch.k];
    const double e = s.ys[j] - prediction;
    s.gcv[j] = e * e;
    total = total + s.gcv[j];
    if (c.poll_interrupt) c.poll_interrupt();
  }

  // Full-sample pass.
  const Choice ch = search_pass(s.ys, s.xs, n, ml, reference || untame > 0, s);
  out.set_scalar(1, total / static_cast<double>(n));
  if (out.wants(2)) out.set_pair(2, s.avg_l[ch.k], s.avg_r[ch.k]);
  threshold_outputs(out, y, x, n, ch.t, s.gcv, s.ind);
}

}  // namespace

size_t split_cont_work_bytes(int32_t n) { return block_bytes(n); }

void split_cont(const Call& c, Outputs& out) { run(c, out, false); }

void split_cont_reference(const Call& c, Outputs& out) { run(c, out, true); }

}  // namespace splitmex
