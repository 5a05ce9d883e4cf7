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
// then run over that vector in exactly the order of the table form; only the
// side holding the held-out category is summed afresh, the other side being
// one already summed (a full-sample prefix or suffix, or a side of the
// entries without that category, shared by all of its members).
//
// Storage is taken from an Arena: the heap in the growable builds, the
// per-call work area in the fixed-storage build, O(n + K) either way.
// Nothing else is allocated before the outputs are written.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/cpu_features.hpp"
#include "common/cuts.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"
#include "common/stable_sort_into.hpp"
#include "common/stats.hpp"

namespace splitmex {
namespace categorical_loo {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Scratch storage of a call. Over a caller's block (the work area) it hands
// out consecutive pieces and refuses to go past the end; without one it
// takes every piece from the heap and frees them all when it goes.
class Arena {
public:
  Arena() = default;
  Arena(void* base, size_t bytes) : base_(static_cast<unsigned char*>(base)), cap_(base ? bytes : 0) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <class T>
  T* take(size_t count) {
    const size_t need = count * sizeof(T);
    if (base_ == nullptr) {
      std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[need > 0 ? need : 1]);
      if (!block) raise(ids::allocation, "out of memory allocating " + std::to_string(need) + " bytes of scratch");
      used_ += need;
      heap_.push_back(std::move(block));
      return reinterpret_cast<T*>(heap_.back().get());
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(base_) + used_;
    const uintptr_t aligned = (start + 63u) & ~static_cast<uintptr_t>(63u);
    const size_t offset = used_ + static_cast<size_t>(aligned - start);
    if (offset > cap_ || need > cap_ - offset) {
      raise(ids::allocation, "scratch storage of " + std::to_string(cap_) + " bytes is too small for " +
                                 std::to_string(offset + need) + " bytes");
    }
    used_ = offset + need;
    return reinterpret_cast<T*>(base_ + offset);
  }
  size_t used() const { return used_; }

private:
  unsigned char* base_ = nullptr;
  size_t cap_ = 0;
  size_t used_ = 0;
  std::vector<std::unique_ptr<unsigned char[]>> heap_;
};

// Bytes `run` takes from a caller's block for n observations (an upper
// bound: fewer than 48 arrays of at most n + 2 elements of at most 8 bytes).
inline size_t scratch_bytes(int32_t n) {
  const size_t m = static_cast<size_t>(n < 0 ? 0 : n) + 2;
  return 48 * (m * 8 + 64);
}

// ---------------------------------------------------------------------------
// Candidate evaluation. The sums of a candidate's sides are ordered sums, so
// they cannot be reordered; instead kLanes candidates are evaluated side by
// side, each lane keeping its own accumulator and visiting its own entries in
// order. A lane outside its range adds +0.0, which leaves an accumulator
// that started at +0.0 unchanged (it is never -0.0), so every lane holds the
// bits of the one-at-a-time loop. The lanes are packed W to a vector; every
// width runs the same IEEE operations (no contraction), so the width only
// changes the speed.

inline constexpr int kLanes = 8;

// Side statistics over lists of ranges of z (range ends ascending): the
// mean (NaN for an empty side) and the population variance (0 for an empty
// side), each side summed left to right as the two-pass `var` does.

inline double side_mean(double sum, int32_t len) { return len > 0 ? sum / static_cast<double>(len) : kNaN; }
inline double side_var(double acc, int32_t len) { return len > 0 ? acc / static_cast<double>(len) : 0.0; }

#define SPLITMEX_LANES_INLINE inline __attribute__((always_inline))

// The vectors are only ever built inside the functions below, all inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <int W>
struct VectorOf;
template <>
struct VectorOf<2> {
  typedef double d __attribute__((vector_size(16)));
  typedef long long i __attribute__((vector_size(16)));
};
template <>
struct VectorOf<4> {
  typedef double d __attribute__((vector_size(32)));
  typedef long long i __attribute__((vector_size(32)));
};

template <int W>
struct Lanes {
  typedef typename VectorOf<W>::d vd;
  typedef typename VectorOf<W>::i vi;
  static constexpr int kVec = kLanes / W;

