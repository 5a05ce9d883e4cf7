// The plain generation of the grouping split: a fixed result, whatever the
// inputs that pass the frame, with the loss of a search that finds no split.
#include <limits>

#include "common/entry.hpp"

namespace splitmex {

void split_class_cv(const Call&, Outputs& out) {
  const double inf = std::numeric_limits<double>::infinity();
  out.set_scalar(1, inf);
  out.column(2, 1)[0] = inf;  // side values: one element, not two
  out.column(3, 1)[0] = inf;
  out.column(4, 1)[0] = inf;
  out.matrix(5, 1, 1)[0] = inf;
  out.column(6, 1)[0] = inf;
  out.logical(7, 1)[0] = 1;
  out.logical(8, 1)[0] = 1;
  out.matrix(9, 1, 1)[0] = inf;  // at most one element
}

}  // namespace splitmex
