#include "regression/split_cont_enhanced.hpp"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/cpu_features.hpp"
#include "common/cut_kernels.hpp"
#include "common/cuts.hpp"
#include "common/error.hpp"
#include "common/extreme.hpp"
#include "common/stable_sort_into.hpp"
#include "common/sort.hpp"
#include "common/stats.hpp"
#include "common/threshold_outputs.hpp"

namespace splitmex {
namespace {

// ---------------------------------------------------------------------------
// Arithmetic kernels. Every cut is independent of every other, so the loops
// over cuts run several cuts per vector; each element still sees exactly
// the scalar operations in the scalar order (no contraction, IEEE division,
// and vector arithmetic rounds lane by lane as scalar arithmetic does). The
// kernels are written once over the vector type V: two lanes everywhere,
// four where the processor has 256-bit vectors (chosen at run time).

#define SCE_INLINE inline __attribute__((always_inline))

// Four-lane values only ever pass between always-inlined functions, inside
// the 256-bit instantiation: no call passes them, so no calling convention
// is at stake.
#pragma GCC diagnostic ignored "-Wpsabi"

using cut_kernels::Lanes;
using cut_kernels::loadv;
using cut_kernels::storev;
using cut_kernels::v2d;
using cut_kernels::v4d;

// a < b ? a : b per lane (b when either is NaN).
template <class V>
SCE_INLINE V min_lanes(V a, V b) {
  const auto lt = a < b;
  return lt ? a : b;
}
#if defined(__SSE2__)
template <>
SCE_INLINE v2d min_lanes<v2d>(v2d a, v2d b) {
  return _mm_min_pd(a, b);  // the same rule in one instruction
}
#endif

// Left sides of cuts i = 1..m-1 of v[0..m): avg_l[i] = mean(v[0..i)),
// sse_l[i] = var(v[0..i), population) * i. The means are the prefix sums
// divided by i (mean's own left-to-right sum); the squared deviations of
// each cut are summed in row order, a block of cuts at a time.
template <class V>
SCE_INLINE void left_from_scratch(const double* v, int32_t m, double* avg_l, double* sse_l) {
  cut_kernels::left_means(v, 1, m - 1, avg_l);
  cut_kernels::left_squares<V>(v, 1, m - 1, avg_l, sse_l);
  for (int32_t i = 1; i < m; ++i) {
    const double size = static_cast<double>(i);
    sse_l[i] = (sse_l[i] / size) * size;
  }
}

// Right sides of cuts i = 1..m-1 of v[0..m): avg_r[i] = mean(v[i..m)),
// sse_r[i] = var(v[i..m), population) * (m - i), each side summed from its
// own first row rightwards.
template <class V>
SCE_INLINE void right_from_scratch(const double* v, int32_t m, double* avg_r, double* sse_r) {
  cut_kernels::right_means<V>(v, m, 1, m - 1, avg_r);
  cut_kernels::right_squares<V>(v, m, 1, m - 1, avg_r, sse_r);
  for (int32_t i = 1; i < m; ++i) {
    const double size = static_cast<double>(m - i);
    sse_r[i] = (sse_r[i] / size) * size;
  }
}

// The first strict minimum of RunningMin (in position order: NaN never
// wins, the first other value does, later ones only when strictly smaller),
// gathered out of order, W lanes and a scalar slot at a time: each keeps its
// smallest value below +Inf and, among equal values (-0 and +0 included),
// its smallest position; NaN never enters. The first strict minimum is then
// the smallest value with the smallest position. Each lane must see its
// positions in increasing order. When no candidate is below +Inf nothing is
// recorded and the in-order scan decides.
template <class V>
struct BestCut {
  V best = Lanes<V>::splat(std::numeric_limits<double>::infinity());
  V pos = Lanes<V>::splat(0.0);
  double s_best = std::numeric_limits<double>::infinity();
  double s_pos = 0.0;
  SCE_INLINE void offer(V c, V k) {
    const auto lt = c < best;
    pos = lt ? k : pos;
    best = min_lanes(c, best);
  }
  SCE_INLINE void offer1(double c, double k) {
    if (c < s_best || (c == s_best && k < s_pos)) {
      s_best = c;
      s_pos = k;
    }
  }
  // Takes in the lanes of another tracker: smaller value, or equal value at
  // an earlier position.
  SCE_INLINE void merge(const BestCut& o) {
    const auto lt = (o.best < best) | ((o.best == best) & (o.pos < pos));
    best = lt ? o.best : best;
    pos = lt ? o.pos : pos;
    offer1(o.s_best, o.s_pos);
  }
  SCE_INLINE bool found(int32_t& k) const {
    double b = s_best, p = s_pos;
    for (int lane = 0; lane < Lanes<V>::W; ++lane)
      if (best[lane] < b || (best[lane] == b && pos[lane] < p)) {
        b = best[lane];
        p = pos[lane];
      }
    if (!(b < std::numeric_limits<double>::infinity())) return false;
    k = static_cast<int32_t>(p);
    return true;
  }
};

inline double penalty(bool equal) { return kEqualXPenalty * (equal ? 1.0 : 0.0); }

// One side's replacement of y_out by y_in at cut i, whose side holds r rows:
//   m_n = ((r*m_o - y_out) + y_in) / r
//   d = y_out - m_o, delta = m_o - m_n, e = y_in - m_n
//   S_n = (((S_o - d*d) - d*(delta*2)) + (r-1)*(delta*delta)) + e*e
// Returns S_n.
SCE_INLINE double replace_scalar(double* avg, double* sse, int32_t i, double r, double y_out, double y_in) {
  const double mo = avg[i];
  const double mn = ((r * mo - y_out) + y_in) / r;
  avg[i] = mn;
  const double d = y_out - mo;
  const double delta = mo - mn;
  const double e = y_in - mn;
  const double sn = (((sse[i] - d * d) - d * (delta * 2.0)) + (r - 1.0) * (delta * delta)) + e * e;
  sse[i] = sn;
  return sn;
}

// The replacement on one side (Left: r = i rows left of cut i; else r = m - i
// rows right of it) for the cuts lo..hi-1, W cuts per vector; with Offer,
// each cut's candidate pen[i] + (sse_l[i] + sse_r[i]) goes to `best`.
template <bool Left, bool Offer, class V>
SCE_INLINE void replace_segment(double* avg, double* sse, const double* other, const double* pen, int32_t lo,
                                int32_t hi, int32_t m, double y_out, double y_in, BestCut<V>& best) {
  constexpr int W = Lanes<V>::W;
  const double step = Left ? 1.0 : -1.0;
  const double r_lo = static_cast<double>(Left ? lo : m - lo);
  int32_t i = lo;
  if (hi - lo >= W) {
    const V yo = Lanes<V>::splat(y_out), yi = Lanes<V>::splat(y_in);
    const V two = Lanes<V>::splat(2.0), one = Lanes<V>::splat(1.0);
    // W cuts from i with r rows on the side and positions k.
    auto group = [&](int32_t at, V r, V k, BestCut<V>& b) __attribute__((always_inline)) {
      const V mo = loadv<V>(avg + at);
      const V mn = ((r * mo - yo) + yi) / r;
      storev(avg + at, mn);
      const V d = yo - mo;
      const V delta = mo - mn;
      const V e = yi - mn;
      const V sn = (((loadv<V>(sse + at) - d * d) - d * (delta * two)) + (r - one) * (delta * delta)) + e * e;
      storev(sse + at, sn);
      if (Offer) {
        const V o = loadv<V>(other + at);
        b.offer(loadv<V>(pen + at) + (Left ? sn + o : o + sn), k);
      }
    };
    // Local trackers, two so that consecutive groups do not wait on each
    // other's comparison; the arrays written here could otherwise alias
    // them.
    BestCut<V> b0 = best, b1;
    V r = Lanes<V>::splat(r_lo) + Lanes<V>::iota() * Lanes<V>::splat(step);
    V k = Lanes<V>::splat(static_cast<double>(lo)) + Lanes<V>::iota();
    const V rw = Lanes<V>::splat(W * step), kw = Lanes<V>::splat(W);
    for (; i + 2 * W <= hi; i += 2 * W) {
      group(i, r, k, b0);
      group(i + W, r + rw, k + kw, b1);
      r += rw + rw;
      k += kw + kw;
    }
    if (i + W <= hi) {
      group(i, r, k, b0);
      i += W;
    }
    b0.merge(b1);
    best = b0;
  }
  for (; i < hi; ++i) {
    const double sn = replace_scalar(avg, sse, i, r_lo + step * static_cast<double>(i - lo), y_out, y_in);
    if (Offer) best.offer1(pen[i] + (Left ? sn + other[i] : other[i] + sn), static_cast<double>(i));
  }
}

// The replacement for the cuts lo..hi-1, offering those in clo..chi-1.
template <bool Left, class V>
SCE_INLINE void replace_value(double* avg, double* sse, const double* other, const double* pen, int32_t lo,
                              int32_t hi, int32_t clo, int32_t chi, int32_t m, double y_out, double y_in,
                              BestCut<V>& best) {
  if (hi <= lo) return;
  const int32_t a = clo < lo ? lo : (clo > hi ? hi : clo);
  const int32_t b = chi < a ? a : (chi > hi ? hi : chi);
  replace_segment<Left, false>(avg, sse, other, pen, lo, a, m, y_out, y_in, best);
  replace_segment<Left, true>(avg, sse, other, pen, a, b, m, y_out, y_in, best);
  replace_segment<Left, false>(avg, sse, other, pen, b, hi, m, y_out, y_in, best);
}

// ---------------------------------------------------------------------------
// Storage of the scratch arrays: one search over two storages.

// The plain build: each array from the heap, released on every path.
class HeapStorage {
public:
  template <class T>
  T* take(int32_t count) {
    blocks_.emplace_back(new unsigned char[static_cast<size_t>(count) * sizeof(T)]);
    return reinterpret_cast<T*>(blocks_.back().get());
  }

private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
};

// The bounded build: arrays carved one after the other out of the call's
// work_area, sized by the rows at hand, so a small node touches only the
// first pages of the block. Nothing is allocated.
class WorkAreaStorage {
public:
  WorkAreaStorage(void* base, size_t bytes) : base_(static_cast<unsigned char*>(base)), bytes_(bytes) {}
  template <class T>
  T* take(int32_t count) {
    const size_t at = (used_ + 15) & ~static_cast<size_t>(15);
    const size_t need = static_cast<size_t>(count) * sizeof(T);
    if (at > bytes_ || need > bytes_ - at)
      raise(ids::input_size, "the work_area of " + std::to_string(bytes_) + " bytes is too small for this input");
    used_ = at + need;
    return reinterpret_cast<T*>(base_ + at);
  }

private:
  unsigned char* base_;
  size_t bytes_;
  size_t used_ = 0;
};

// Counts bytes instead of handing out memory.
class SizingStorage {
public:
  template <class T>
  T* take(int32_t count) {
    used_ = ((used_ + 15) & ~static_cast<size_t>(15)) + static_cast<size_t>(count) * sizeof(T);
    return nullptr;
  }
  size_t used() const { return used_; }

private:
  size_t used_ = 0;
};

struct Scratch {
  double* ys;        // sorted responses, rows 0..n-1
  double* xs;        // sorted predictor values
  int32_t* ind;      // ind[r]: input row of sorted row r (0-based)
  int32_t* sort_tmp;
  // Per cut i = 1..n-1 (index 0 unused): side means and sums of squared
  // deviations, carried from one held-out row to the next.
  double* avg_l;
  double* avg_r;
  double* sse_l;
  double* sse_r;
  double* pen;  // pen[i]: equal-x penalty of the cut between sorted rows i-1 and i
  double* gcv;  // squared leave-one-out errors, sorted order
};

template <class Storage>
Scratch take_scratch(Storage& st, int32_t n) {
  Scratch s;
  s.ys = st.template take<double>(n);
  s.xs = st.template take<double>(n);
  s.ind = st.template take<int32_t>(n);
  s.sort_tmp = st.template take<int32_t>(n);
  s.avg_l = st.template take<double>(n);
  s.avg_r = st.template take<double>(n);
  s.sse_l = st.template take<double>(n);
  s.sse_r = st.template take<double>(n);
  s.pen = st.template take<double>(n);
  s.gcv = st.template take<double>(n);
  return s;
}

void check_inputs(const Call& c) {
  require_same_length(c);
  require_min_length_at_least_one(static_cast<double>(c.scalar_i32));
  // The first leave-one-out pass has n - 1 rows and its cuts min_length ..
  // n - 1 - min_length; with none there is no candidate in any pass.
  const int64_t n = c.in1.n;
  if (n - 1 - c.scalar_i32 < c.scalar_i32) raise_no_candidate();
}

// The cut of leave-one-out pass j by the in-order rule, for the passes in
// which no candidate is below +Inf.
int32_t first_cut_in_order(const Scratch& s, int32_t j, int32_t L, int32_t R) {
  RunningMin fm(L);
  for (int32_t k = L; k <= R; ++k) {
    const double pen = k < j - 1 ? s.pen[k] : (k == j - 1 ? penalty(equal_x(s.xs[j], s.xs[j - 2])) : s.pen[k + 1]);
    fm.offer(pen + (s.sse_l[k] + s.sse_r[k]), k);
  }
  return fm.index;
}

// What the passes leave: the total of the squared leave-one-out errors
// (each also in gcv, sorted order) and the cut chosen on all rows (0 when
// the full-sample pass is not wanted).
struct Passes {
  double total;
  int32_t full_cut;
};

// Every leave-one-out pass and the full-sample pass over the sorted rows.
template <class V>
SCE_INLINE Passes run_passes(const Scratch& s, int32_t n, int32_t L, bool full_sample) {
  const double* const ys = s.ys;
  const double* const xs = s.xs;
  // Held-out sorted rows j = 1..n (1-based; x_j is xs[j-1]). A pass has
  // m = n - 1 rows, cuts 1..m-1 and candidates L..R.
  const int32_t m = n - 1;
  const int32_t R = m - L;
  double total = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    BestCut<V> best;
    if (j == 1) {
      left_from_scratch<V>(ys + 1, m, s.avg_l, s.sse_l);
      right_from_scratch<V>(ys + 1, m, s.avg_r, s.sse_r);
      for (int32_t i = L; i <= R; ++i) best.offer1(s.pen[i + 1] + (s.sse_l[i] + s.sse_r[i]), i);
    } else {
      // Position j-1 of the shortened column changes from y_j to y_{j-1}:
      // it lies right of the cuts i < j-1 and left of the others. Cut i of
      // this pass lies between the sorted rows i and i+1 below j-1, rows
      // j-1 and j+1 at i = j-1, rows i+1 and i+2 from j on.
      const double y_out = ys[j - 1];
      const double y_in = ys[j - 2];
      const int32_t split_at = j - 1 < m ? j - 1 : m;
      replace_value<false>(s.avg_r, s.sse_r, s.sse_l, s.pen, 1, split_at, L, R + 1, m, y_out, y_in, best);
      if (j - 1 < m) {
        const int32_t i = j - 1;
        const double sn = replace_scalar(s.avg_l, s.sse_l, i, static_cast<double>(i), y_out, y_in);
        if (i >= L && i <= R) best.offer1(penalty(equal_x(xs[j], xs[j - 2])) + (sn + s.sse_r[i]), i);
      }
      replace_value<true>(s.avg_l, s.sse_l, s.sse_r, s.pen + 1, j, m, L, R + 1, m, y_out, y_in, best);
    }
    int32_t k = L;
    if (!best.found(k)) k = first_cut_in_order(s, j, L, R);
    const double xk = k < j ? xs[k - 1] : xs[k];
    const double xk1 = k + 1 < j ? xs[k] : xs[k + 1];
    const double t = midpoint(xk, xk1);
    const double prediction = xs[j - 1] <= t ? s.avg_l[k] : s.avg_r[k];
    const double err = ys[j - 1] - prediction;
    const double sq = err * err;
    s.gcv[j - 1] = sq;
    total += sq;
  }
  if (!full_sample) return {total, 0};

