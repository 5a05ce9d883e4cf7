// Categorical leave-one-out regression split: the categories of x ordered by
// mean response, the prefix of that order with the smallest count-weighted
// population variance, and the leave-one-out squared error of the choice.
//
// One search, written once. What the searches built on it differ in is a
// policy (`Rule`): the order in which the held-out observations are visited,
// where the held-out category goes in the order once its mean is recomputed,
// and what outputs 5 and 6 hold.
//
// The per-category response table (n rows, one column per category, +Inf
// below each column's members) is never built. The pairs are sorted by
// (x, y), so every category's members are one run of the sorted rows,
// ascending; its side entries (the members below +Inf) are a prefix of that
// run. A leave-one-out order is the full-sample order with one category
// moved, so the side entries of every prefix are a concatenation of runs,
// copied once per held-out observation into one vector. Sums and variances
// then run over that vector in exactly the order of the table form.
//
// Storage is taken from an Arena: a heap block in the growable builds, the
// per-call work area in the fixed-storage build. Nothing else is allocated
// before the outputs are written.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/cuts.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/stable_sort_into.hpp"
#include "common/stats.hpp"

namespace splitmex {
namespace categorical_loo {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bump allocator over a caller's block; asking past its end is an error.
class Arena {
public:
  Arena(void* base, size_t bytes) : base_(static_cast<unsigned char*>(base)), cap_(base ? bytes : 0) {}

  template <class T>
  T* take(size_t count) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(base_) + used_;
    const uintptr_t aligned = (start + 63u) & ~static_cast<uintptr_t>(63u);
    const size_t offset = used_ + static_cast<size_t>(aligned - start);
    const size_t need = count * sizeof(T);
    if (offset > cap_ || need > cap_ - offset) {
      raise(ids::allocation, "scratch storage of " + std::to_string(cap_) + " bytes is too small for " +
                                 std::to_string(offset + need) + " bytes");
    }
    used_ = offset + need;
    return reinterpret_cast<T*>(base_ + offset);
  }
  size_t used() const { return used_; }

private:
  unsigned char* base_;
  size_t cap_;
  size_t used_ = 0;
};

// Bytes `run` takes from its arena for n observations (an upper bound).
inline size_t scratch_bytes(int32_t n) {
  const size_t m = static_cast<size_t>(n < 0 ? 0 : n) + 2;
  return m * (14 * sizeof(double) + 11 * sizeof(int32_t) + 2 * sizeof(int64_t)) + 32 * 64;
}

// ---------------------------------------------------------------------------
// Candidate evaluation. The sums of a candidate's sides are ordered sums, so
// they cannot be reordered; instead kLanes candidates are evaluated side by
// side, each lane keeping its own accumulator and visiting its own entries in
// order. A lane outside its range adds +0.0, which leaves an accumulator
// that started at +0.0 unchanged (it is never -0.0), so every lane holds the
// bits of the one-at-a-time loop.

inline constexpr int kLanes = 8;
namespace lanes {
using v2d = double __attribute__((vector_size(16)));
using v2i = long long __attribute__((vector_size(16)));
inline constexpr int kVec = kLanes / 2;

inline v2i lane_mask(int lane_lo, int lane_hi, int v) {  // lanes in [lo, hi]
  const int a = 2 * v, b = 2 * v + 1;
  return v2i{(a >= lane_lo && a <= lane_hi) ? -1LL : 0LL, (b >= lane_lo && b <= lane_hi) ? -1LL : 0LL};
}

// out[j] = sum over t < end[j] of (z[t] - m[j])^2, end nondecreasing.
inline void left_square_sums(const double* z, const int32_t* end, const double* m, double* out) {
  v2d mv[kVec], acc[kVec];
  for (int v = 0; v < kVec; ++v) {
    mv[v] = v2d{m[2 * v], m[2 * v + 1]};
    acc[v] = v2d{0.0, 0.0};
  }
  int32_t t = 0;
  for (int k = 0; k < kLanes; ++k) {  // lanes k.. are inside until end[k]
    v2i mask[kVec];
    for (int v = 0; v < kVec; ++v) mask[v] = lane_mask(k, kLanes - 1, v);
    for (; t < end[k]; ++t) {
      const v2d zz = v2d{z[t], z[t]};
#pragma GCC unroll 4
      for (int v = 0; v < kVec; ++v) {
        const v2d d = zz - mv[v];
        acc[v] += reinterpret_cast<v2d>(reinterpret_cast<v2i>(d * d) & mask[v]);
      }
    }
  }
  for (int v = 0; v < kVec; ++v) {
    out[2 * v] = acc[v][0];
    out[2 * v + 1] = acc[v][1];
  }
}

// out[j] = sum over end[j] <= t < N of z[t] (Square: of (z[t] - m[j])^2).
template <bool Square>
inline void right_sums(const double* z, int32_t N, const int32_t* end, const double* m, double* out) {
  v2d mv[kVec], acc[kVec];
  for (int v = 0; v < kVec; ++v) {
    mv[v] = Square ? v2d{m[2 * v], m[2 * v + 1]} : v2d{0.0, 0.0};
    acc[v] = v2d{0.0, 0.0};
  }
  int32_t t = end[0];
  for (int k = 0; k < kLanes; ++k) {  // lanes ..k are inside from end[k]
    const int32_t hi = k + 1 < kLanes ? end[k + 1] : N;
    v2i mask[kVec];
    for (int v = 0; v < kVec; ++v) mask[v] = lane_mask(0, k, v);
    for (; t < hi; ++t) {
      const v2d zz = v2d{z[t], z[t]};
#pragma GCC unroll 4
      for (int v = 0; v < kVec; ++v) {
        if (Square) {
          const v2d d = zz - mv[v];
          acc[v] += reinterpret_cast<v2d>(reinterpret_cast<v2i>(d * d) & mask[v]);
        } else {
          acc[v] += reinterpret_cast<v2d>(reinterpret_cast<v2i>(zz) & mask[v]);
        }
      }
    }
  }
  for (int v = 0; v < kVec; ++v) {
    out[2 * v] = acc[v][0];
    out[2 * v + 1] = acc[v][1];
  }
}
}  // namespace lanes

// ---------------------------------------------------------------------------
// Prefix search over one order of the K categories. Position p holds the
// side entries z[E[p] .. E[p+1]) and counts toward the sizes with
// cnt[p+1] - cnt[p] (cnt is the running count, cnt[0] = 0). Candidate s
// sends positions 0..s-1 left. D divides the criterion.

struct SearchResult {
  bool admissible = false;  // some candidate met min_length on both sides
  bool accepted = false;    // some candidate improved on +Inf
  int32_t s = 0;            // left positions of the chosen candidate
  double mL = kInf;
  double mR = kInf;
};

struct SearchScratch {
  double* prefix;  // n + 1: running sums of z
  double* crit;    // K: per admissible candidate
  double* mL;
  double* mR;
  int32_t* cand;   // K: the admissible candidates, ascending

