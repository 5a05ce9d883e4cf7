// Per-cut side statistics of a sorted column v[0..m), several cuts at a time.
//
// Cut k (1 <= k <= m-1) puts rows 0..k-1 on the left and k..m-1 on the
// right. For the cuts k = lo..hi:
//   left_means     avg[k] = (v[0] + ... + v[k-1]) / k, one running sum from +0
//   left_squares   q[k] = sum over i < k of (v[i] - mu[k])^2
//   right_means    avg[k] = (v[k] + ... + v[m-1]) / (m - k)
//   right_squares  q[k] = sum over i >= k of (v[i] - mu[k])^2
// Every side sum but the running one starts at +0 and adds its rows in row
// order, each cut on its own. Cuts are independent, so a block of 4W cuts
// keeps its sums in W-lane vectors while the rows stream past; each lane
// still sees exactly the scalar operations in the scalar order (no
// contraction, vector arithmetic rounds lane by lane), so the lane width
// changes the speed only: two lanes everywhere, four inside functions
// compiled for AVX2 (see common/cpu_features.hpp).
#pragma once

#include <cstdint>
#include <cstring>

// The kernels are always inlined, so that inside a function compiled for
// AVX2 the four-lane forms are compiled for it too; four-lane values only
// ever pass between inlined functions, so no calling convention is at stake.
// The warning of one (-Wpsabi) is off for the definitions here; GCC gives
// it again at the end of a translation unit that uses the four-lane forms,
// so such a file turns it off itself.
#define SPLITMEX_KERNEL_INLINE inline __attribute__((always_inline))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace splitmex {
namespace cut_kernels {

using v2d = double __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));

template <class V>
struct Lanes;
template <>
struct Lanes<v2d> {
  static constexpr int W = 2;
  static SPLITMEX_KERNEL_INLINE v2d splat(double a) { return v2d{a, a}; }
  static SPLITMEX_KERNEL_INLINE v2d iota() { return v2d{0.0, 1.0}; }
};
template <>
struct Lanes<v4d> {
  static constexpr int W = 4;
  static SPLITMEX_KERNEL_INLINE v4d splat(double a) { return v4d{a, a, a, a}; }
  static SPLITMEX_KERNEL_INLINE v4d iota() { return v4d{0.0, 1.0, 2.0, 3.0}; }
};