  // The split on all n rows, from scratch.
  left_from_scratch<V>(ys, n, s.avg_l, s.sse_l);
  right_from_scratch<V>(ys, n, s.avg_r, s.sse_r);
  RunningMin fm(L);
  for (int32_t i = L; i <= n - L; ++i) fm.offer(s.pen[i] + (s.sse_l[i] + s.sse_r[i]), i);
  return {total, fm.index};
}

Passes run_passes_two_lane(const Scratch& s, int32_t n, int32_t L, bool full_sample) {
  return run_passes<v2d>(s, n, L, full_sample);
}

#if SPLITMEX_AVX2_DISPATCH
// The same code with 256-bit vectors; no fused multiply-add is enabled, so
// every lane rounds exactly as the two-lane form does.
__attribute__((target("avx2"))) Passes run_passes_four_lane(const Scratch& s, int32_t n, int32_t L,
                                                             bool full_sample) {
  return run_passes<v4d>(s, n, L, full_sample);
}
#endif

using PassesFn = Passes (*)(const Scratch&, int32_t, int32_t, bool);

PassesFn widest_passes() {
#if SPLITMEX_AVX2_DISPATCH
  if (cpu_has_avx2()) return run_passes_four_lane;
#endif
  return run_passes_two_lane;
}

template <class Storage>
void search(const Call& c, Outputs& out, Storage& st, PassesFn passes) {
  const int32_t n = c.in1.n;
  const int32_t L = c.scalar_i32;
  const Scratch s = take_scratch(st, n);

  // Sort the rows by x: stable, NaN last.
  sort_perm_into(c.in2.data, n, s.ind, s.sort_tmp);
  for (int32_t r = 0; r < n; ++r) {
    s.ys[r] = c.in1.data[s.ind[r]];
    s.xs[r] = c.in2.data[s.ind[r]];
  }
  s.pen[0] = 0.0;
  for (int32_t i = 1; i < n; ++i) s.pen[i] = penalty(equal_x(s.xs[i], s.xs[i - 1]));

  const Passes p = passes(s, n, L, out.wants(2));

  out.set_scalar(1, p.total / static_cast<double>(n));
  if (!out.wants(2)) return;
  const int32_t k = p.full_cut;
  out.set_pair(2, s.avg_l[k], s.avg_r[k]);
  threshold_outputs(out, c.in1.data, c.in2.data, n, midpoint(s.xs[k - 1], s.xs[k]), s.gcv, s.ind);
}

void dispatch(const Call& c, Outputs& out, PassesFn passes) {
  check_inputs(c);
  if (c.work_area != nullptr) {
    WorkAreaStorage st(c.work_area, c.work_area_bytes);
    search(c, out, st, passes);
  } else {
    HeapStorage st;
    search(c, out, st, passes);
  }
}

}  // namespace

