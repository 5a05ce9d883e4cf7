// Stable sorts with NaN last, multi-key row sorts and distinct values.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace splitmex {

// Ascending order with every NaN after every number; -0 and +0 equal.
inline bool less_nan_last(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }
// Descending order with every NaN first.
inline bool greater_nan_first(double a, double b) { return !std::isnan(b) && (std::isnan(a) || a > b); }

// Stable ascending sort permutation (0-based positions into v): equal values
// keep input order, NaNs go last in input order.
std::vector<int32_t> sort_perm(const double* v, int32_t n);

// One key of a row sort: a column and its direction. An ascending key puts
// NaN last, a descending key NaN first; equal values (or two NaNs) defer to
// the next key; rows equal on every key keep their input order.
struct SortKey {
  const double* column;
  bool descending = false;
};

// Permutation (0-based) that sorts n rows by the keys in turn.
std::vector<int32_t> sortrows_perm(int32_t n, std::initializer_list<SortKey> keys);
std::vector<int32_t> sortrows_perm(int32_t n, const std::vector<SortKey>& keys);

// Gather v by a permutation: out[i] = v[perm[i]].
template <class T>
inline std::vector<T> gather(const T* v, const std::vector<int32_t>& perm) {
  std::vector<T> out(perm.size());
  for (size_t i = 0; i < perm.size(); ++i) out[i] = v[perm[i]];
  return out;
}

// Distinct values ascending: -Inf once, each run of equal values once (-0
// and +0 equal; the first of the run in sorted order is kept), +Inf once,
// every NaN as an element of its own at the end.
std::vector<double> unique(const double* v, int32_t n);

// The same for values already sorted ascending with NaN last.
std::vector<double> unique_sorted(const double* sorted, int32_t n);

}  // namespace splitmex
