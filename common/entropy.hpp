// Entropy and Gini arithmetic in the exact form the searches compare.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace splitmex {

// log2 through mantissa and exponent: x = f * 2^e with f in [0.5, 1).
inline double log2_frexp(double x) {
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  int e = 0;
  const double f = std::frexp(x, &e);
  if (f == 0.5) return static_cast<double>(e) - 1.0;
  return std::log(f) / 0.6931471805599453 + static_cast<double>(e);
}

// Binary entropy in bits; 0 when p is exactly 0 or exactly 1.
inline double bin_ent(double p) {
  if (p == 0.0 || p == 1.0) return 0.0;
  return (-p * log2_frexp(p)) - (1.0 - p) * log2_frexp(1.0 - p);
}

// Entropy gain of a cut over m rows with k on the left, from the parent's
// share of class +1 and the two sides' shares of class +1. Each side's
// entropy is taken of its share of class -1; each weight is a quotient
// formed before it multiplies; subtractions left to right.
inline double entropy_gain(double parent_share, double left_share, double right_share, double k, double m) {
  const double wl = k / m;
  const double wr = (m - k) / m;
  return (bin_ent(parent_share) - wl * bin_ent(1.0 - left_share)) - wr * bin_ent(1.0 - right_share);
}

// The same gain with the parent's entropy already formed (bin_ent of its
// share of +1), for scans that keep one parent over many cuts.
inline double entropy_gain_given_parent(double parent_entropy, double left_share, double right_share, double k,
                                        double m) {
  const double wl = k / m;
  const double wr = (m - k) / m;
  return (parent_entropy - wl * bin_ent(1.0 - left_share)) - wr * bin_ent(1.0 - right_share);
}

// Corrected Gini score of one side of m rows out of n with share p of +1.
inline double corrected_gini(double m, double n, double p) {
  if (m == 1.0) return (m / n) * 0.5;
  return (((m / (m - 1.0)) * ((m / n) * 2.0)) * p) * (1.0 - p);
}

}  // namespace splitmex
