// Class labels (-1/+1) and the per-observation classification losses.
#pragma once

#include <cmath>

namespace splitmex {

// +1 for a mean >= 0 (a tie at 0 included), -1 below, 0 for NaN.
inline double majority_label(double m) { return static_cast<double>(m >= 0.0) - static_cast<double>(m < 0.0); }

// Side labels of the two single-pass modules that use it: both means nonzero
// (NaN counts as nonzero): each side its majority label; one mean exactly 0:
// that side the opposite of the other's label; both 0: [-1; +1].
inline void opposite_label_rule(double mean_left, double mean_right, double& left, double& right) {
  const bool lz = mean_left == 0.0;
  const bool rz = mean_right == 0.0;
  if (lz && rz) {
    left = -1.0;
    right = 1.0;
  } else if (lz) {
    right = majority_label(mean_right);
    left = -right;
  } else if (rz) {
    left = majority_label(mean_left);
    right = -left;
  } else {
    left = majority_label(mean_left);
    right = majority_label(mean_right);
  }
}

// |y - label| / 2: 0 or 1 for -1/+1 labels.
inline double misclass_loss(double y, double label) { return std::fabs(y - label) / 2.0; }

// Squared error of a predicted share p of class +1.
inline double brier_loss(double y, double p) {
  const double e = (y + 1.0) / 2.0 - p;
  return e * e;
}

}  // namespace splitmex
