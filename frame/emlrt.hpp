// The run-time support calls of the module frame: a small layer of our own
// over Octave's MEX array and extension interface. Only the frame includes
// this header; the split library never sees the host.
#pragma once

#include <cstddef>
#include <csignal>
#include <cstdint>

#include "mex.h"

namespace splitmex {

// Per-module handle of the run time: created at the start of every call,
// destroyed at its end (and once more at unload).
struct runtime_context {
  const char* entry_name;
  volatile sig_atomic_t* interrupt_flag;
};

// The module's context record, fixed at build time.
struct context_record {
  bool first_time;
  int32_t version;
  const char* entry_name;
};

volatile sig_atomic_t* emlrtGetBreakCheckFlagAddressR2012b();
void emlrtCreateRootTLS(runtime_context** ctx, context_record* record);
void emlrtDestroyRootTLS(runtime_context** ctx);
// Raises the host's interrupt when the user has asked for one.
void emlrtBreakCheckR2012b(runtime_context* ctx);

// Argument checks. A vector input must be a real, full double column
// (n x 1, or 0 x 0) of at most `bound` elements (0: no bound); a scalar input
// a real, full 1 x 1 of the named class. Failures raise splitmex errors.
int32_t emlrtCheckVsBuiltInR2012b(const mxArray* a, const char* name, int32_t bound);
void emlrtCheckBuiltInR2012b(const mxArray* a, const char* name, mxClassID cls);

// Copy of an input whose data the entry may overwrite; the caller's
// variable (and every variable sharing its data) stays as it was.
mxArray* emlrtProtectR2012b(const mxArray* a);

// The host's allocator for the records' data (null on failure, never an
// error of the host's own), and its release.
void* emlrtCallocMex(size_t count, size_t size);
void emlrtFreeMex(void* p);

mxArray* emlrtCreateDoubleScalar(double v);
// An empty real double array (logical with `logical`) that takes over
// `data` (from emlrtCallocMex) as its rows x cols elements.
mxArray* emlrtAdoptArray(void* data, bool logical, int32_t rows, int32_t cols);
// A real double array rows x cols holding a copy of `data`.
mxArray* emlrtCreateNumericArray(const double* data, int32_t rows, int32_t cols);
mxArray* emlrtCreateLogicalArray(const uint8_t* data, int32_t n);
mxArray* emlrtReturnArrayR2009a(mxArray* a);

[[noreturn]] void emlrtErrMsgIdAndTxt(const char* id, const char* text);

}  // namespace splitmex