  static SPLITMEX_LANES_INLINE void mask(int lane_lo, int lane_hi, int v, vi& m) {  // lanes in [lo, hi]
    for (int e = 0; e < W; ++e) m[e] = (W * v + e >= lane_lo && W * v + e <= lane_hi) ? -1LL : 0LL;
  }
  static SPLITMEX_LANES_INLINE void load(const double* p, int v, vd& r) {
    for (int e = 0; e < W; ++e) r[e] = p[W * v + e];
  }
  static SPLITMEX_LANES_INLINE void add_masked(vd& acc, const vd& x, const vi& m) {
    acc += reinterpret_cast<vd>(reinterpret_cast<vi>(x) & m);
  }

  // out[j] = sum over t < end[j] of (z[t] - m[j])^2, end nondecreasing.
  static SPLITMEX_LANES_INLINE void left_square_sums(const double* z, const int32_t* end, const double* m,
                                                     double* out) {
    vd mv[kVec], acc[kVec];
    for (int v = 0; v < kVec; ++v) {
      load(m, v, mv[v]);
      acc[v] = vd{};
    }
    int32_t t = 0;
    for (int k = 0; k < kLanes; ++k) {  // lanes k.. are inside until end[k]
      vi mk[kVec];
      for (int v = 0; v < kVec; ++v) mask(k, kLanes - 1, v, mk[v]);
      for (; t < end[k]; ++t) {
        const double zt = z[t];
#pragma GCC unroll 4
        for (int v = 0; v < kVec; ++v) {
          const vd d = zt - mv[v];
          add_masked(acc[v], d * d, mk[v]);
        }
      }
    }
    for (int v = 0; v < kVec; ++v)
      for (int e = 0; e < W; ++e) out[W * v + e] = acc[v][e];
  }

  // out[j] = sum over end[j] <= t < N of z[t] (Square: of (z[t] - m[j])^2).
  template <bool Square>
  static SPLITMEX_LANES_INLINE void right_sums(const double* z, int32_t N, const int32_t* end, const double* m,
                                               double* out) {
    vd mv[kVec], acc[kVec];
    for (int v = 0; v < kVec; ++v) {
      mv[v] = vd{};
      if (Square) load(m, v, mv[v]);
      acc[v] = vd{};
    }
    int32_t t = end[0];
    for (int k = 0; k < kLanes; ++k) {  // lanes ..k are inside from end[k]
      const int32_t hi = k + 1 < kLanes ? end[k + 1] : N;
      vi mk[kVec];
      for (int v = 0; v < kVec; ++v) mask(0, k, v, mk[v]);
      for (; t < hi; ++t) {
        const double zt = z[t];
#pragma GCC unroll 4
        for (int v = 0; v < kVec; ++v) {
          if (Square) {
            const vd d = zt - mv[v];
            add_masked(acc[v], d * d, mk[v]);
          } else {
            add_masked(acc[v], zt - vd{}, mk[v]);  // z - (+0) is z, signed zeros included
          }
        }
      }
    }
    for (int v = 0; v < kVec; ++v)
      for (int e = 0; e < W; ++e) out[W * v + e] = acc[v][e];
  }

  // Sides z[0, ends[k]) for k < m; prefix[t] is the running sum of z[0, t).
  static SPLITMEX_LANES_INLINE void left_stats(const double* z, const double* prefix, const int32_t* ends, int32_t m,
                                               double* mean, double* var) {
    for (int32_t first = 0; first < m; first += kLanes) {
      const int32_t used = m - first < kLanes ? m - first : kLanes;
      int32_t end[kLanes];
      double mm[kLanes], acc[kLanes];
      for (int j = 0; j < kLanes; ++j) {
        end[j] = ends[first + (j < used ? j : used - 1)];
        mm[j] = side_mean(prefix[end[j]], end[j]);
      }
      left_square_sums(z, end, mm, acc);
      for (int j = 0; j < used; ++j) {
        mean[first + j] = mm[j];
        var[first + j] = side_var(acc[j], end[j]);
      }
    }
  }

