// Leave-one-out entropy-gain threshold split of a continuous predictor for
// -1/+1 labels, in its matrix form: every pass forms the side labels of all
// cuts from products of the 0/1 prefix matrix with the labels, and the side
// shares and sizes of every candidate from the per-cut label matrices; side
// shares are moved off 0 and 1 by 1e-10 before their entropies are taken;
// the first largest penalised gain wins. The held-out label is predicted by
// the label of its side and the mean misclassification is returned beside
// the split chosen on all rows.
//
// Outputs (SPSSVVLLV): split_loss, side_values, split_criterion,
// right_criterion, y_left, y_right, left_ind, right_ind, GCV_vec.
#pragma once

#include "common/entry.hpp"

namespace splitmex {

// The entry of split_cont_class_ext (run-time checked: a size error for y
// and x of different lengths, an index error for min_length below 1, the
// interrupt polled after every held-out row). Labels that are all -1 or +1
// take an exact count path; any other labels the literal form.
void split_cont_class(const Call& c, Outputs& out);

// The same search with every pass in its literal step-by-step form: every
// entry of the label matrices is formed as a product with a 1.0 or 0.0 of
// the prefix matrix, counted and summed in column order.
void split_cont_class_reference(const Call& c, Outputs& out);

}  // namespace splitmex
