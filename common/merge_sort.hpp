// The allocation-free stable sort permutation (sort_perm_into) lives in
// stable_sort_into.hpp, beside its multi-key forms; this header is kept for
// the searches that include it by this name.
#pragma once

#include "common/stable_sort_into.hpp"
