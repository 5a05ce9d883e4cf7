// First minimum or maximum with its position: leading NaNs are skipped, a
// later element replaces the current one only when strictly better, all NaN
// gives position 1, an empty vector raises the no-candidate error.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/error.hpp"

namespace splitmex {

struct Extreme {
  double value;
  int32_t index;  // 1-based
};

[[noreturn]] void raise_no_candidate();

template <bool Max>
inline Extreme first_extreme(const double* v, int32_t n) {
  if (n <= 0) raise_no_candidate();
  int32_t i = 0;
  while (i < n && std::isnan(v[i])) ++i;
  if (i == n) return {v[0], 1};
  Extreme best{v[i], i + 1};
  for (int32_t k = i + 1; k < n; ++k) {
    if (Max ? (v[k] > best.value) : (v[k] < best.value)) best = {v[k], k + 1};
  }
  return best;
}

inline Extreme first_min(const double* v, int32_t n) { return first_extreme<false>(v, n); }
inline Extreme first_max(const double* v, int32_t n) { return first_extreme<true>(v, n); }

}  // namespace splitmex