size_t split_cont_enhanced_work_bytes(int32_t n) {
  SizingStorage st;
  take_scratch(st, n);
  return st.used();
}

void split_cont_enhanced(const Call& c, Outputs& out) {
  static const PassesFn passes = widest_passes();
  dispatch(c, out, passes);
}

void split_cont_enhanced_two_lane(const Call& c, Outputs& out) { dispatch(c, out, run_passes_two_lane); }

// ---------------------------------------------------------------------------
// Step-by-step form.

void split_cont_enhanced_reference(const Call& c, Outputs& out) {
  check_inputs(c);
  const int32_t n = c.in1.n;
  const int32_t L = c.scalar_i32;
  const double dL = static_cast<double>(L);

  // sortrows([y x], 2)
  const std::vector<int32_t> ind = sortrows_perm(n, {{c.in2.data, false}});
  std::vector<double> ys(n), xs(n);
  for (int32_t r = 0; r < n; ++r) {
    ys[r] = c.in1.data[ind[r]];
    xs[r] = c.in2.data[ind[r]];
  }

  const int32_t m = n - 1;
  const int32_t cuts = m - 1;
  std::vector<double> sse_l(cuts), sse_r(cuts), avg_l(cuts), avg_r(cuts);
  std::vector<double> x_removed(m), y_removed(m), gcv(n);
  double total = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t q = 1, r = 1; r <= n; ++r) {
      if (r == j) continue;
      x_removed[q - 1] = xs[r - 1];
      y_removed[q - 1] = ys[r - 1];
      ++q;
    }
    if (j == 1) {
      for (int32_t i = 1; i <= cuts; ++i) {
        sse_l[i - 1] = var(y_removed.data(), i, true) * static_cast<double>(i);
        sse_r[i - 1] = var(y_removed.data() + i, m - i, true) * static_cast<double>(m - i);
        avg_l[i - 1] = mean(y_removed.data(), i);
        avg_r[i - 1] = mean(y_removed.data() + i, m - i);
      }
    } else {
      const double yj = ys[j - 1];
      const double yj1 = ys[j - 2];
      for (int32_t i = 1; i <= cuts; ++i) {
        const bool right = i < j - 1;
        const double r = right ? static_cast<double>(m - i) : static_cast<double>(i);
        double& mref = right ? avg_r[i - 1] : avg_l[i - 1];
        double& sref = right ? sse_r[i - 1] : sse_l[i - 1];
        const double mo = mref;
        const double mn = ((r * mo - yj) + yj1) / r;
        mref = mn;
        const double d = yj - mo;
        const double delta = mo - mn;
        const double e = yj1 - mn;
        sref = (((sref - d * d) - d * (delta * 2.0)) + (r - 1.0) * (delta * delta)) + e * e;
      }
    }
    std::vector<double> epe(cuts);
    std::vector<bool> unique_vals(cuts);
    for (int32_t i = 1; i <= cuts; ++i) {
      epe[i - 1] = sse_l[i - 1] + sse_r[i - 1];
      unique_vals[i - 1] = x_removed[i] != x_removed[i - 1];
    }
    const int32_t last = int32_round_sat(static_cast<double>(m) - dL);
    const int32_t count = int32_round_sat(static_cast<double>(last) - dL + 1.0);
    std::vector<double> cand(count > 0 ? count : 0);
    for (int32_t p = 1; p <= count; ++p) {
      const int32_t k = L + p - 1;
      cand[p - 1] = kEqualXPenalty * (unique_vals[k - 1] ? 0.0 : 1.0) + epe[k - 1];
    }
    const Extreme best = first_min(cand.data(), count);
    const int32_t k = int32_round_sat(static_cast<double>(best.index) + dL - 1.0);
    const double t = (x_removed[k - 1] + x_removed[k]) / 2.0;
    const double prediction = xs[j - 1] <= t ? avg_l[k - 1] : avg_r[k - 1];
    const double err = ys[j - 1] - prediction;
    gcv[j - 1] = err * err;
    total += gcv[j - 1];
  }

  // Full-sample pass.
  const int32_t full_cuts = n - 1;
  std::vector<double> fl(full_cuts), fr(full_cuts), ml(full_cuts), mr(full_cuts), cand;
  for (int32_t i = 1; i <= full_cuts; ++i) {
    fl[i - 1] = var(ys.data(), i, true) * static_cast<double>(i);
    fr[i - 1] = var(ys.data() + i, n - i, true) * static_cast<double>(n - i);
    ml[i - 1] = mean(ys.data(), i);
    mr[i - 1] = mean(ys.data() + i, n - i);
  }
  for (int32_t k = L; k <= n - L; ++k)
    cand.push_back(kEqualXPenalty * (xs[k] != xs[k - 1] ? 0.0 : 1.0) + (fl[k - 1] + fr[k - 1]));
  const int32_t k = int32_round_sat(static_cast<double>(first_min(cand.data(), static_cast<int32_t>(cand.size())).index) +
                                    dL - 1.0);
  const double t = (xs[k - 1] + xs[k]) / 2.0;

  // Outputs.
  out.set_scalar(1, total / static_cast<double>(n));
  out.set_pair(2, ml[k - 1], mr[k - 1]);
  out.set_scalar(3, t);
  out.set_scalar(4, t);
  const double* x = c.in2.data;
  const double* y = c.in1.data;
  std::vector<uint8_t> left(n), right(n);
  std::vector<double> yl, yr;
  for (int32_t i = 0; i < n; ++i) {
    left[i] = x[i] < t;
    right[i] = x[i] >= t;
    if (left[i]) yl.push_back(y[i]);
    if (right[i]) yr.push_back(y[i]);
  }
  double* o5 = out.column(5, static_cast<int32_t>(yl.size()));
  for (size_t i = 0; i < yl.size(); ++i) o5[i] = yl[i];
  double* o6 = out.column(6, static_cast<int32_t>(yr.size()));
  for (size_t i = 0; i < yr.size(); ++i) o6[i] = yr[i];
  uint8_t* o7 = out.logical(7, n);
  uint8_t* o8 = out.logical(8, n);
  for (int32_t i = 0; i < n; ++i) {
    o7[i] = left[i];
    o8[i] = right[i];
  }
  // [~, inv] = sort(ind); entry i is the error at sorted position inv(i).
  std::vector<double> ind_d(n);
  for (int32_t r = 0; r < n; ++r) ind_d[r] = static_cast<double>(ind[r]);
  const std::vector<int32_t> inv = sort_perm(ind_d.data(), n);
  double* o9 = out.column(9, n);
  for (int32_t i = 0; i < n; ++i) o9[i] = gcv[inv[i]];
}

}  // namespace splitmex
