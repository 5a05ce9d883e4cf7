// The variable-size array record and its three operations.
//
// Growth: capacity at least 16, doubled until the product of the extents
// fits, new storage zero-filled, the old elements copied; an array never
// shrinks. Element counts are int32: a product or a doubling that leaves
// the int32 range raises a size error, an allocation that fails raises an
// allocation error, so no caller goes on with a missing buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace splitmex {

struct dyn_array {
  void* data;
  int32_t* extents;
  int32_t capacity;
  int32_t dimension_count;
  uint8_t owns_data;
};

// Where the records' data come from. The C library's by default; the module
// frame installs the host's allocator for the length of a call, so that an
// output's data can pass to the host without a copy. `calloc_fn` returns
// null when there is no memory.
struct dyn_array_allocator {
  void* (*calloc_fn)(size_t count, size_t size);
  void (*free_fn)(void* p);
};
// Installs `a` (null: the C library's) and returns the one it replaces.
const dyn_array_allocator* dyn_array_set_allocator(const dyn_array_allocator* a);

void dyn_array_init(dyn_array** location, int32_t dimension_count);
void dyn_array_ensure_capacity(dyn_array* a, int32_t old_count, int32_t element_size);
void dyn_array_free(dyn_array** location);

// Element count of a record: the product of its extents (1 with none).
int32_t dyn_array_count(const dyn_array* a);

// Scoped owner of one record: made at construction, freed exactly once at
// destruction, on the normal path and when an error unwinds the call.
template <class T>
class dyn_buffer {
public:
  explicit dyn_buffer(int32_t dimension_count = 1) { dyn_array_init(&rec_, dimension_count); }
  ~dyn_buffer() { dyn_array_free(&rec_); }
  dyn_buffer(const dyn_buffer&) = delete;
  dyn_buffer& operator=(const dyn_buffer&) = delete;
  dyn_buffer(dyn_buffer&& o) noexcept : rec_(std::exchange(o.rec_, nullptr)) {}
  dyn_buffer& operator=(dyn_buffer&& o) noexcept {
    if (this != &o) {
      dyn_array_free(&rec_);
      rec_ = std::exchange(o.rec_, nullptr);
    }
    return *this;
  }

  // One extent (a column).
  T* resize(int32_t n) {
    int32_t old = dyn_array_count(rec_);
    rec_->extents[0] = n;
    dyn_array_ensure_capacity(rec_, old, static_cast<int32_t>(sizeof(T)));
    return data();
  }
  // Two extents (a matrix, column-major).
  T* resize(int32_t rows, int32_t cols) {
    int32_t old = dyn_array_count(rec_);
    rec_->extents[0] = rows;
    rec_->extents[1] = cols;
    dyn_array_ensure_capacity(rec_, old, static_cast<int32_t>(sizeof(T)));
    return data();
  }
  // Alias a buffer that belongs to someone else (a host input).
  void alias(T* p, int32_t n) {
    dyn_array_free(&rec_);
    dyn_array_init(&rec_, 1);
    rec_->data = p;
    rec_->extents[0] = n;
    rec_->capacity = n;
    rec_->owns_data = 0;
  }

  T* data() const { return static_cast<T*>(rec_->data); }
  int32_t size() const { return dyn_array_count(rec_); }
  int32_t rows() const { return rec_->extents[0]; }
  int32_t cols() const { return rec_->dimension_count > 1 ? rec_->extents[1] : 1; }
  int32_t capacity() const { return rec_->capacity; }
  bool owns_data() const { return rec_->owns_data != 0; }
  T& operator[](std::ptrdiff_t i) const { return data()[i]; }
  dyn_array* record() const { return rec_; }

private:
  dyn_array* rec_ = nullptr;
};

}  // namespace splitmex
