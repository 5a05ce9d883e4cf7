// Sums, means and variances in their fixed order: left to right, two-pass.
#pragma once

#include <cstdint>
#include <limits>

namespace splitmex {

// Left-to-right sum of v[0..n).
inline double sum(const double* v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += v[i];
  return s;
}

// Left-to-right sum divided by n; NaN for an empty vector.
inline double mean(const double* v, int32_t n) {
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  return sum(v, n) / static_cast<double>(n);
}

// Two-pass variance given its first pass, the left-to-right sum of v[0..n)
// (a running sum over a growing prefix is that sum): the mean, then the sum
// of squared deviations, divided by n (population, var(v,1)) or by n - 1 (by
// 1 when n is 1). 0 when empty.
inline double var_given_sum(const double* v, int32_t n, double sum_v, bool population) {
  if (n == 0) return 0.0;
  const double m = sum_v / static_cast<double>(n);
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = v[i] - m;
    s += d * d;
  }
  const int32_t div = population ? n : (n > 1 ? n - 1 : 1);
  return s / static_cast<double>(div);
}

// Two-pass variance of v[0..n), both passes left to right.
inline double var(const double* v, int32_t n, bool population) {
  return var_given_sum(v, n, sum(v, n), population);
}

}  // namespace splitmex
