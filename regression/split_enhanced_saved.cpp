// Categorical leave-one-out regression split for up to 5000 observations in
// fixed storage; the leave-one-out means are re-sorted for every held-out
// observation. All scratch comes from the call's work area, and only the
// part a call needs is touched (O(n) bytes), so a small call does not pay
// for the whole block.
#include "regression/categorical_loo.hpp"

namespace splitmex {

void split_enhanced_saved(const Call& c, Outputs& out) {
  if (c.work_area == nullptr) raise(ids::allocation, "split_enhanced_saved needs its work area");
  categorical_loo::Arena arena(c.work_area, c.work_area_bytes);
  categorical_loo::run<categorical_loo::FullResort>(c, out, arena);
}

}  // namespace splitmex
