/*
 * Manages array records whose storage grows but does not shrink. A caller makes a record, writes
 * new extents, then asks for capacity, passing the element count from before the change. Data move
 * to a larger zeroed block only when the product of the extents no longer fits. They come from a
 * replaceable allocator shared by all records, while the record and its extents use malloc.
 */
#include "frame/dyn_array.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "common/error.hpp"

namespace splitmex {
namespace {

constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

void* c_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void c_free(void* p) { std::free(p); }
constexpr dyn_array_allocator kCAllocator{c_calloc, c_free};
const dyn_array_allocator* g_allocator = &kCAllocator;

// The int64 product of two int32 values cannot overflow, so the range test sees the true size.
int32_t checked_mul(int32_t a, int32_t b) {
  int64_t p = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  if (p > kMaxCount || p < 0) {
    raise(ids::size_overflow, "array size " + std::to_string(a) + " x " + std::to_string(b) +
                                  " exceeds the largest int32 element count (2147483647)");
  }
  return static_cast<int32_t>(p);
}

}  // namespace

// A record does not remember its allocator: its data must be freed while the one that made them,
// or a compatible one, is installed.
const dyn_array_allocator* dyn_array_set_allocator(const dyn_array_allocator* a) {
  const dyn_array_allocator* old = g_allocator;
  g_allocator = a != nullptr ? a : &kCAllocator;
  return old;
}

int32_t dyn_array_count(const dyn_array* a) {
  int32_t needed = 1;
  for (int32_t k = 0; k < a->dimension_count; ++k) needed = checked_mul(needed, a->extents[k]);
  return needed;
}

void dyn_array_init(dyn_array** location, int32_t dimension_count) {
  auto* a = static_cast<dyn_array*>(std::malloc(sizeof(dyn_array)));
  if (a == nullptr) raise(ids::allocation, "out of memory allocating an array record");
  a->data = nullptr;
  a->dimension_count = dimension_count;
  a->capacity = 0;
  a->owns_data = 1;
  // At least one slot, since malloc(0) may return null and look like a failure.
  a->extents = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (dimension_count > 0 ? dimension_count : 1)));
  if (a->extents == nullptr) {
    std::free(a);
    raise(ids::allocation, "out of memory allocating an array record");
  }
  for (int32_t k = 0; k < dimension_count; ++k) a->extents[k] = 0;
  *location = a;
}

void dyn_array_ensure_capacity(dyn_array* a, int32_t old_count, int32_t element_size) {
  int32_t needed = dyn_array_count(a);
  if (needed <= a->capacity) return;
  // A count of 40 takes a new record from 16 through 32 to 64.
  int32_t new_capacity = a->capacity < 16 ? 16 : a->capacity;
  while (new_capacity < needed) new_capacity = checked_mul(new_capacity, 2);
  void* block = g_allocator->calloc_fn(static_cast<size_t>(new_capacity), static_cast<size_t>(element_size));
  if (block == nullptr) {
    raise(ids::allocation, "out of memory allocating " + std::to_string(new_capacity) + " elements of " +
                               std::to_string(element_size) + " bytes");
  }
  // Borrowed data are copied but not freed; the new block is owned from here on.
  if (a->data != nullptr) {
    std::memcpy(block, a->data, static_cast<size_t>(old_count) * static_cast<size_t>(element_size));
    if (a->owns_data) g_allocator->free_fn(a->data);
  }
  a->data = block;
  a->capacity = new_capacity;
  a->owns_data = 1;
}

// Nulling the location makes a second call do nothing.
void dyn_array_free(dyn_array** location) {
  dyn_array* a = *location;
  if (a == nullptr) return;
  if (a->data != nullptr && a->owns_data) g_allocator->free_fn(a->data);
  std::free(a->extents);
  std::free(a);
  *location = nullptr;
}

}  // namespace splitmex
