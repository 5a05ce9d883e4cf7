// What the C++ tests share: making a Call, reading outputs back, comparing
// doubles bit for bit, the outputs of the continuous searches as one struct,
// and checking the identifier of a raised splitmex::Error.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/entry.hpp"
#include "common/error.hpp"
#include "tests/call_support.hpp"

namespace splitmex {
namespace test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

using Vec = std::vector<double>;
using Flags = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Calls

using calls::make_call;
using calls::make_call_double;
using calls::WorkArea;

// An interrupt poll that counts its calls (reset g_polls before the call).
inline int g_polls = 0;
inline void count_poll() { ++g_polls; }

// ---------------------------------------------------------------------------
// Reading outputs

inline Vec to_vec(const dyn_buffer<double>& b) { return Vec(b.data(), b.data() + b.size()); }
inline Flags to_flags(const dyn_buffer<uint8_t>& b) { return Flags(b.data(), b.data() + b.size()); }

// Output k (1-based) as a column of doubles, or of logicals.
inline Vec col(const Outputs& out, int k) { return to_vec(out.at(k).real()); }
inline Flags logical(const Outputs& out, int k) { return to_flags(out.at(k).flags()); }

// ---------------------------------------------------------------------------
// Bit-for-bit comparison

// Same bits, or NaN on both sides (which NaN an operation propagates is the
// compiler's choice, not a result); -0 and +0 differ.
inline bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool same_bits(const Vec& a, const Vec& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_bits(a[i], b[i])) return false;
  return true;
}

// Every bit, the sign and payload of a NaN included.
inline bool exact_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool exact_bits(const Vec& a, const Vec& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

inline std::string show(const Vec& v) {
  std::string s = "[";
  for (double d : v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, " %.17g", d);
    s += buf;
  }
  return s + " ]";
}

// same_bits, telling the first element that differs.
inline ::testing::AssertionResult same_vector(const Vec& got, const Vec& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", expected " << want.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (!same_bits(got[i], want[i]))
      return ::testing::AssertionFailure() << "element " << i << " is " << got[i] << ", expected " << want[i];
  return ::testing::AssertionSuccess();
}

// Output k of two runs, bit for bit (a column or matrix with its shape).
inline ::testing::AssertionResult same_output(const Outputs& a, const Outputs& b, int k) {
  const char kind = a.kind(k);
  if (kind == 'S') {
    if (!same_bits(a.at(k).scalar, b.at(k).scalar))
      return ::testing::AssertionFailure() << "output " << k << ": " << a.at(k).scalar << " vs " << b.at(k).scalar;
  } else if (kind == 'L') {
    if (logical(a, k) != logical(b, k)) return ::testing::AssertionFailure() << "output " << k << " differs";
  } else {
    const auto& ra = a.at(k).real();
    const auto& rb = b.at(k).real();
    if (ra.rows() != rb.rows() || ra.cols() != rb.cols())
      return ::testing::AssertionFailure() << "output " << k << ": shape " << ra.rows() << "x" << ra.cols() << " vs "
                                           << rb.rows() << "x" << rb.cols();
    auto r = same_vector(to_vec(ra), to_vec(rb));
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

// ---------------------------------------------------------------------------
// The continuous searches: kinds SPSSVVLLV (SPSSVVLL without the
// leave-one-out column, which then stays empty).

struct ContResult {
  double loss = 0, t = 0, t_right = 0;
  Vec sides, y_left, y_right, gcv;
  Flags left, right;
};

inline ContResult collect_cont(const Outputs& out) {
  ContResult r;
  r.loss = out.at(1).scalar;
  r.sides = col(out, 2);
  r.t = out.at(3).scalar;
  r.t_right = out.at(4).scalar;
  r.y_left = col(out, 5);
  r.y_right = col(out, 6);
  r.left = logical(out, 7);
  r.right = logical(out, 8);
  if (out.count() >= 9) r.gcv = col(out, 9);
  return r;
}

// Two results, output by output, NaN equal to NaN.
inline void expect_same_cont(const ContResult& a, const ContResult& b, const std::string& what) {
  EXPECT_TRUE(same_bits(a.loss, b.loss)) << what << ": loss " << a.loss << " vs " << b.loss;
  EXPECT_TRUE(same_bits(a.sides, b.sides)) << what << ": side_values " << show(a.sides) << " vs " << show(b.sides);
  EXPECT_TRUE(same_bits(a.t, b.t)) << what << ": threshold " << a.t << " vs " << b.t;
  EXPECT_TRUE(same_bits(a.t_right, b.t_right)) << what << ": right threshold " << a.t_right << " vs " << b.t_right;
  EXPECT_TRUE(same_bits(a.y_left, b.y_left)) << what << ": y_left";
  EXPECT_TRUE(same_bits(a.y_right, b.y_right)) << what << ": y_right";
  EXPECT_EQ(a.left, b.left) << what << ": left_ind";
  EXPECT_EQ(a.right, b.right) << what << ": right_ind";
  EXPECT_TRUE(same_bits(a.gcv, b.gcv)) << what << ": GCV_vec " << show(a.gcv) << " vs " << show(b.gcv);
}

// ---------------------------------------------------------------------------
// The categorical regression and impurity searches: kinds SPVVMVVVV and
// SVVVMVVV (the leave-one-out column, output 9, then stays empty).

struct CatResult {
  double loss = 0;
  Vec sides, left_cats, right_cats, y_left, y_right, left, right, gcv;
  int32_t y_left_rows = 0, y_left_cols = 0;
};

inline CatResult collect_cat(const Outputs& out) {
  CatResult r;
  r.loss = out.at(1).scalar;
  r.sides = col(out, 2);
  r.left_cats = col(out, 3);
  r.right_cats = col(out, 4);
  r.y_left = col(out, 5);
  r.y_left_rows = out.at(5).real().rows();
  r.y_left_cols = out.at(5).real().cols();
  r.y_right = col(out, 6);
  r.left = col(out, 7);
  r.right = col(out, 8);
  if (out.count() >= 9) r.gcv = col(out, 9);
  return r;
}

// ---------------------------------------------------------------------------
// Errors

// The identifier of the splitmex::Error that f() raises, or `none` when it
// returns.
template <class F>
std::string error_id(F&& f, const char* none = "(no error)") {
  try {
    f();
  } catch (const Error& e) {
    return e.id();
  }
  return none;
}

// Passes when f() raises a splitmex::Error with identifier id.
template <class F>
::testing::AssertionResult raises(F&& f, const char* id) {
  try {
    f();
  } catch (const Error& e) {
    if (std::strcmp(e.id(), id) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised " << e.id() << " (" << e.what() << "), expected " << id;
  }
  return ::testing::AssertionFailure() << "no error, expected " << id;
}

}  // namespace test
}  // namespace splitmex
