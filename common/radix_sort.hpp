// Stable ascending sort permutation by least-significant-digit radix sort
// of the NaN-last keys: the very permutation of sort_perm (a stable sort
// under one order has one result), in linear time, for long columns.
#pragma once

#include <cstdint>
#include <vector>

namespace splitmex {

// 0-based positions into v: ascending, equal values (-0 and +0 included) in
// input order, every NaN after every number in input order. Short columns
// go to sort_perm.
std::vector<int32_t> radix_sort_perm(const double* v, int32_t n);

}  // namespace splitmex
