// Stable sort permutations into caller-provided storage: for searches that
// must not allocate (fixed storage builds) and for multi-key orders.
#pragma once

#include <cstdint>

#include "common/sort.hpp"

namespace splitmex {

// Bottom-up merge sort of the positions 0..n-1 by `less`, written to perm;
// scratch holds n more positions. The left element is taken unless the
// right one is strictly less, so equal elements keep their input order.
template <class Less>
inline void stable_sort_perm_into(int32_t n, int32_t* perm, int32_t* scratch, Less less) {
  for (int32_t i = 0; i < n; ++i) perm[i] = i;
  int32_t* src = perm;
  int32_t* dst = scratch;
  for (int32_t width = 1; width < n; width = (width > n / 2) ? n : width * 2) {
    for (int32_t lo = 0; lo < n; lo += 2 * width) {
      const int32_t mid = (n - lo > width) ? lo + width : n;
      const int32_t hi = (n - mid > width) ? mid + width : n;
      int32_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) dst[k++] = less(src[j], src[i]) ? src[j++] : src[i++];
      while (i < mid) dst[k++] = src[i++];
      while (j < hi) dst[k++] = src[j++];
    }
    int32_t* t = src;
    src = dst;
    dst = t;
  }
  if (src != perm)
    for (int32_t i = 0; i < n; ++i) perm[i] = src[i];
}

// Ascending with NaN last (the order of sort and unique).
inline void sort_perm_into(const double* v, int32_t n, int32_t* perm, int32_t* scratch) {
  stable_sort_perm_into(n, perm, scratch, [v](int32_t a, int32_t b) { return less_nan_last(v[a], v[b]); });
}

// Rows (first[r], second[r]) by the first column, then the second, both
// ascending with NaN last (two NaNs defer to the next key).
inline void sortrows2_perm_into(const double* first, const double* second, int32_t n, int32_t* perm,
                                int32_t* scratch) {
  stable_sort_perm_into(n, perm, scratch, [first, second](int32_t a, int32_t b) {
    if (less_nan_last(first[a], first[b])) return true;
    if (less_nan_last(first[b], first[a])) return false;
    return less_nan_last(second[a], second[b]);
  });
}

}  // namespace splitmex

namespace splitmex {

// Distinct values of an ascending, NaN-last array into out (room for n):
// each run of equal values once (the first of the run kept; -0 and +0
// equal), every NaN as an element of its own. Returns their number.
inline int32_t unique_sorted_into(const double* s, int32_t n, double* out) {
  int32_t k = 0;
  int32_t i = 0;
  while (i < n) {
    const double v = s[i];
    out[k++] = v;
    if (v != v) {
      ++i;
      continue;
    }
    while (i < n && s[i] == v) ++i;
  }
  return k;
}

}  // namespace splitmex