template <class V>
SPLITMEX_KERNEL_INLINE V loadv(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
SPLITMEX_KERNEL_INLINE void storev(double* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Four vectors of accumulators, kept in registers while the rows stream
// past: 4W cuts at a time.
template <class V>
struct Block {
  static constexpr int32_t kCuts = 4 * Lanes<V>::W;
  V a0, a1, a2, a3;
  static SPLITMEX_KERNEL_INLINE Block load(const double* p) {
    constexpr int W = Lanes<V>::W;
    return {loadv<V>(p), loadv<V>(p + W), loadv<V>(p + 2 * W), loadv<V>(p + 3 * W)};
  }
  static SPLITMEX_KERNEL_INLINE Block zero() {
    const V z = Lanes<V>::splat(0.0);
    return {z, z, z, z};
  }
  SPLITMEX_KERNEL_INLINE void store(double* p) const {
    constexpr int W = Lanes<V>::W;
    storev(p, a0);
    storev(p + W, a1);
    storev(p + 2 * W, a2);
    storev(p + 3 * W, a3);
  }
};

// acc += v for every cut of the block, for each row value v in turn.
template <class V>
SPLITMEX_KERNEL_INLINE void stream_sums(Block<V>& acc, const double* v, int32_t from, int32_t to) {
  Block<V> a = acc;
  for (int32_t e = from; e < to; ++e) {
    const V ve = Lanes<V>::splat(v[e]);
    a.a0 += ve;
    a.a1 += ve;
    a.a2 += ve;
    a.a3 += ve;
  }
  acc = a;
}

// acc += (v - mu)^2 for every cut of the block, for each row value v in turn.
template <class V>
SPLITMEX_KERNEL_INLINE void stream_squares(Block<V>& acc, const Block<V>& mu, const double* v, int32_t from,
                                           int32_t to) {
  Block<V> a = acc;
  for (int32_t e = from; e < to; ++e) {
    const V ve = Lanes<V>::splat(v[e]);
    const V d0 = ve - mu.a0, d1 = ve - mu.a1, d2 = ve - mu.a2, d3 = ve - mu.a3;
    a.a0 += d0 * d0;
    a.a1 += d1 * d1;
    a.a2 += d2 * d2;
    a.a3 += d3 * d3;
  }
  acc = a;
}

// avg[k] = (running sum of v[0..k)) / k for k = lo..hi.
SPLITMEX_KERNEL_INLINE void left_means(const double* v, int32_t lo, int32_t hi, double* avg) {
  double s = 0.0;
  for (int32_t k = 1; k <= hi; ++k) {
    s += v[k - 1];
    if (k >= lo) avg[k] = s / static_cast<double>(k);
  }
}

// q[k] = sum over rows i < k of (v[i] - mu[k])^2 for k = lo..hi.
template <class V>
SPLITMEX_KERNEL_INLINE void left_squares(const double* v, int32_t lo, int32_t hi, const double* mu, double* q) {
  constexpr int32_t B = Block<V>::kCuts;
  int32_t k0 = lo;
  for (; k0 + B - 1 <= hi; k0 += B) {
    // Rows 0..k0-1 lie left of every cut of the block ...
    Block<V> acc = Block<V>::zero();
    stream_squares(acc, Block<V>::load(mu + k0), v, 0, k0);
    double a[B];
    acc.store(a);
    // ... rows k0..k0+B-2 left of its later cuts only.
    for (int32_t i = k0; i < k0 + B - 1; ++i)
      for (int32_t b = i - k0 + 1; b < B; ++b) {
        const double d = v[i] - mu[k0 + b];
        a[b] += d * d;
      }
    for (int32_t b = 0; b < B; ++b) q[k0 + b] = a[b];
  }
  for (int32_t k = k0; k <= hi; ++k) {
    double acc = 0.0;
    for (int32_t i = 0; i < k; ++i) {
      const double d = v[i] - mu[k];
      acc += d * d;
    }
    q[k] = acc;
  }
}

// avg[k] = (v[k] + ... + v[m-1]) / (m - k) for k = lo..hi. Each side's sum
// runs from its own first row rightwards, so a block of cuts takes its own
// first rows one by one and then streams the rows right of the whole block.
template <class V>
SPLITMEX_KERNEL_INLINE void right_means(const double* v, int32_t m, int32_t lo, int32_t hi, double* avg) {
  constexpr int32_t B = Block<V>::kCuts;
  int32_t k0 = lo;
  for (; k0 + B - 1 <= hi; k0 += B) {
    double a[B];
    for (int32_t b = 0; b < B; ++b) a[b] = 0.0;
    for (int32_t i = k0; i < k0 + B; ++i)
      for (int32_t b = 0; b <= i - k0; ++b) a[b] += v[i];
    Block<V> acc = Block<V>::load(a);
    stream_sums(acc, v, k0 + B, m);
    acc.store(avg + k0);
  }
  for (int32_t k = k0; k <= hi; ++k) {
    double acc = 0.0;
    for (int32_t i = k; i < m; ++i) acc += v[i];
    avg[k] = acc;
  }
  for (int32_t k = lo; k <= hi; ++k) avg[k] = avg[k] / static_cast<double>(m - k);
}

// q[k] = sum over rows i = k..m-1 of (v[i] - mu[k])^2 for k = lo..hi.
template <class V>
SPLITMEX_KERNEL_INLINE void right_squares(const double* v, int32_t m, int32_t lo, int32_t hi, const double* mu,
                                          double* q) {
  constexpr int32_t B = Block<V>::kCuts;
  int32_t k0 = lo;
  for (; k0 + B - 1 <= hi; k0 += B) {
    double a[B];
    for (int32_t b = 0; b < B; ++b) a[b] = 0.0;
    for (int32_t i = k0; i < k0 + B; ++i)
      for (int32_t b = 0; b <= i - k0; ++b) {
        const double d = v[i] - mu[k0 + b];
        a[b] += d * d;
      }
    Block<V> acc = Block<V>::load(a);
    stream_squares(acc, Block<V>::load(mu + k0), v, k0 + B, m);
    acc.store(q + k0);
  }
  for (int32_t k = k0; k <= hi; ++k) {
    double acc = 0.0;
    for (int32_t i = k; i < m; ++i) {
      const double d = v[i] - mu[k];
      acc += d * d;
    }
    q[k] = acc;
  }
}

}  // namespace cut_kernels
}  // namespace splitmex

#pragma GCC diagnostic pop
