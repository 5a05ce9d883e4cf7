// First minimum or maximum with its position: leading NaNs are skipped, a
// later element replaces the current one only when strictly better, all NaN
// gives position 1, an empty vector raises the no-candidate error.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/error.hpp"

namespace splitmex {

struct Extreme {
  double value;
  int32_t index;  // 1-based
};

[[noreturn]] void raise_no_candidate();

// The same rule over candidates offered one at a time, positions in
// increasing order: a NaN is never taken, the first other value is, and a
// later one only when strictly smaller (Max: strictly greater; -0 and +0 are
// equal). Until a value is taken, `index` is the position given at
// construction.
template <bool Max, class Pos = int32_t>
struct RunningExtreme {
  double value = std::numeric_limits<double>::quiet_NaN();  // NaN while nothing is taken
  Pos index;

  explicit RunningExtreme(Pos none) : index(none) {}

  void offer(double v, Pos at) {
    // While value is NaN the comparison is false, so any non-NaN v is taken.
    if (!(Max ? v <= value : v >= value) && v == v) {
      value = v;
      index = at;
    }
  }
  bool found() const { return value == value; }
};

using RunningMin = RunningExtreme<false>;
using RunningMax = RunningExtreme<true>;

template <bool Max>
inline Extreme first_extreme(const double* v, int32_t n) {
  if (n <= 0) raise_no_candidate();
  RunningExtreme<Max> best(1);
  for (int32_t k = 0; k < n; ++k) best.offer(v[k], k + 1);
  if (!best.found()) return {v[0], 1};
  return {best.value, best.index};
}

inline Extreme first_min(const double* v, int32_t n) { return first_extreme<false>(v, n); }
inline Extreme first_max(const double* v, int32_t n) { return first_extreme<true>(v, n); }

}  // namespace splitmex
