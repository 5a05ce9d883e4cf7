// Rules shared by the searches: min_length conversions, candidate cuts, the
// equal-x penalty, the tie ramp, thresholds and sides, the membership walk,
// and the input checks the searches add to the frame's.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/entry.hpp"
#include "common/error.hpp"

namespace splitmex {

inline constexpr double kEqualXPenalty = 1e10;
inline constexpr double kTieRampStep = 2.220446049250313e-16;  // 2^-52

// int32 + 1 (or any b >= 0) that stays at the int32 maximum.
inline int32_t int32_saturating_add(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

// double -> int32 where min_length is int32: nearest, half away from zero,
// saturating; NaN gives 0.
inline int32_t int32_round_sat(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// double -> int32 where min_length is double: toward zero, saturating; NaN
// gives 0.
inline int32_t int32_trunc_sat(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A cut between two equal sorted x values is penalised; NaNs are never equal.
inline bool equal_x(double a, double b) { return a == b; }

// Midpoint threshold of two sorted neighbours.
inline double midpoint(double a, double b) { return (a + b) / 2.0; }

// Returned sides of a threshold: left x < t, right x >= t, a NaN x in neither.
inline void threshold_sides(const double* x, int32_t n, double t, uint8_t* left, uint8_t* right) {
  for (int32_t i = 0; i < n; ++i) {
    left[i] = x[i] < t;
    right[i] = x[i] >= t;
  }
}

// Is v one of cats[0..m)? Exact equality, so NaN is never a member.
inline bool is_member(double v, const double* cats, int32_t m) {
  int32_t count = 0;
  for (int32_t j = 0; j < m; ++j) count += (cats[j] == v);
  return count > 0;
}

// Indicator walk: the first row and every row whose x differs from the row
// before (NaN always differs) goes left exactly when it is a member of the
// left categories; any other row copies the previous decision. T is the
// indicator element type (double 0/1 or logical bytes).
template <class T>
inline void membership_walk(const double* x, int32_t n, const double* left_cats, int32_t m, T* left, T* right) {
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0 && x[k] == x[k - 1]) {
      left[k] = left[k - 1];
      right[k] = right[k - 1];
    } else {
      const bool member = is_member(x[k], left_cats, m);
      left[k] = static_cast<T>(member ? 1 : 0);
      right[k] = static_cast<T>(member ? 0 : 1);
    }
  }
}

// y and x of different lengths: every search indexes both by the same row.
inline void require_same_length(const Call& c) {
  if (c.in1.n != c.in2.n) {
    raise(ids::length_mismatch, "y has " + std::to_string(c.in1.n) + " elements and x has " + std::to_string(c.in2.n) +
                                    "; they must have the same length");
  }
}

// min_length must be at least 1 (a whole or fractional number; not NaN).
inline void require_min_length_at_least_one(double v) {
  if (!(v >= 1.0)) {
    raise(ids::min_length, "min_length must be at least 1 (got " + std::to_string(v) + ")");
  }
}

}  // namespace splitmex
