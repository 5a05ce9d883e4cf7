// Leave-one-out least-squares threshold split of a continuous predictor in
// its matrix form: every pass (one per held-out row, then one on all rows)
// forms the side means and side sums of squared deviations of all cuts
// afresh, as true products of the 0/1 prefix matrix and its complement with
// the pass's responses; the held-out response is predicted by the mean of
// its side and the mean squared error is returned beside the split chosen on
// all rows.
//
// Outputs (SPSSVVLLV): split_loss, side_values, split_criterion,
// right_criterion, y_left, y_right, left_ind, right_ind, GCV_vec.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/entry.hpp"

namespace splitmex {

// The entry of split_cont_ext (no work_area: scratch on the heap, run-time
// checks: index errors for min_length below 1 and for a single row, a size
// error for y and x of different lengths, interrupt polled after every
// held-out row) and of split_cont_ext_bounded (the call carries the
// work_area: every scratch array lies in it, no run-time checks).
void split_cont(const Call& c, Outputs& out);

// Bytes of work_area the search takes for n rows.
size_t split_cont_work_bytes(int32_t n);

// The same search with every pass in its literal step-by-step form: each
// entry of the prefix matrix is a 1.0 or 0.0 factor of a true product, no
// term is skipped. It is what the fast form must reproduce bit for bit, and
// the form the fast one falls back to when a pass holds a response whose
// products with 0 are not 0.
void split_cont_reference(const Call& c, Outputs& out);

}  // namespace splitmex
