/*
 * Raises the error that first_extreme needs when its vector is empty.
 */
#include "common/extreme.hpp"

namespace splitmex {

void raise_no_candidate() {
  raise(ids::no_candidate, "no candidate split: the node has too few rows for min_length on each side");
}

}  // namespace splitmex
