// Categorical leave-one-out regression split; the held-out category is
// re-ranked by one move. The inputs are read only: the sorted pairs are
// kept in scratch storage, so the protected and the bounded builds run the
// same code and give the same results.
#include "regression/categorical_loo.hpp"

namespace splitmex {

void split_enhanced(const Call& c, Outputs& out) {
  categorical_loo::Arena arena;  // scratch from the heap, freed on every path
  categorical_loo::run<categorical_loo::OneMoveRerank>(c, out, arena);
}

}  // namespace splitmex
