// Categorical leave-one-out regression split; the held-out category is
// re-ranked by one move. The inputs are read only: the sorted pairs are
// kept in scratch storage, so the protected and the bounded builds run the
// same code and give the same results.
#include <memory>
#include <new>

#include "regression/categorical_loo.hpp"

namespace splitmex {

void split_enhanced(const Call& c, Outputs& out) {
  require_same_length(c);
  const size_t bytes = categorical_loo::scratch_bytes(c.in1.n);
  std::unique_ptr<double[]> block(new (std::nothrow) double[bytes / sizeof(double) + 1]);
  if (!block) raise(ids::allocation, "out of memory allocating " + std::to_string(bytes) + " bytes of scratch");
  categorical_loo::Arena arena(block.get(), bytes);
  categorical_loo::run<categorical_loo::OneMoveRerank>(c, out, arena);
}

}  // namespace splitmex
