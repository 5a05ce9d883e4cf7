// Calling the leave-one-out continuous classification searches directly, for
// the tests of both instantiations; the comparisons are those of support.hpp.
#pragma once

#include <cstdint>
#include <vector>

#include "classification_continuous/cont_class_enhanced_engine.hpp"
#include "tests/cpp/support.hpp"

namespace cce_test {

using namespace splitmex::test;
using splitmex::Call;
using splitmex::Outputs;
using splitmex::cont_class::BrierLoss;
using splitmex::cont_class::DoubleMinLength;
using splitmex::cont_class::Int32MinLength;
using splitmex::cont_class::MisclassLoss;
using splitmex::cont_class::Path;

// One run of the engine instantiation MinLength x Loss; `path` receives the
// path taken. min_length is given both as the double and the int32 input.
template <class MinLength, class Loss>
Outputs run(const std::vector<double>& y, const std::vector<double>& x, double ml, int wanted = 12,
            bool force_step_by_step = false, Path* path = nullptr) {
  Outputs out(splitmex::cont_class::kKinds, wanted);
  Call c = make_call_double(y, x, ml, wanted);
  c.scalar_i32 = static_cast<int32_t>(ml);
  const Path p = splitmex::cont_class::search<MinLength, Loss>(c, out, force_step_by_step);
  if (path != nullptr) *path = p;
  return out;
}

}  // namespace cce_test
