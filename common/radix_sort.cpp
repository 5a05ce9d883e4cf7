/*
 * Sorts positions by a 64-bit integer key, 11 bits at a time from the lowest digit up. One scan of
 * v fills the keys and the histograms of all passes, which stay valid because passes only reorder
 * items. Each pass scatters a into b and swaps them, so a holds the result.
 */
#include "common/radix_sort.hpp"

#include <utility>

#include "common/sort.hpp"
#include "common/sort_key.hpp"

namespace splitmex {

namespace {

struct Keyed {
  uint64_t key;
  int32_t pos;
};

constexpr int kDigitBits = 11;
constexpr int kBuckets = 1 << kDigitBits;
// Rounded up: (64 + 10) / 11 = 6 passes, the last seeing only 9 bits.
constexpr int kPasses = (64 + kDigitBits - 1) / kDigitBits;
constexpr int32_t kShortColumn = 256;

}  // namespace

std::vector<int32_t> radix_sort_perm(const double* v, int32_t n) {
  // Also catches n <= 0, so a[0] exists below.
  if (n < kShortColumn) return sort_perm(v, n);
  const size_t count = static_cast<size_t>(n);
  std::vector<Keyed> a(count), b(count);
  std::vector<uint32_t> hist(static_cast<size_t>(kPasses) * kBuckets, 0);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t key = nan_last_key(v[i]);
    a[i] = {key, static_cast<int32_t>(i)};
    for (int p = 0; p < kPasses; ++p) ++hist[static_cast<size_t>(p) * kBuckets + ((key >> (p * kDigitBits)) & (kBuckets - 1))];
  }
  for (int p = 0; p < kPasses; ++p) {
    uint32_t* h = hist.data() + static_cast<size_t>(p) * kBuckets;
    const int shift = p * kDigitBits;
    // A digit every key shares moves nothing.
    if (h[(a[0].key >> shift) & (kBuckets - 1)] == count) continue;
    // Counts become start offsets: 2, 0, 3 turn into 0, 2, 2.
    uint32_t start = 0;
    for (int d = 0; d < kBuckets; ++d) {
      const uint32_t c = h[d];
      h[d] = start;
      start += c;
    }
    // Going forward keeps ties in the order the lower digits gave them.
    for (size_t i = 0; i < count; ++i) b[h[(a[i].key >> shift) & (kBuckets - 1)]++] = a[i];
    std::swap(a, b);
  }
  std::vector<int32_t> perm(count);
  for (size_t i = 0; i < count; ++i) perm[i] = a[i].pos;
  return perm;
}

}  // namespace splitmex
