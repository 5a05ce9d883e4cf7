// Calling the leave-one-out continuous classification searches directly and
// comparing their outputs bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "classification_continuous/cont_class_enhanced_engine.hpp"

namespace cce_test {

using splitmex::Call;
using splitmex::Outputs;
using splitmex::cont_class::Path;

inline Call make_call(const std::vector<double>& y, const std::vector<double>& x, double ml, int wanted) {
  Call c;
  c.in1 = {y.data(), static_cast<int32_t>(y.size()), nullptr};
  c.in2 = {x.data(), static_cast<int32_t>(x.size()), nullptr};
  c.scalar = ml;
  c.scalar_i32 = static_cast<int32_t>(ml);
  c.wanted = wanted;
  return c;
}

// One run of the engine instantiation MinLength x Loss; `path` receives the
// path taken.
template <class MinLength, class Loss>
Outputs run(const std::vector<double>& y, const std::vector<double>& x, double ml, int wanted = 12,
            bool force_step_by_step = false, Path* path = nullptr) {
  Outputs out(splitmex::cont_class::kKinds, wanted);
  const Call c = make_call(y, x, ml, wanted);
  const Path p = splitmex::cont_class::search<MinLength, Loss>(c, out, force_step_by_step);
  if (path != nullptr) *path = p;
  return out;
}

inline std::vector<double> col(const Outputs& out, int k) {
  const auto& r = out.at(k).real();
  return std::vector<double>(r.data(), r.data() + r.size());
}

inline std::vector<int> flags(const Outputs& out, int k) {
  const auto& f = out.at(k).flags();
  return std::vector<int>(f.data(), f.data() + f.size());
}

// Same bits, or both NaN.
inline bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline ::testing::AssertionResult same_vector(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_bits(a[i], b[i]))
      return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

// Output k of two runs, bit for bit (a matrix with its shape).
inline ::testing::AssertionResult same_output(const Outputs& a, const Outputs& b, int k) {
  const char kind = a.kind(k);
  if (kind == 'S') {
    if (!same_bits(a.at(k).scalar, b.at(k).scalar))
      return ::testing::AssertionFailure() << "output " << k << ": " << a.at(k).scalar << " vs " << b.at(k).scalar;
  } else if (kind == 'L') {
    if (flags(a, k) != flags(b, k)) return ::testing::AssertionFailure() << "output " << k << " differs";
  } else {
    if (a.at(k).real().rows() != b.at(k).real().rows() || a.at(k).real().cols() != b.at(k).real().cols())
      return ::testing::AssertionFailure() << "output " << k << ": shapes differ";
    auto r = same_vector(col(a, k), col(b, k));
    if (!r) return ::testing::AssertionFailure() << "output " << k << ": " << r.message();
  }
  return ::testing::AssertionSuccess();
}

// Outputs 1..last (all by default) of two runs, bit for bit.
inline ::testing::AssertionResult same_outputs(const Outputs& a, const Outputs& b, int last = 0) {
  if (last <= 0) last = a.count();
  for (int k = 1; k <= last; ++k) {
    auto r = same_output(a, b, k);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace cce_test
