// Shared search kernels of common/: the running first extreme, and the
// per-cut side sums at every lane width against their one-cut-at-a-time
// definitions, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "common/cpu_features.hpp"
#include "common/cut_kernels.hpp"
#include "common/extreme.hpp"

namespace splitmex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Offered at positions 10, 11, ...; the tracker is made with position -1,
// which must survive when nothing but NaN is offered.
TEST(CommonKernelsRunningExtreme, PositionsAndNanRule) {
  struct Case {
    std::vector<double> v;
    int64_t min_at, max_at;  // -1: nothing taken
  };
  const Case cases[] = {
      {{}, -1, -1},
      {{kNaN, kNaN, kNaN}, -1, -1},   // NaN never taken, the made position stays
      {{kNaN, 5, kNaN, 5, 7}, 11, 14},  // first non-NaN taken, ties keep it
      {{0.0, -0.0, 1, -1}, 13, 12},     // -0 equals +0
  };
  for (const Case& c : cases) {
    RunningExtreme<false, int64_t> lo(-1);
    RunningExtreme<true, int64_t> hi(-1);
    for (size_t k = 0; k < c.v.size(); ++k) {
      lo.offer(c.v[k], 10 + static_cast<int64_t>(k));
      hi.offer(c.v[k], 10 + static_cast<int64_t>(k));
    }
    EXPECT_EQ(lo.index, c.min_at);
    EXPECT_EQ(hi.index, c.max_at);
    EXPECT_EQ(lo.found(), c.min_at >= 0);
    EXPECT_EQ(hi.found(), c.max_at >= 0);
  }
}

// ---------------------------------------------------------------------------
// cut kernels

struct CutStats {
  std::vector<double> avg_l, sq_l, avg_r, sq_r;
  explicit CutStats(int32_t m) : avg_l(m, -1.0), sq_l(m, -1.0), avg_r(m, -1.0), sq_r(m, -1.0) {}
};

template <class V>
inline __attribute__((always_inline)) void cut_stats(const double* v, int32_t m, int32_t lo, int32_t hi, CutStats& o) {
  cut_kernels::left_means(v, lo, hi, o.avg_l.data());
  cut_kernels::left_squares<V>(v, lo, hi, o.avg_l.data(), o.sq_l.data());
  cut_kernels::right_means<V>(v, m, lo, hi, o.avg_r.data());
  cut_kernels::right_squares<V>(v, m, lo, hi, o.avg_r.data(), o.sq_r.data());
}

void cut_stats_two(const double* v, int32_t m, int32_t lo, int32_t hi, CutStats& o) {
  cut_stats<cut_kernels::v2d>(v, m, lo, hi, o);
}
#if SPLITMEX_AVX2_DISPATCH
#pragma GCC diagnostic ignored "-Wpsabi"  // four-lane values pass only between inlined functions
__attribute__((target("avx2"))) void cut_stats_four(const double* v, int32_t m, int32_t lo, int32_t hi, CutStats& o) {
  cut_stats<cut_kernels::v4d>(v, m, lo, hi, o);
}
#endif

// One cut at a time: every side sum from +0 in row order (the left mean
// from the running prefix sum).
CutStats cut_stats_scalar(const std::vector<double>& v, int32_t lo, int32_t hi) {
  const int32_t m = static_cast<int32_t>(v.size());
  CutStats o(m);
  double prefix = 0.0;
  for (int32_t k = 1; k <= hi; ++k) {
    prefix += v[k - 1];
    if (k < lo) continue;
    const double al = prefix / k;
    double sr = 0.0, ql = 0.0, qr = 0.0;
    for (int32_t i = k; i < m; ++i) sr += v[i];
    const double ar = sr / (m - k);
    for (int32_t i = 0; i < k; ++i) ql += (v[i] - al) * (v[i] - al);
    for (int32_t i = k; i < m; ++i) qr += (v[i] - ar) * (v[i] - ar);
    o.avg_l[k] = al;
    o.sq_l[k] = ql;
    o.avg_r[k] = ar;
    o.sq_r[k] = qr;
  }
  return o;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Cut ranges with and without whole blocks (8 and 16 cuts), starting past
// cut 1 and ending before m - 1; magnitudes far apart so that any other
// order of a sum moves bits, and trailing -0 rows whose right sides must sum
// to +0 from the +0 start.
TEST(CommonKernelsCutSums, EveryLaneWidthMatchesOneCutAtATime) {
  constexpr int32_t m = 45;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> v(m);
  for (int32_t i = 0; i < m; ++i) v[i] = unit(rng) * (i % 3 == 0 ? 1e8 : i % 3 == 1 ? 1.0 : 1e-8);
  v[m - 1] = v[m - 2] = v[m - 3] = -0.0;
  struct Range {
    int32_t lo, hi;
  };
  // {37, 44} and {29, 44} end a whole block of 8 and of 16 cuts at the -0 rows.
  const Range ranges[] = {{1, m - 1}, {3, m - 4}, {5, 12}, {2, 21}, {7, 7}, {9, 8}, {37, 44}, {29, 44}};
  for (const Range& r : ranges) {
    const CutStats want = cut_stats_scalar(v, r.lo, r.hi);
    using Kernel = void (*)(const double*, int32_t, int32_t, int32_t, CutStats&);
    std::vector<Kernel> kernels = {cut_stats_two};
#if SPLITMEX_AVX2_DISPATCH
    if (cpu_has_avx2()) kernels.push_back(cut_stats_four);
#endif
    for (size_t w = 0; w < kernels.size(); ++w) {
      CutStats got(m);
      kernels[w](v.data(), m, r.lo, r.hi, got);
      EXPECT_TRUE(same_bits(got.avg_l, want.avg_l)) << "lo " << r.lo << " hi " << r.hi << " kernel " << w;
      EXPECT_TRUE(same_bits(got.sq_l, want.sq_l)) << "lo " << r.lo << " hi " << r.hi << " kernel " << w;
      EXPECT_TRUE(same_bits(got.avg_r, want.avg_r)) << "lo " << r.lo << " hi " << r.hi << " kernel " << w;
      EXPECT_TRUE(same_bits(got.sq_r, want.sq_r)) << "lo " << r.lo << " hi " << r.hi << " kernel " << w;
    }
  }
}

}  // namespace
}  // namespace splitmex
