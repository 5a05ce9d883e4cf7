/*
 * Builds the digits by repeated halving into a fixed row of 52 characters, then erases leading
 * zeros down to the requested width; a significant digit is never erased.
 */
#include "common/dec2bin.hpp"

#include <cmath>

#include "common/error.hpp"

namespace splitmex {

namespace {
constexpr int kDigits = 52;
constexpr double kTwoPow52 = 4503599627370496.0;
}  // namespace

std::string dec2bin(double k, double width) {
  if (!(width >= 0.0)) raise(ids::dec2bin_invalid_bit_arg, "the number of digits must be a non-negative integer");
  if (!(k >= 0.0) || std::isinf(k) || !(k < kTwoPow52) || std::floor(k) != k) {
    raise(ids::dec2bin_non_negative_finite, "the value must be a non-negative whole number below 2^52");
  }
  std::string row(kDigits, '0');
  double d = k;
  for (int j = kDigits - 1; j >= 0; --j) {
    const double h = std::floor(d / 2.0);
    // d is odd exactly when twice its halved floor falls short of it.
    if (d > 2.0 * h) row[static_cast<size_t>(j)] = '1';
    if (h == 0.0) break;
    d = h;
  }
  const double w = std::trunc(width);
  if (w < kDigits) {
    // With k = 5 and width 2, lead is 50 but the first '1' sits at index 49, so 101 comes back;
    // width 4 gives 0101.
    const int lead = kDigits - static_cast<int>(w);  // characters that may be dropped
    int start = lead;                                // 0-based start when all of them are '0'
    for (int j = 0; j < lead; ++j) {
      if (row[static_cast<size_t>(j)] != '0') {
        start = j;
        break;
      }
    }
    row.erase(0, static_cast<size_t>(start));
  }
  return row;
}

}  // namespace splitmex
