// Stable ascending sort permutation without allocation: a bottom-up merge
// sort over caller-provided buffers, for the searches that keep all their
// scratch in a fixed block. Same order as sort_perm: equal values (-0 and +0
// included) keep input order, every NaN goes after every number, in input
// order. A merge takes the left element unless the right one is strictly
// smaller under that order.
#pragma once

#include <cstdint>

#include "common/sort.hpp"

namespace splitmex {

// perm and scratch hold n positions each; on return perm[r] is the 0-based
// input position of the r-th smallest value of v.
inline void sort_perm_into(const double* v, int32_t n, int32_t* perm, int32_t* scratch) {
  for (int32_t i = 0; i < n; ++i) perm[i] = i;
  int32_t* src = perm;
  int32_t* dst = scratch;
  const int64_t len = n;
  for (int64_t width = 1; width < len; width *= 2) {
    for (int64_t lo = 0; lo < len; lo += 2 * width) {
      const int64_t mid = lo + width < len ? lo + width : len;
      const int64_t hi = mid + width < len ? mid + width : len;
      int64_t a = lo, b = mid, o = lo;
      while (a < mid && b < hi) dst[o++] = less_nan_last(v[src[b]], v[src[a]]) ? src[b++] : src[a++];
      while (a < mid) dst[o++] = src[a++];
      while (b < hi) dst[o++] = src[b++];
    }
    int32_t* t = src;
    src = dst;
    dst = t;
  }
  if (src != perm)
    for (int32_t i = 0; i < n; ++i) perm[i] = src[i];
}

}  // namespace splitmex
