// Entropy split on a continuous predictor: the single-pass scan with the
// entropy gain, maximised; output 1 is the parent entropy minus the gain.
#include "impurity/split_cont_single_pass.hpp"

namespace splitmex {

void split_cont_class_cart_enhanced(const Call& c, Outputs& out) {
  cont_single_pass::search<cont_single_pass::EntropyGain>(c, out);
}

}  // namespace splitmex
