// The first strict minimum of candidates that are costly to form exactly,
// with most of them never formed.
//
// Each candidate first gets a cheap interval [lower, upper] that certainly
// holds the value its exact form computes (a search encloses its sums of
// squared deviations from sums of its values shifted by a constant c, then
// widens by the rounding its exact form can make). A candidate whose lower
// bound exceeds the smallest upper bound U is strictly worse than the one
// attaining U and is never the first minimum; the others are formed exactly
// in position order, skipping those whose lower bound is not below the best
// value formed so far (only a strictly smaller value replaces it). The
// choice is that of forming every candidate, provided every exact value and
// bound is finite (the searches take this path only for tame responses).
#pragma once

#include <limits>

namespace splitmex {
namespace pruning {

inline constexpr double kUnit = 0x1p-53;  // unit roundoff of double
inline constexpr double kTiny = 1e-280;   // absolute slack for gradual underflow

// A bound on the relative rounding of a sum of up to `terms` terms, with
// room for the few operations around it.
inline double sum_rounding(double terms) { return 1.02 * (terms + 10.0) * kUnit; }

// [lo, hi] of a side's sum of squared deviations from the sums sw and sww
// of its size values shifted by c, and of their squares: the prefix formula
// sww - sw^2 / size, at most e off the exact one, never below 0, and above
// it by at most `above` more (the deviation of the exact form's mean).
inline void side_interval(double size, double sw, double sww, double e, double above, double& lo, double& hi) {
  const double approx = sww - (sw * sw) / size;
  lo = approx - e > 0.0 ? approx - e : 0.0;  // every value here is finite
  hi = approx + e + above;
}

// A candidate's bounds from the bounds of the sum of its two sides, for an
// exact form whose sum rounds by at most G relative, then by a few units
// (over divisor, when the value is that sum divided by it).
inline double candidate_lower(double sides_lo, double G) { return (sides_lo * (1.0 - G)) * (1.0 - 4.0 * kUnit); }
inline double candidate_upper(double sides_hi, double G) {
  return (sides_hi * (1.0 + G)) * (1.0 + 4.0 * kUnit) + kTiny;
}
inline double candidate_lower(double sides_lo, double G, double divisor) {
  return ((sides_lo * (1.0 - G)) / divisor) * (1.0 - 4.0 * kUnit);
}
inline double candidate_upper(double sides_hi, double G, double divisor) {
  return ((sides_hi * (1.0 + G)) / divisor) * (1.0 + 4.0 * kUnit) + kTiny;
}

// The choice itself: every candidate's upper bound is noted first, then the
// candidates are visited in position order, each formed only when
// worth_forming its lower bound and then offered; offer says whether it is
// the new first minimum.
class FirstMinByIntervals {
public:
  void note_upper(double upper) {
    if (upper < best_upper_) best_upper_ = upper;
  }
  bool worth_forming(double lower) const { return !(lower > best_upper_ || lower >= best_); }
  bool offer(double value) {
    if (!(value < best_)) return false;
    best_ = value;
    return true;
  }

private:
  double best_upper_ = std::numeric_limits<double>::infinity();
  double best_ = std::numeric_limits<double>::infinity();
};

}  // namespace pruning
}  // namespace splitmex
