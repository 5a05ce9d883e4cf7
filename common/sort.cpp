/*
 * Sorts index vectors rather than the data, and reduces a vector to its distinct values. The
 * comparators treat two NaNs as equal, which gives std::stable_sort the strict weak order it
 * requires. unique sorts a copy and hands it to unique_sorted, which relies on equal values being
 * adjacent.
 */
#include "common/sort.hpp"

#include <algorithm>
#include <numeric>

namespace splitmex {

std::vector<int32_t> sort_perm(const double* v, int32_t n) {
  std::vector<int32_t> perm(static_cast<size_t>(n < 0 ? 0 : n));
  std::iota(perm.begin(), perm.end(), 0);
  // A stable sort under a strict weak order has one result, so any stable
  // algorithm gives the merge sort's permutation.
  std::stable_sort(perm.begin(), perm.end(), [v](int32_t a, int32_t b) { return less_nan_last(v[a], v[b]); });
  return perm;
}

std::vector<int32_t> sortrows_perm(int32_t n, const std::vector<SortKey>& keys) {
  std::vector<int32_t> perm(static_cast<size_t>(n < 0 ? 0 : n));
  std::iota(perm.begin(), perm.end(), 0);
  std::stable_sort(perm.begin(), perm.end(), [&keys](int32_t a, int32_t b) {
    for (const SortKey& k : keys) {
      const double va = k.column[a];
      const double vb = k.column[b];
      if (k.descending) {
        // Neither test true means equal values or two NaNs, so the next key decides.
        if (greater_nan_first(va, vb)) return true;
        if (greater_nan_first(vb, va)) return false;
      } else {
        if (less_nan_last(va, vb)) return true;
        if (less_nan_last(vb, va)) return false;
      }
    }
    return false;
  });
  return perm;
}

std::vector<int32_t> sortrows_perm(int32_t n, std::initializer_list<SortKey> keys) {
  return sortrows_perm(n, std::vector<SortKey>(keys));
}

std::vector<double> unique_sorted(const double* s, int32_t n) {
  std::vector<double> out;
  int32_t i = 0;
  while (i < n) {
    const double v = s[i];
    out.push_back(v);
    // NaN never equals itself, so the run loop below would not advance i and the outer loop would
    // never end.
    if (std::isnan(v)) {
      ++i;
      continue;
    }
    while (i < n && s[i] == v) ++i;
  }
  return out;
}

// For example, {2, NaN, 1, 2} gives {1, 2, NaN}.
std::vector<double> unique(const double* v, int32_t n) {
  std::vector<double> s(v, v + (n < 0 ? 0 : n));
  std::stable_sort(s.begin(), s.end(), less_nan_last);
  return unique_sorted(s.data(), n);
}

}  // namespace splitmex