  // Sides z[ends[k], N) for k < m.
  static SPLITMEX_LANES_INLINE void right_stats(const double* z, int32_t N, const int32_t* ends, int32_t m,
                                                double* mean, double* var) {
    for (int32_t first = 0; first < m; first += kLanes) {
      const int32_t used = m - first < kLanes ? m - first : kLanes;
      int32_t end[kLanes];
      double mm[kLanes] = {}, sum[kLanes], acc[kLanes];
      for (int j = 0; j < kLanes; ++j) end[j] = ends[first + (j < used ? j : used - 1)];
      right_sums<false>(z, N, end, mm, sum);
      for (int j = 0; j < kLanes; ++j) mm[j] = side_mean(sum[j], N - end[j]);
      right_sums<true>(z, N, end, mm, acc);
      for (int j = 0; j < used; ++j) {
        mean[first + j] = mm[j];
        var[first + j] = side_var(acc[j], N - end[j]);
      }
    }
  }
};

#pragma GCC diagnostic pop

// Two doubles to a vector everywhere; four where the processor has AVX2
// (chosen at run time; the same operations, so the same bits).
#if SPLITMEX_AVX2_DISPATCH
__attribute__((target("avx2"))) inline void left_stats_avx2(const double* z, const double* prefix,
                                                            const int32_t* ends, int32_t m, double* mean,
                                                            double* var) {
  Lanes<4>::left_stats(z, prefix, ends, m, mean, var);
}
__attribute__((target("avx2"))) inline void right_stats_avx2(const double* z, int32_t N, const int32_t* ends,
                                                             int32_t m, double* mean, double* var) {
  Lanes<4>::right_stats(z, N, ends, m, mean, var);
}
#endif

inline void left_stats(const double* z, const double* prefix, const int32_t* ends, int32_t m, double* mean,
                       double* var) {
#if SPLITMEX_AVX2_DISPATCH
  if (cpu_has_avx2()) return left_stats_avx2(z, prefix, ends, m, mean, var);
#endif
  Lanes<2>::left_stats(z, prefix, ends, m, mean, var);
}

inline void right_stats(const double* z, int32_t N, const int32_t* ends, int32_t m, double* mean, double* var) {
#if SPLITMEX_AVX2_DISPATCH
  if (cpu_has_avx2()) return right_stats_avx2(z, N, ends, m, mean, var);
#endif
  Lanes<2>::right_stats(z, N, ends, m, mean, var);
}

inline void running_sums(const double* z, int32_t N, double* prefix) {
  double run = 0.0;
  prefix[0] = run;
  for (int32_t t = 0; t < N; ++t) {
    run = run + z[t];
    prefix[t + 1] = run;
  }
}

// ---------------------------------------------------------------------------
// Prefix search over one order of the K categories. Position p holds the
// side entries z[E[p] .. E[p+1]) and counts toward the sizes with
// cnt[p+1] - cnt[p] (cnt is the running count, cnt[0] = 0). Candidate s
// sends positions 0..s-1 left; it is admissible when both sides count at
// least min_length, and it is taken when its criterion
// (var_L * n_L + var_R * n_R) / D is strictly below the best so far.

struct SearchResult {
  bool admissible = false;  // some candidate met min_length on both sides
  bool accepted = false;    // some candidate improved on +Inf
  int32_t s = 0;            // left positions of the chosen candidate
  double mL = kInf;
  double mR = kInf;
};

// Per-candidate working lists (K entries each).
struct Candidates {
  int32_t* s;
  int32_t* end;
  double* mL;
  double* vL;
  double* mR;
  double* vR;

