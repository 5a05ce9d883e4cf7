// Variance split on a continuous predictor: the single-pass scan with the
// count-weighted population variance of the two sides, minimised.
#include "impurity/split_cont_single_pass.hpp"

namespace splitmex {

void split_cont_cart_enhanced(const Call& c, Outputs& out) {
  cont_single_pass::search<cont_single_pass::Variance>(c, out);
}

}  // namespace splitmex
