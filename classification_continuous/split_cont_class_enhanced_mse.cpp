// The same search scored by the leave-one-out squared error of the predicted
// class share; min_length is a double, its positions truncated toward zero.
#include "classification_continuous/cont_class_enhanced_engine.hpp"

namespace splitmex {

void split_cont_class_enhanced_mse(const Call& c, Outputs& out) {
  cont_class::search<cont_class::DoubleMinLength, cont_class::BrierLoss>(c, out);
}

}  // namespace splitmex
