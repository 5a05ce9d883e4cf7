// Exact leave-one-out least-squares threshold split of a continuous
// predictor: for every held-out row the threshold search is repeated on the
// other rows, the side means and side sums of squared deviations of every
// cut being carried from one held-out row to the next by exact O(1)
// replacement updates; the held-out response is predicted by the mean of its
// side, and the mean squared error is returned beside the split chosen on
// all rows.
//
// Outputs (SPSSVVLLV): split_loss, side_values, split_criterion,
// right_criterion, y_left, y_right, left_ind, right_ind, GCV_vec.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/entry.hpp"

namespace splitmex {

// The entry of split_cont_enhanced_ext and, when the call carries a
// work_area, of split_cont_enhanced_ext_bounded: same steps, with every
// scratch array taken from the work_area instead of the heap.
void split_cont_enhanced(const Call& c, Outputs& out);

// The same with the two-lane vector kernels whatever the processor offers
// (split_cont_enhanced takes 256-bit vectors where they exist; both give
// the same bits).
void split_cont_enhanced_two_lane(const Call& c, Outputs& out);

// Bytes of work_area the search needs for n rows.
size_t split_cont_enhanced_work_bytes(int32_t n);

// The same search in its plain step-by-step form: shortened copies of the
// sorted columns for every held-out row, the updates cut by cut, the
// candidate vector, the shared min and var helpers. Slow; kept as the
// statement of what the fast form must reproduce bit for bit.
void split_cont_enhanced_reference(const Call& c, Outputs& out);

}  // namespace splitmex
