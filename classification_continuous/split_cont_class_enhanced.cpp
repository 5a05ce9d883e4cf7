// Entropy-gain threshold on a continuous predictor, scored by the
// leave-one-out misclassification rate; min_length is int32.
#include "classification_continuous/cont_class_enhanced_engine.hpp"

namespace splitmex {

void split_cont_class_enhanced(const Call& c, Outputs& out) {
  cont_class::search<cont_class::Int32MinLength, cont_class::MisclassLoss>(c, out);
}

}  // namespace splitmex
