// Outputs 3 to 9 of a continuous threshold search with per-observation
// losses: the threshold twice, the responses of each side and the two side
// indicators in input order (x < t left, x >= t right, a NaN x or a NaN t in
// neither), and the losses put back from sorted into input order.
#pragma once

#include <cstdint>

#include "common/cuts.hpp"
#include "common/entry.hpp"

namespace splitmex {

// loss_sorted[r] is the loss of sorted row r, which is input row ind[r].
inline void threshold_outputs(Outputs& out, const double* y, const double* x, int32_t n, double t,
                              const double* loss_sorted, const int32_t* ind) {
  if (out.wants(3)) out.set_scalar(3, t);
  if (out.wants(4)) out.set_scalar(4, t);
  if (out.wants(5) || out.wants(6)) {
    int32_t n_left = 0, n_right = 0;
    for (int32_t i = 0; i < n; ++i) {
      n_left += x[i] < t;
      n_right += x[i] >= t;
    }
    double* yl = out.column(5, n_left);
    double* yr = out.column(6, n_right);
    for (int32_t i = 0, l = 0, r = 0; i < n; ++i) {
      if (x[i] < t) yl[l++] = y[i];
      if (x[i] >= t) yr[r++] = y[i];
    }
  }
  if (out.wants(7) || out.wants(8)) threshold_sides(x, n, t, out.logical(7, n), out.logical(8, n));
  if (out.wants(9)) {
    double* g = out.column(9, n);
    for (int32_t r = 0; r < n; ++r) g[ind[r]] = loss_sorted[r];
  }
}

}  // namespace splitmex
