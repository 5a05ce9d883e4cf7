// Applies a chosen split to a predictor column: which rows go left, which
// go right. With cat_var exactly 1 the split is a list of categories sent
// left (membership walk); otherwise element 1 of the criterion is a
// threshold and the rows with x < t go left.
#include <string>

#include "common/cuts.hpp"
#include "common/entry.hpp"
#include "common/error.hpp"

namespace splitmex {

void perform_split(const Call& c, Outputs& out) {
  const double* x = c.in1.data;
  const int32_t n = c.in1.n;
  const double* criterion = c.in2.data;
  const int32_t m = c.in2.n;
  const double cat_var = c.scalar;

  double* left = out.column(1, n);
  double* right = out.column(2, n);
  if (cat_var == 1.0) {
    membership_walk(x, n, criterion, m, left, right);
    return;
  }
  if (n == 0) return;
  if (m == 0) {
    raise(ids::empty_criterion,
          "split_criterion is empty; the threshold rule needs the threshold as its first element");
  }
  const double t = criterion[0];
  for (int32_t k = 0; k < n; ++k) {
    left[k] = x[k] < t ? 1.0 : 0.0;
    right[k] = 1.0 - left[k];
  }
}

}  // namespace splitmex