  static Candidates take(Arena& a, int32_t K) {
    const size_t m = static_cast<size_t>(K) + 1;
    return Candidates{a.take<int32_t>(m), a.take<int32_t>(m), a.take<double>(m),
                      a.take<double>(m),  a.take<double>(m),  a.take<double>(m)};
  }
};

inline int32_t admissible_candidates(const int64_t* cnt, int32_t K, double min_length, int32_t* out) {
  int32_t m = 0;
  for (int32_t s = 1; s < K; ++s) {
    const double nL = static_cast<double>(cnt[s]);
    const double nR = static_cast<double>(cnt[K] - cnt[s]);
    if (min_length <= nL && min_length <= nR) out[m++] = s;
  }
  return m;
}

// The first strictly smallest criterion among the m listed candidates.
inline SearchResult choose(const Candidates& c, int32_t m, const int64_t* cnt, int32_t K, double D) {
  SearchResult r;
  r.admissible = m > 0;
  double best = kInf;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t s = c.s[k];
    const double nL = static_cast<double>(cnt[s]);
    const double nR = static_cast<double>(cnt[K] - cnt[s]);
    const double crit = (c.vL[k] * nL + c.vR[k] * nR) / D;
    if (best > crit) {
      best = crit;
      r.accepted = true;
      r.s = s;
      r.mL = c.mL[k];
      r.mR = c.mR[k];
    }
  }
  return r;
}

// Side statistics of every cut s = 1 .. K - 1 of the full-sample order, left
// (positions 0..s-1) and right (s..K-1). A side that holds the same entries
// in the same order has the same statistics in any pass, so a leave-one-out
// search reuses them for the side without the held-out category.
struct FullSides {
  double* mL;
  double* vL;
  double* mR;
  double* vR;
};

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

  const int32_t N_full = F[K];
  double* prefix = arena.take<double>(static_cast<size_t>(n) + 1);
  double* z = arena.take<double>(static_cast<size_t>(n) + 1);
  int32_t* E = arena.take<int32_t>(static_cast<size_t>(K) + 1);
  int64_t* cnt = arena.take<int64_t>(static_cast<size_t>(K) + 1);
  double* gcv = arena.take<double>(static_cast<size_t>(n) + 1);
  Candidates cand = Candidates::take(arena, K);

  // Statistics of every full-sample prefix and suffix.
  FullSides full{arena.take<double>(static_cast<size_t>(K)), arena.take<double>(static_cast<size_t>(K)),
                 arena.take<double>(static_cast<size_t>(K)), arena.take<double>(static_cast<size_t>(K))};
  running_sums(z_full, N_full, prefix);
  left_stats(z_full, prefix, F + 1, K - 1, full.mL + 1, full.vL + 1);
  right_stats(z_full, N_full, F + 1, K - 1, full.mR + 1, full.vR + 1);

  // Per held-out category: the full-sample side entries without it, and the
  // statistics of the sides that lie between its old and new positions
  // without containing it (they do not depend on which member is held out).
  double* z_without = arena.take<double>(static_cast<size_t>(n) + 1);
  double* prefix_without = arena.take<double>(static_cast<size_t>(n) + 1);
  // [0]: left sides (by s, when b > a); [1]: right sides (by s - 1, when b < a).
  double* between_m[2];
  double* between_v[2];
  int32_t* between_stamp[2];
  for (int side = 0; side < 2; ++side) {
    between_m[side] = arena.take<double>(static_cast<size_t>(K) + 1);
    between_v[side] = arena.take<double>(static_cast<size_t>(K) + 1);
    between_stamp[side] = arena.take<int32_t>(static_cast<size_t>(K) + 1);
    for (int32_t p = 0; p <= K; ++p) between_stamp[side][p] = -1;
  }
  int32_t* missing = arena.take<int32_t>(static_cast<size_t>(K) + 1);
  int32_t* missing_end = arena.take<int32_t>(static_cast<size_t>(K) + 1);
  double* missing_m = arena.take<double>(static_cast<size_t>(K) + 1);
  double* missing_v = arena.take<double>(static_cast<size_t>(K) + 1);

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
      const int32_t N_without = N_full - kept;
      bool without_ready = false;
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
        const int32_t N = t;