  static SearchScratch take(Arena& a, int32_t n) {
    const size_t m = static_cast<size_t>(n) + 1;
    return SearchScratch{a.take<double>(m), a.take<double>(m), a.take<double>(m), a.take<double>(m),
                         a.take<int32_t>(m)};
  }
};

inline SearchResult prefix_search(const double* z, const int32_t* E, const int64_t* cnt, int32_t K, double min_length,
                                  double D, const SearchScratch& w) {
  SearchResult r;
  int32_t m = 0;
  for (int32_t s = 1; s < K; ++s) {
    const double nL = static_cast<double>(cnt[s]);
    const double nR = static_cast<double>(cnt[K] - cnt[s]);
    if (min_length <= nL && min_length <= nR) w.cand[m++] = s;
  }
  if (m == 0) return r;
  r.admissible = true;

  const int32_t N = E[K];
  double run = 0.0;
  w.prefix[0] = run;
  for (int32_t t = 0; t < N; ++t) {
    run = run + z[t];
    w.prefix[t + 1] = run;
  }

  for (int32_t first = 0; first < m; first += kLanes) {
    int32_t end[kLanes];
    double mL[kLanes], mR[kLanes], accL[kLanes], sumR[kLanes], accR[kLanes];
    const int32_t lanes_used = m - first < kLanes ? m - first : kLanes;
    for (int j = 0; j < kLanes; ++j) {
      const int32_t s = w.cand[first + (j < lanes_used ? j : lanes_used - 1)];
      end[j] = E[s];
      mL[j] = end[j] > 0 ? w.prefix[end[j]] / static_cast<double>(end[j]) : kNaN;
    }
    lanes::left_square_sums(z, end, mL, accL);
    lanes::right_sums<false>(z, N, end, mL, sumR);
    for (int j = 0; j < kLanes; ++j) {
      const int32_t len = N - end[j];
      mR[j] = len > 0 ? sumR[j] / static_cast<double>(len) : kNaN;
    }
    lanes::right_sums<true>(z, N, end, mR, accR);
    for (int j = 0; j < lanes_used; ++j) {
      const int32_t s = w.cand[first + j];
      const int32_t lenL = end[j];
      const int32_t lenR = N - end[j];
      const double varL = lenL > 0 ? accL[j] / static_cast<double>(lenL) : 0.0;
      const double varR = lenR > 0 ? accR[j] / static_cast<double>(lenR) : 0.0;
      const double nL = static_cast<double>(cnt[s]);
      const double nR = static_cast<double>(cnt[K] - cnt[s]);
      w.crit[first + j] = (varL * nL + varR * nR) / D;
      w.mL[first + j] = mL[j];
      w.mR[first + j] = mR[j];
    }
  }

  double best = kInf;
  for (int32_t k = 0; k < m; ++k) {
    if (best > w.crit[k]) {
      best = w.crit[k];
      r.accepted = true;
      r.s = w.cand[k];
      r.mL = w.mL[k];
      r.mR = w.mR[k];
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// Re-ordering rules. Both return the new position of the held-out category
// (at position a of the full-sample order, new mean v); the other
// categories keep their relative order.

// One move: just before the first lower position whose mean is greater,
// else just after the last higher one whose mean is smaller. Equal means
// keep their side, so ties keep the full-sample order; a NaN mean stays.
struct OneMoveRerank {
  static constexpr bool kVisitByValue = false;      // visit in full-sample order
  static constexpr bool kSideVectorOutputs = false;  // outputs 5, 6: ys by indicator

  static int32_t new_position(const double* sorted_mean, const int32_t*, int32_t K, int32_t a, double v) {
    for (int32_t f = 0; f < a; ++f)
      if (sorted_mean[f] > v) return f;
    int32_t X = a;
    for (int32_t f = a + 1; f < K; ++f)
      if (v > sorted_mean[f]) X = f;
    return X;
  }
};

// Full re-sort: the stable ascending sort of the leave-one-out means (NaN
// last), so equal means are ordered by ascending category value. The other
// categories are already in that order; the held-out one goes behind every
// category whose (mean, value) precedes its own.
struct FullResort {
  static constexpr bool kVisitByValue = true;       // visit in category value order
  static constexpr bool kSideVectorOutputs = true;  // outputs 5, 6: the side vectors

  static int32_t new_position(const double* sorted_mean, const int32_t* order, int32_t K, int32_t a, double v) {
    const int32_t q = order[a];
    int32_t b = 0;
    for (int32_t f = 0; f < K; ++f) {
      if (f == a) continue;
      const double u = sorted_mean[f];
      if (less_nan_last(u, v) || (!less_nan_last(v, u) && order[f] < q)) ++b;
    }
    return b;
  }
};

// ---------------------------------------------------------------------------
// The search of a call.

template <class Rule>
void run(const Call& c, Outputs& out, Arena& arena) {
  require_same_length(c);
  const int32_t n = c.in1.n;
  const double* y = c.in1.data;
  const double* x = c.in2.data;
  const int32_t min_length = c.scalar_i32;

  // Categories: the distinct values of x, ascending, every NaN its own.
  int32_t* perm = arena.take<int32_t>(static_cast<size_t>(n) + 1);
  int32_t* sort_tmp = arena.take<int32_t>(static_cast<size_t>(n) + 1);
  double* xs = arena.take<double>(static_cast<size_t>(n) + 1);
  double* ys = arena.take<double>(static_cast<size_t>(n) + 1);
  double* cat_vals = arena.take<double>(static_cast<size_t>(n) + 1);
  sort_perm_into(x, n, perm, sort_tmp);
  for (int32_t r = 0; r < n; ++r) xs[r] = x[perm[r]];
  const int32_t K = unique_sorted_into(xs, n, cat_vals);

  if (!(K > 1 && n > int32_saturating_add(min_length, 1))) {
    no_split_result(out);
    return;
  }

  // Rows sorted by (x, y): each category's members are one run, ascending.
  sortrows2_perm_into(x, y, n, perm, sort_tmp);
  for (int32_t r = 0; r < n; ++r) {
    xs[r] = x[perm[r]];
    ys[r] = y[perm[r]];
  }
  int32_t* start = arena.take<int32_t>(static_cast<size_t>(K));
  int32_t* count = arena.take<int32_t>(static_cast<size_t>(K));
  double* block_avg = arena.take<double>(static_cast<size_t>(K));
  {
    int32_t r = 0, q = 0;
    while (r < n && !std::isnan(xs[r])) {
      const double v = xs[r];
      start[q] = r;
      while (r < n && xs[r] == v) ++r;
      count[q] = r - start[q];
      ++q;
    }
    for (; q < K; ++q) {  // NaN categories: no row equals them
      start[q] = n;
      count[q] = 0;
    }
    for (q = 0; q < K; ++q) block_avg[q] = mean(ys + start[q], count[q]);
  }

  // Full-sample order by mean (stable, NaN last) and the per-position view.
  int32_t* order = arena.take<int32_t>(static_cast<size_t>(K));
  int32_t* pos_of_cat = arena.take<int32_t>(static_cast<size_t>(K));
  double* sorted_mean = arena.take<double>(static_cast<size_t>(K));
  double* ordered_cat = arena.take<double>(static_cast<size_t>(K));
  int32_t* pos_start = arena.take<int32_t>(static_cast<size_t>(K));
  int32_t* pos_count = arena.take<int32_t>(static_cast<size_t>(K));
  int32_t* F = arena.take<int32_t>(static_cast<size_t>(K) + 1);  // side-entry offsets
  int64_t* cnt_full = arena.take<int64_t>(static_cast<size_t>(K) + 1);
  double* z_full = arena.take<double>(static_cast<size_t>(n) + 1);
  sort_perm_into(block_avg, K, order, sort_tmp);
  F[0] = 0;
  cnt_full[0] = 0;
  for (int32_t p = 0; p < K; ++p) {
    const int32_t q = order[p];
    pos_of_cat[q] = p;
    sorted_mean[p] = block_avg[q];
    ordered_cat[p] = cat_vals[q];
    pos_start[p] = start[q];
    pos_count[p] = count[q];
    int32_t t = F[p];
    for (int32_t i = 0; i < count[q] && ys[start[q] + i] < kInf; ++i) z_full[t++] = ys[start[q] + i];
    F[p + 1] = t;
    cnt_full[p + 1] = cnt_full[p] + count[q];
  }

  SearchScratch w = SearchScratch::take(arena, n);
  double* z = arena.take<double>(static_cast<size_t>(n) + 1);
  int32_t* E = arena.take<int32_t>(static_cast<size_t>(K) + 1);
  int64_t* cnt = arena.take<int64_t>(static_cast<size_t>(K) + 1);
  double* gcv = arena.take<double>(static_cast<size_t>(n) + 1);

  const double nd = static_cast<double>(n);
  const double D_loo = nd - 1.0;
  const double min_len = static_cast<double>(min_length);
  const double m_all = mean(ys, n);

  // Leave-one-out pass.
  double total = 0.0;
  int32_t j = 0;
  for (int32_t k = 0; k < K; ++k) {
    const int32_t a = Rule::kVisitByValue ? pos_of_cat[k] : k;
    const int32_t members = pos_count[a];
    if (members - 1 > 0) {
      const double* col = ys + pos_start[a];
      const double mean_a = sorted_mean[a];
      const int32_t kept = F[a + 1] - F[a];  // members below +Inf
      double r2 = 0.0;
      for (int32_t i = 0; i < members; ++i) {
        const double yi = col[i];
        // An equal response held out leaves the very same table.
        if (i > 0 && std::memcmp(&yi, &col[i - 1], sizeof(double)) == 0) {
          gcv[j++] = r2;
          total = total + r2;
          continue;
        }
        const double v = (static_cast<double>(members) * mean_a - yi) / static_cast<double>(members - 1);
        const int32_t b = Rule::new_position(sorted_mean, order, K, a, v);

        // The leave-one-out order: position a moved to b.
        int32_t t = 0;
        E[0] = 0;
        cnt[0] = 0;
        for (int32_t p = 0; p < K; ++p) {
          int32_t src = p;
          if (b < a) src = (p < b || p > a) ? p : (p == b ? a : p - 1);
          else if (b > a) src = (p < a || p > b) ? p : (p == b ? a : p + 1);
          const double* seg = z_full + F[src];
          const int32_t len = F[src + 1] - F[src];
          if (src == a) {
            if (i < kept) {
              std::memcpy(z + t, seg, sizeof(double) * static_cast<size_t>(i));
              std::memcpy(z + t + i, seg + i + 1, sizeof(double) * static_cast<size_t>(len - i - 1));
              t += len - 1;
            } else {
              std::memcpy(z + t, seg, sizeof(double) * static_cast<size_t>(len));
              t += len;
            }
            cnt[p + 1] = cnt[p] + (members - 1);
          } else {
            std::memcpy(z + t, seg, sizeof(double) * static_cast<size_t>(len));
            t += len;
            cnt[p + 1] = cnt[p] + pos_count[src];
          }
          E[p + 1] = t;
        }

        const SearchResult f = prefix_search(z, E, cnt, K, min_len, D_loo, w);
        double pred;
        if (f.admissible) pred = f.accepted ? (b < f.s ? f.mL : f.mR) : kInf;
        else pred = (m_all * nd - yi) / (nd - 1.0);
        const double r = yi - pred;
        r2 = r * r;
        gcv[j++] = r2;
        total = total + r2;
      }
    } else {
      // One member, or none (a NaN category): no search.
      const double yi = members == 1 ? ys[pos_start[a]] : kInf;
      const double pred = (m_all * nd - yi) / (nd - 1.0);
      const double r = yi - pred;
      gcv[j++] = r * r;
      total = total + r * r;
    }
  }
  int32_t positive = 0;
  for (int32_t i = 0; i < n; ++i) positive += gcv[i] > 0.0;
  const double split_loss = total / static_cast<double>(positive);

  // Full-sample pass.
  const SearchResult f = prefix_search(z_full, F, cnt_full, K, min_len, nd, w);
  if (!f.accepted) {
    no_split_result(out);
    return;
  }
  const int32_t s = f.s;
  double* left_ind = out.column(7, n);
  double* right_ind = out.column(8, n);
  membership_walk<double>(xs, n, ordered_cat, s, left_ind, right_ind);

  if (Rule::kSideVectorOutputs) {
    const int32_t nl = F[s];
    const int32_t nr = F[K] - F[s];
    if (nl == 0) {
      no_split_result(out);
      return;
    }
    std::memcpy(out.matrix(5, nl, 1), z_full, sizeof(double) * static_cast<size_t>(nl));
    double* yr = out.column(6, nr);
    if (nr > 0) std::memcpy(yr, z_full + nl, sizeof(double) * static_cast<size_t>(nr));
  } else {
    int32_t nl = 0;
    for (int32_t r = 0; r < n; ++r) nl += left_ind[r] > 0.0;
    if (nl == 0) {
      no_split_result(out);
      return;
    }
    int32_t nr = 0;
    for (int32_t r = 0; r < n; ++r) nr += right_ind[r] > 0.0;
    double* yl = out.matrix(5, nl, 1);
    double* yr = out.column(6, nr);
    for (int32_t r = 0, il = 0, ir = 0; r < n; ++r) {
      if (left_ind[r] > 0.0) yl[il++] = ys[r];
      if (right_ind[r] > 0.0) yr[ir++] = ys[r];
    }
  }

  out.set_scalar(1, split_loss);
  out.set_pair(2, f.mL, f.mR);
  double* lc = out.column(3, s);
  for (int32_t p = 0; p < s; ++p) lc[p] = ordered_cat[p];
  double* rc = out.column(4, K - s);
  for (int32_t p = s; p < K; ++p) rc[p - s] = ordered_cat[p];
  double* g = out.column(9, n);
  for (int32_t i = 0; i < n; ++i) g[i] = gcv[i];
}

}  // namespace categorical_loo
}  // namespace splitmex
