// Integer keys that order doubles as the row sorts do, for sorts that
// compare keys instead of doubles: ascending with every NaN after every
// number (all NaNs one key), -0 and +0 one key. The complement of a key
// orders descending with NaN first.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace splitmex {

inline uint64_t nan_last_key(double v) {
  if (std::isnan(v)) return ~uint64_t{0};
  if (v == 0.0) v = 0.0;  // -0 sorts as +0
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return (u >> 63) ? ~u : (u | (uint64_t{1} << 63));
}

inline uint64_t nan_first_descending_key(double v) { return ~nan_last_key(v); }

}  // namespace splitmex
