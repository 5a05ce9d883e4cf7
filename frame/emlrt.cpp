#include "frame/emlrt.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <octave/quit.h>

#include "common/error.hpp"

namespace splitmex {

volatile sig_atomic_t* emlrtGetBreakCheckFlagAddressR2012b() {
  return &octave_signal_caught;
}

// One context per module: a call creates it and destroys it again, and
// modules are not reentrant, so it needs no allocation (nothing here can
// fail before the frame's error handling is in place).
namespace {
runtime_context g_context_storage;
}

void emlrtCreateRootTLS(runtime_context** ctx, context_record* record) {
  g_context_storage = runtime_context{record->entry_name, emlrtGetBreakCheckFlagAddressR2012b()};
  record->first_time = false;
  *ctx = &g_context_storage;
}

void emlrtDestroyRootTLS(runtime_context** ctx) {
  if (*ctx != nullptr) **ctx = runtime_context{nullptr, nullptr};
  *ctx = nullptr;
}

void emlrtBreakCheckR2012b(runtime_context* ctx) {
  if (ctx != nullptr && ctx->interrupt_flag != nullptr && *ctx->interrupt_flag) octave_quit();
}

namespace {

std::string describe(const mxArray* a) {
  std::string cls = mxGetClassName(a);
  if (mxIsComplex(a)) cls = "complex " + cls;
  if (mxIsSparse(a)) cls = "sparse " + cls;
  const mwSize nd = mxGetNumberOfDimensions(a);
  const mwSize* d = mxGetDimensions(a);
  std::string dims;
  for (mwSize k = 0; k < nd; ++k) dims += (k ? "x" : "") + std::to_string(d[k]);
  return dims + " " + cls;
}

}  // namespace

int32_t emlrtCheckVsBuiltInR2012b(const mxArray* a, const char* name, int32_t bound) {
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a)) {
    raise(ids::input_class, std::string("input '") + name + "' must be a real double column vector, not a " +
                                describe(a));
  }
  const mwSize nd = mxGetNumberOfDimensions(a);
  const mwSize rows = mxGetM(a);
  const mwSize cols = mxGetN(a);
  const bool column = nd == 2 && (cols == 1 || (rows == 0 && cols == 0));
  if (!column) {
    raise(ids::input_size, std::string("input '") + name + "' must be a column vector (n x 1), not " + describe(a));
  }
  const mwSize n = mxGetNumberOfElements(a);
  if (n > static_cast<mwSize>(std::numeric_limits<int32_t>::max())) {
    raise(ids::size_overflow, std::string("input '") + name + "' has " + std::to_string(n) +
                                  " elements, more than the largest int32 count");
  }
  if (bound > 0 && n > static_cast<mwSize>(bound)) {
    raise(ids::input_size, std::string("input '") + name + "' has " + std::to_string(n) + " elements; this build takes at most " +
                               std::to_string(bound));
  }
  return static_cast<int32_t>(n);
}

void emlrtCheckBuiltInR2012b(const mxArray* a, const char* name, mxClassID cls) {
  const char* want = cls == mxINT32_CLASS ? "int32" : "double";
  if (mxGetClassID(a) != cls || mxIsComplex(a) || mxIsSparse(a)) {
    raise(ids::input_class, std::string("input '") + name + "' must be a real " + want + " scalar, not a " + describe(a));
  }
  if (mxGetNumberOfDimensions(a) != 2 || mxGetM(a) != 1 || mxGetN(a) != 1) {
    raise(ids::input_size, std::string("input '") + name + "' must be a scalar (1 x 1), not " + describe(a));
  }
}

mxArray* emlrtProtectR2012b(const mxArray* a) { return mxDuplicateArray(a); }

void* emlrtCallocMex(size_t count, size_t size) {
  // The host raises its own error when it has no memory; the library wants
  // a null, so that it can report the failure with its own identifier.
  try {
    return mxCalloc(count, size);
  } catch (...) {
    return nullptr;
  }
}

void emlrtFreeMex(void* p) { mxFree(p); }

mxArray* emlrtCreateDoubleScalar(double v) { return mxCreateDoubleScalar(v); }

mxArray* emlrtAdoptArray(void* data, bool logical, int32_t rows, int32_t cols) {
  mxArray* a = logical ? mxCreateLogicalMatrix(0, 0) : mxCreateDoubleMatrix(0, 0, mxREAL);
  mxSetData(a, data);
  // Two dimensions always: a single one would leave an n x 0 array.
  mxSetM(a, static_cast<mwSize>(rows));
  mxSetN(a, static_cast<mwSize>(cols));
  return a;
}

mxArray* emlrtCreateNumericArray(const double* data, int32_t rows, int32_t cols) {
  mxArray* a = mxCreateUninitNumericMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxDOUBLE_CLASS, mxREAL);
  const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  if (n > 0) std::memcpy(mxGetPr(a), data, n * sizeof(double));
  return a;
}

mxArray* emlrtCreateLogicalArray(const uint8_t* data, int32_t n) {
  mxArray* a = mxCreateLogicalMatrix(static_cast<mwSize>(n), 1);
  if (n > 0) std::memcpy(mxGetLogicals(a), data, static_cast<size_t>(n));
  return a;
}

mxArray* emlrtReturnArrayR2009a(mxArray* a) { return a; }

void emlrtErrMsgIdAndTxt(const char* id, const char* text) {
  mexErrMsgIdAndTxt(id, "%s", text);
  std::abort();  // not reached: the host does not return from an error
}

}  // namespace splitmex
