// Stable multi-key row sort permutations by least-significant-digit radix
// sort over 64-bit integer keys (sort_key.hpp gives keys that order doubles
// as the row sorts do): the permutation of sortrows_perm for the same
// orders, in time linear in n per key byte that varies (a byte shared by
// every key is skipped).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace splitmex {

// Permutation (0-based) sorting rows 0..n-1 ascending by keys[0], ties by
// keys[1], and so on; rows equal on every key keep their order. Each key
// array holds n keys.
inline std::vector<int32_t> radix_sortrows_perm(int32_t n, std::initializer_list<const uint64_t*> keys) {
  struct Item {
    uint64_t key;
    int32_t pos;
  };
  const size_t m = static_cast<size_t>(n < 0 ? 0 : n);
  std::vector<int32_t> perm(m);
  std::iota(perm.begin(), perm.end(), 0);
  if (m < 2) return perm;
  std::vector<Item> a(m), b(m);
  const std::vector<const uint64_t*> order(keys);
  for (size_t q = order.size(); q-- > 0;) {  // least significant key first
    const uint64_t* key = order[q];
    std::vector<size_t> count(8 * 256, 0);
    for (size_t i = 0; i < m; ++i) {
      const uint64_t k = key[perm[i]];
      a[i] = Item{k, perm[i]};
      for (int d = 0; d < 8; ++d) ++count[static_cast<size_t>(d) * 256 + ((k >> (8 * d)) & 0xff)];
    }
    for (int d = 0; d < 8; ++d) {
      size_t* c = count.data() + static_cast<size_t>(d) * 256;
      if (c[(a[0].key >> (8 * d)) & 0xff] == m) continue;  // every key shares this byte
      size_t s = 0;
      for (int v = 0; v < 256; ++v) {
        const size_t t = c[v];
        c[v] = s;
        s += t;
      }
      for (size_t i = 0; i < m; ++i) b[c[(a[i].key >> (8 * d)) & 0xff]++] = a[i];
      a.swap(b);
    }
    for (size_t i = 0; i < m; ++i) perm[i] = a[i].pos;
  }
  return perm;
}

}  // namespace splitmex
