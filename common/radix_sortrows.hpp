// Stable multi-key row sort permutations by least-significant-digit radix
// sort over 64-bit integer keys (sort_key.hpp gives keys that order doubles
// as the row sorts do): the permutation of sortrows_perm for the same
// orders, in time linear in n per key byte that varies (a byte shared by
// every key is skipped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

namespace splitmex {

namespace radix_detail {

struct Item {
  uint64_t key;
  int32_t pos;
};

// Stable counting-sort scatter of a into b by the digit of each item.
template <class Digit>
inline void scatter(size_t m, const Item* a, Item* b, size_t* count, int buckets, const Digit& digit) {
  size_t s = 0;
  for (int v = 0; v < buckets; ++v) {
    const size_t t = count[v];
    count[v] = s;
    s += t;
  }
  for (size_t i = 0; i < m; ++i) b[count[digit(a[i].key)]++] = a[i];
}

// One stable sort of the rows, in their current order, by one key: ties keep
// the order they had. A key of two values (labels, the means of one-row
// categories) takes one pass; any other one pass per byte that is not the
// same in every key.
template <class Key>
inline void sort_by_key(size_t m, int32_t* perm, Item*& a, Item*& b, const Key& key) {
  const uint64_t k1 = key(perm[0]);
  uint64_t k2 = k1;
  bool many = false;  // more than two values
  uint64_t all_and = ~uint64_t{0}, all_or = 0;
  for (size_t i = 0; i < m; ++i) {
    const uint64_t k = key(perm[i]);
    a[i] = Item{k, perm[i]};
    all_and &= k;
    all_or |= k;
    if (!many && k != k1 && k != k2) {
      if (k2 == k1) {
        k2 = k;
      } else {
        many = true;
      }
    }
  }
  if (all_and == all_or) return;  // one value: the order stands
  if (!many) {
    const uint64_t hi = k1 < k2 ? k2 : k1;
    size_t count[2] = {0, 0};
    for (size_t i = 0; i < m; ++i) ++count[a[i].key == hi];
    scatter(m, a, b, count, 2, [hi](uint64_t k) { return static_cast<size_t>(k == hi); });
    std::swap(a, b);
  } else {
    const uint64_t varies = all_and ^ all_or;
    int digits[8];
    int n_digits = 0;
    for (int d = 0; d < 8; ++d)
      if ((varies >> (8 * d)) & 0xff) digits[n_digits++] = d;
    std::vector<size_t> count(static_cast<size_t>(n_digits) * 256, 0);
    for (size_t i = 0; i < m; ++i)
      for (int q = 0; q < n_digits; ++q) ++count[static_cast<size_t>(q) * 256 + ((a[i].key >> (8 * digits[q])) & 0xff)];
    for (int q = 0; q < n_digits; ++q) {
      const int shift = 8 * digits[q];
      scatter(m, a, b, count.data() + static_cast<size_t>(q) * 256, 256,
              [shift](uint64_t k) { return static_cast<size_t>((k >> shift) & 0xff); });
      std::swap(a, b);
    }
  }
  for (size_t i = 0; i < m; ++i) perm[i] = a[i].pos;
}

template <class Tuple, size_t... I>
inline void sort_by_keys_last_first(size_t m, int32_t* perm, Item* a, Item* b, const Tuple& keys,
                                    std::index_sequence<I...>) {
  (sort_by_key(m, perm, a, b, std::get<sizeof...(I) - 1 - I>(keys)), ...);
}

}  // namespace radix_detail

// Rows 0..n-1, given in the order `perm`, sorted stably by the first key,
// ties by the second, and so on: rows equal on every key keep their order in
// `perm`. Each key is a callable giving the uint64_t key of row r (0-based).
template <class... Keys>
inline void radix_resort_perm(std::vector<int32_t>& perm, const Keys&... keys) {
  const size_t m = perm.size();
  if (m < 2) return;
  // Fully written before they are read: left uninitialised.
  std::unique_ptr<radix_detail::Item[]> a(new radix_detail::Item[m]), b(new radix_detail::Item[m]);
  radix_detail::sort_by_keys_last_first(m, perm.data(), a.get(), b.get(), std::forward_as_tuple(keys...),
                                        std::index_sequence_for<Keys...>{});
}

// Permutation (0-based) sorting rows 0..n-1 ascending by the first key, ties
// by the second, and so on; rows equal on every key keep their order.
template <class... Keys>
inline std::vector<int32_t> radix_sortrows_perm(int32_t n, const Keys&... keys) {
  std::vector<int32_t> perm(static_cast<size_t>(n < 0 ? 0 : n));
  std::iota(perm.begin(), perm.end(), 0);
  radix_resort_perm(perm, keys...);
  return perm;
}

}  // namespace splitmex
