// Binary digits of a whole number, most significant first, padded to a
// width: the digit rows of the grouping searches.
#pragma once

#include <string>

namespace splitmex {

// The digits of k as '0'/'1' characters, right-aligned in a row of 52 and
// cut to `width` characters when k fits in that many, else to as many as k
// needs. `width` is truncated to an integer; at most 52 digits come back.
// Raises "MATLAB:dec2bin:InvalidBitArg" when width is not >= 0 (negative or
// NaN), then "MATLAB:dec2bin:MustBeNonNegativeFinite" when k is negative,
// not finite, not a whole number or not below 2^52.
std::string dec2bin(double k, double width);

}  // namespace splitmex