        SearchResult f;
        const int32_t m = admissible_candidates(cnt, K, min_len, cand.s);
        if (m > 0) {
          // Candidates s <= b hold the held-out category on the right, the
          // others on the left; only that side is summed here.
          int32_t m1 = 0;
          while (m1 < m && cand.s[m1] <= b) ++m1;
          for (int32_t q = 0; q < m; ++q) cand.end[q] = E[cand.s[q]];
          running_sums(z, N, prefix);
          right_stats(z, N, cand.end, m1, cand.mR, cand.vR);
          left_stats(z, prefix, cand.end + m1, m - m1, cand.mL + m1, cand.vL + m1);

          // The other side: a full-sample prefix or suffix, or, between the
          // old and new positions, a side of the entries without category a
          // (left up to position s when b > a, right from position s - 1
          // when b < a).
          const bool left_between = b > a;
          const int side = left_between ? 0 : 1;
          const int32_t lo = left_between ? 0 : m1, hi = left_between ? m1 : m;
          int32_t need = 0;
          for (int32_t q = lo; q < hi; ++q) {
            const int32_t s = cand.s[q];
            const bool between = left_between ? s > a : s <= a;
            const int32_t key = left_between ? s : s - 1;
            if (between && between_stamp[side][key] != a) {
              missing[need] = key;
              missing_end[need] = left_between ? F[s + 1] - kept : F[s - 1];
              ++need;
            }
          }
          if (need > 0) {
            if (!without_ready) {
              std::memcpy(z_without, z_full, sizeof(double) * static_cast<size_t>(F[a]));
              std::memcpy(z_without + F[a], z_full + F[a + 1], sizeof(double) * static_cast<size_t>(N_full - F[a + 1]));
              running_sums(z_without, N_without, prefix_without);
              without_ready = true;
            }
            if (left_between) left_stats(z_without, prefix_without, missing_end, need, missing_m, missing_v);
            else right_stats(z_without, N_without, missing_end, need, missing_m, missing_v);
            for (int32_t q = 0; q < need; ++q) {
              between_m[side][missing[q]] = missing_m[q];
              between_v[side][missing[q]] = missing_v[q];
              between_stamp[side][missing[q]] = a;
            }
          }
          for (int32_t q = 0; q < m1; ++q) {
            const int32_t s = cand.s[q];
            const bool between = left_between && s > a;
            cand.mL[q] = between ? between_m[0][s] : full.mL[s];
            cand.vL[q] = between ? between_v[0][s] : full.vL[s];
          }
          for (int32_t q = m1; q < m; ++q) {
            const int32_t s = cand.s[q];
            const bool between = !left_between && s <= a;
            cand.mR[q] = between ? between_m[1][s - 1] : full.mR[s];
            cand.vR[q] = between ? between_v[1][s - 1] : full.vR[s];
          }
          f = choose(cand, m, cnt, K, D_loo);
        }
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

  // Full-sample pass, from the full-sample side statistics.
  const int32_t m_full = admissible_candidates(cnt_full, K, min_len, cand.s);
  for (int32_t q = 0; q < m_full; ++q) {
    const int32_t s = cand.s[q];
    cand.mL[q] = full.mL[s];
    cand.vL[q] = full.vL[s];
    cand.mR[q] = full.mR[s];
    cand.vR[q] = full.vR[s];
  }
  const SearchResult f = choose(cand, m_full, cnt_full, K, nd);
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
