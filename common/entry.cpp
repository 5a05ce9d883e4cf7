/*
 * Stores a module's results by 1-based position, each in a slot whose kind letter is fixed when
 * the Outputs is constructed. The setters look the slot up through at, check its kind and only
 * then size or write it, so a wrong position or kind raises before anything is changed.
 * no_split_result fills a whole set through these same setters.
 */
#include "common/entry.hpp"

#include <limits>

#include "common/error.hpp"

namespace splitmex {

Outputs::Outputs(const std::string& kinds, int wanted) {
  outs_.reserve(kinds.size());
  for (char c : kinds) outs_.emplace_back(c);
  // Any count below 1, such as the default -1, means that every output is wanted.
  wanted_ = wanted < 1 ? static_cast<int>(kinds.size()) : wanted;
}

Output& Outputs::at(int k) {
  if (k < 1 || k > count()) raise(ids::index_out_of_range, "output " + std::to_string(k) + " does not exist");
  return outs_[static_cast<size_t>(k - 1)];
}

// The cast lets both overloads share one range check; the overload it calls modifies nothing.
const Output& Outputs::at(int k) const { return const_cast<Outputs*>(this)->at(k); }

namespace {
void expect_kind(const Output& o, int k, const char* allowed) {
  for (const char* p = allowed; *p; ++p)
    if (o.kind() == *p) return;
  raise(ids::dimension_mismatch, "output " + std::to_string(k) + " is of kind " + std::string(1, o.kind()) +
                                     ", not one of " + allowed);
}
}  // namespace

void Outputs::set_scalar(int k, double v) {
  Output& o = at(k);
  expect_kind(o, k, "S");
  o.scalar = v;
}

void Outputs::set_pair(int k, double first, double second) {
  Output& o = at(k);
  expect_kind(o, k, "PV");
  double* p = o.real().resize(2);
  p[0] = first;
  p[1] = second;
}

double* Outputs::column(int k, int32_t n) {
  Output& o = at(k);
  expect_kind(o, k, "PV");
  double* p = o.real().resize(n);
  for (int32_t i = 0; i < n; ++i) p[i] = 0.0;
  return p;
}

double* Outputs::matrix(int k, int32_t rows, int32_t cols) {
  Output& o = at(k);
  expect_kind(o, k, "M");
  double* p = o.real().resize(rows, cols);
  const int32_t count = o.real().size();
  for (int32_t i = 0; i < count; ++i) p[i] = 0.0;
  return p;
}

uint8_t* Outputs::logical(int k, int32_t n) {
  Output& o = at(k);
  expect_kind(o, k, "L");
  uint8_t* p = o.flags().resize(n);
  for (int32_t i = 0; i < n; ++i) p[i] = 0;
  return p;
}

void no_split_result(Outputs& out) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int k = 1; k <= out.count(); ++k) {
    switch (out.kind(k)) {
      case 'S': out.set_scalar(k, inf); break;
      case 'P': out.set_pair(k, inf, inf); break;
      case 'V': out.column(k, 1)[0] = inf; break;
      case 'M': out.matrix(k, 1, 1)[0] = inf; break;
      // A logical column cannot hold Inf, so it comes back empty.
      default: out.logical(k, 0); break;
    }
  }
}

}  // namespace splitmex
