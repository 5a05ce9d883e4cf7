// Ordered-category classification split scored by leave-one-out
// misclassification; min_length is int32.
#include "classification_categorical/quick_enhanced_engine.hpp"

namespace splitmex {

void split_class_quick_enhanced(const Call& c, Outputs& out) {
  quick_enhanced::run<quick_enhanced::MisclassLoss, quick_enhanced::Int32MinLength>(c, out);
}

}  // namespace splitmex
