// Making a Call as the module frame does, and the per-call work area, for
// the C++ tests and the benchmarks alike (no test or benchmark framework).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "common/entry.hpp"

namespace splitmex {
namespace calls {

// y, x and an int32 min_length, which is also given as the double input 3,
// as the module frame does for the int32 modules.
inline Call make_call(const std::vector<double>& y, const std::vector<double>& x, int32_t min_length,
                      int wanted = 1) {
  Call c;
  c.in1 = {y.data(), static_cast<int32_t>(y.size()), nullptr};
  c.in2 = {x.data(), static_cast<int32_t>(x.size()), nullptr};
  c.scalar_i32 = min_length;
  c.scalar = min_length;
  c.wanted = wanted;
  return c;
}

// y, x and a double min_length (scalar_i32 stays 0).
inline Call make_call_double(const std::vector<double>& y, const std::vector<double>& x, double min_length,
                             int wanted = 1) {
  Call c;
  c.in1 = {y.data(), static_cast<int32_t>(y.size()), nullptr};
  c.in2 = {x.data(), static_cast<int32_t>(x.size()), nullptr};
  c.scalar = min_length;
  c.wanted = wanted;
  return c;
}

// A block of a given size as the module frame takes it per call: zeroed
// lazily by the allocator, so only what a call touches is backed by memory.
class WorkArea {
public:
  explicit WorkArea(size_t bytes) : block_(std::calloc(1, bytes)), bytes_(bytes) {
    if (!block_) throw std::bad_alloc();
  }
  void* data() const { return block_.get(); }
  size_t bytes() const { return bytes_; }
  void attach(Call& c) const {
    c.work_area = data();
    c.work_area_bytes = bytes_;
  }

private:
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<void, Free> block_;
  size_t bytes_;
};

}  // namespace calls
}  // namespace splitmex
