// Ordered-category classification split scored by the leave-one-out squared
// error of the predicted class share; min_length is double.
#include "classification_categorical/quick_enhanced_engine.hpp"

namespace splitmex {

void split_class_quick_enhanced_mse(const Call& c, Outputs& out) {
  quick_enhanced::run<quick_enhanced::ShareLoss, quick_enhanced::DoubleMinLength>(c, out);
}

}  // namespace splitmex
