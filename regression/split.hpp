// Least-squares split of a categorical predictor with a re-sorted
// leave-one-out score: categories ordered by mean response, the prefix of
// that order with the smallest within-side squared error (side means formed
// from the category means and counts, squared errors summed over the side's
// observations in input order), and for every held-out observation its
// category's mean recomputed without it, all categories re-sorted, the
// search repeated and the observation predicted by the mean of its side.
// Output 1 divides the total squared residual by the number of nonzero
// residuals.
//
// Outputs (SPVVMVVVV): split_loss, side_values, split_criterion (categories
// sent left), right_criterion (sent right), y_left (n_L x 1), y_right,
// left_ind, right_ind (double 0/1), GCV_vec.
#pragma once

#include "common/entry.hpp"

namespace splitmex {

// The entry of split_ext (run-time checked: the interrupt is polled after
// every held-out observation). A NaN in x beside numeric values raises
// "Coder:MATLAB:innerdim" at the first such observation's leave-one-out
// pass; y and x of different lengths raise an index error naming y or a
// size error once the entry guard has passed.
void split(const Call& c, Outputs& out);

// The same search step by step: per pass the category table is re-sorted
// and every candidate's side vectors are gathered by testing each
// observation against the left categories, then summed.
void split_reference(const Call& c, Outputs& out);

}  // namespace splitmex
