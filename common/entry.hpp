// What an entry function is given and what it fills: the contract between
// the split library and the module frame. Entry functions see plain arrays
// only; the frame checks, aliases and marshals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/dyn_array.hpp"

namespace splitmex {

// A vector input. `writable` is non-null only in the modules that protect
// their inputs: it points at a private copy the entry may sort in place.
struct VecIn {
  const double* data = nullptr;
  int32_t n = 0;
  double* writable = nullptr;
};

struct Call {
  VecIn in1;               // "y" ("x" in perform_split)
  VecIn in2;               // "x" ("split_criterion" in perform_split)
  double scalar = 0;       // input 3 when the module declares it double
  int32_t scalar_i32 = 0;  // input 3 when the module declares it int32
  void* work_area = nullptr;  // zeroed block of the work_area builds, else null
  size_t work_area_bytes = 0;
  int wanted = 1;          // outputs the caller asked for, at least 1
  // Run-time-checked builds: called at the end of each pass of a long loop;
  // raises the host's interrupt when the user has asked for one. Null in
  // the other builds.
  void (*poll_interrupt)() = nullptr;
};

// Output kinds: S double scalar, P two-element column, V double column,
// M double matrix, L logical column.
class Output {
public:
  explicit Output(char kind) : kind_(kind), real_(kind == 'M' ? 2 : 1) {}
  char kind() const { return kind_; }
  double scalar = 0;
  dyn_buffer<double>& real() { return real_; }
  dyn_buffer<uint8_t>& flags() { return flags_; }
  const dyn_buffer<double>& real() const { return real_; }
  const dyn_buffer<uint8_t>& flags() const { return flags_; }

private:
  char kind_;
  dyn_buffer<double> real_;
  dyn_buffer<uint8_t> flags_;
};

// Outputs 1..N of a module, by position (1-based, as the caller counts).
class Outputs {
public:
  explicit Outputs(const std::string& kinds, int wanted = -1);
  int count() const { return static_cast<int>(outs_.size()); }
  // How many the caller wants (at least 1); outputs past it need not be made.
  int wanted() const { return wanted_; }
  bool wants(int k) const { return k <= wanted_; }
  char kind(int k) const { return at(k).kind(); }

  void set_scalar(int k, double v);                   // S
  void set_pair(int k, double first, double second);  // P (or V of two)
  double* column(int k, int32_t n);                   // V, sized n, zero-filled
  double* matrix(int k, int32_t rows, int32_t cols);  // M, zero-filled
  uint8_t* logical(int k, int32_t n);                 // L, zero-filled

  Output& at(int k);
  const Output& at(int k) const;

private:
  std::vector<Output> outs_;
  int wanted_;
};

// The result of a categorical search that admits no split: every output a
// single Inf (a two-element output [Inf; Inf]).
void no_split_result(Outputs& out);

using Entry = void (*)(const Call&, Outputs&);

}  // namespace splitmex
