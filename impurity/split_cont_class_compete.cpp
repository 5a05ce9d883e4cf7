// Corrected-Gini split on a continuous predictor: the single-pass scan with
// the size-corrected Gini index of the two sides, minimised.
#include "impurity/split_cont_single_pass.hpp"

namespace splitmex {

void split_cont_class_compete(const Call& c, Outputs& out) {
  cont_single_pass::search<cont_single_pass::CorrectedGini>(c, out);
}

}  // namespace splitmex
