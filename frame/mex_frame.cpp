// The module frame: the whole of a module's contact with the host. It is
// compiled once per deliverable with that deliverable's row of
// modules/deliverables.tsv as preprocessor definitions:
//   SPLITMEX_DELIVERABLE  file name, e.g. "split_cont_enhanced_ext"
//   SPLITMEX_ENTRY        entry function, e.g. split_cont_enhanced
//   SPLITMEX_KINDS        output kinds, e.g. "SPSSVVLLV"
//   SPLITMEX_INPUT3_INT32 1 when input 3 is int32, 0 when double
//   SPLITMEX_BOUND        most elements of inputs 1 and 2 (0: none)
//   SPLITMEX_CHECKED      1 when run-time checks are compiled in
//   SPLITMEX_PROTECTS     1 when inputs 1 and 2 are copied for the entry
//   SPLITMEX_WORK_AREA    bytes of the per-call zeroed block (0: none)
//   SPLITMEX_IN_NAMES     names of the three inputs, e.g. "y","x","min_length"
//   SPLITMEX_SOURCE       the entry's source file, relative to the tree
//
// One call: check the counts, take the work area, marshal the inputs
// (aliased; protected inputs copied), run the entry on plain arrays, hand
// its outputs to the host. An error of the split library unwinds to
// mex_dispatch, which raises it through the host only after every resource
// of the call has been released; the host's own errors pass untouched.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "common/entry.hpp"
#include "common/error.hpp"
#include "frame/emlrt.hpp"

#define SPLITMEX_CAT_(a, b) a##b
#define SPLITMEX_CAT(a, b) SPLITMEX_CAT_(a, b)
#define SPLITMEX_STR_(a) #a
#define SPLITMEX_STR(a) SPLITMEX_STR_(a)
#define SPLITMEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace splitmex {
void SPLITMEX_ENTRY(const Call& c, Outputs& out);
}

namespace {

using splitmex::ids::too_many_outputs;
using splitmex::ids::wrong_number_of_inputs;

struct ModuleRow {
  const char* deliverable;
  const char* entry;
  const char* kinds;
  bool input3_int32;
  int32_t bound;
  bool checked;
  bool protects;
  size_t work_area;
  const char* in_names[3];
};

constexpr ModuleRow kRow{SPLITMEX_DELIVERABLE, SPLITMEX_STR(SPLITMEX_ENTRY), SPLITMEX_KINDS, SPLITMEX_INPUT3_INT32 != 0,
                         SPLITMEX_BOUND, SPLITMEX_CHECKED != 0, SPLITMEX_PROTECTS != 0, SPLITMEX_WORK_AREA,
                         {SPLITMEX_IN_NAMES}};
constexpr int kOutputCount = static_cast<int>(sizeof(SPLITMEX_KINDS) - 1);

// Module state: set afresh at the start of every call.
splitmex::runtime_context* g_context = nullptr;
splitmex::context_record g_record{true, 131402, SPLITMEX_STR(SPLITMEX_ENTRY)};
volatile sig_atomic_t* g_interrupt_flag = nullptr;

// The pending error: kept in module storage, outside every scope that is
// unwound before the host is told, since the host does not return from it.
struct host_message_record {
  char id[128];
  char text[1024];
};
host_message_record g_message;

// Builds the message of an error identifier.
host_message_record* host_message(const char* id, const char* text) {
  std::snprintf(g_message.id, sizeof g_message.id, "%s", id);
  std::snprintf(g_message.text, sizeof g_message.text, "%s", text);
  return &g_message;
}

// Raises the error through the host; never returns.
[[noreturn]] void host_error(const host_message_record* m) { splitmex::emlrtErrMsgIdAndTxt(m->id, m->text); }

}  // namespace

SPLITMEX_EXPORT void SPLITMEX_CAT(SPLITMEX_ENTRY, _initialize)() {
  g_interrupt_flag = splitmex::emlrtGetBreakCheckFlagAddressR2012b();
  splitmex::emlrtCreateRootTLS(&g_context, &g_record);
}

SPLITMEX_EXPORT void SPLITMEX_CAT(SPLITMEX_ENTRY, _terminate)() { splitmex::emlrtDestroyRootTLS(&g_context); }

SPLITMEX_EXPORT void SPLITMEX_CAT(SPLITMEX_ENTRY, _atexit)() {
  splitmex::emlrtCreateRootTLS(&g_context, &g_record);
  splitmex::emlrtDestroyRootTLS(&g_context);
}

// The entry on plain arrays, for callers outside the host.
SPLITMEX_EXPORT void SPLITMEX_ENTRY(const splitmex::Call* c, splitmex::Outputs* out) { splitmex::SPLITMEX_ENTRY(*c, *out); }

namespace {

void module_atexit_wrapper() { SPLITMEX_CAT(SPLITMEX_ENTRY, _atexit)(); }

// Set while the host's own interrupt unwinds through the entry, so that it
// passes run_entry untouched.
bool g_host_unwinding = false;

void poll_interrupt() {
  if (*g_interrupt_flag) {
    g_host_unwinding = true;
    splitmex::emlrtBreakCheckR2012b(g_context);
    g_host_unwinding = false;
  }
}

struct DestroyArray {
  void operator()(mxArray* a) const { mxDestroyArray(a); }
};
using HostCopy = std::unique_ptr<mxArray, DestroyArray>;

splitmex::VecIn marshal_in_vector(const mxArray* source, const char* name) {
  splitmex::VecIn v;
  v.n = splitmex::emlrtCheckVsBuiltInR2012b(source, name, kRow.bound);
  v.data = v.n > 0 ? mxGetPr(source) : nullptr;
  return v;
}

double marshal_in_scalar(const mxArray* source, const char* name) {
  splitmex::emlrtCheckBuiltInR2012b(source, name, mxDOUBLE_CLASS);
  return *mxGetPr(source);
}

int32_t marshal_in_scalar_int32(const mxArray* source, const char* name) {
  splitmex::emlrtCheckBuiltInR2012b(source, name, mxINT32_CLASS);
  return *static_cast<const int32_t*>(mxGetData(source));
}

// Hands a record's data to a new host array: the buffer changes owner,
// nothing is copied. A record that owns nothing (empty) gets a fresh array.
template <class T>
mxArray* hand_over(splitmex::dyn_buffer<T>& b, bool logical, int32_t rows, int32_t cols) {
  if (b.size() > 0 && b.owns_data()) {
    mxArray* a = splitmex::emlrtAdoptArray(b.data(), logical, rows, cols);
    b.record()->owns_data = 0;
    return a;
  }
  if (logical) return splitmex::emlrtCreateLogicalArray(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  return splitmex::emlrtCreateNumericArray(reinterpret_cast<const double*>(b.data()), rows, cols);
}

mxArray* marshal_out_vector(splitmex::dyn_buffer<double>& v) { return hand_over(v, false, v.size(), 1); }

mxArray* marshal_out(splitmex::Output& o) {
  switch (o.kind()) {
    case 'S': return splitmex::emlrtCreateDoubleScalar(o.scalar);
    case 'M': return hand_over(o.real(), false, o.real().rows(), o.real().cols());
    case 'L': return hand_over(o.flags(), true, o.flags().size(), 1);
    default: return marshal_out_vector(o.real());  // 'P' and 'V'
  }
}

// The host's allocator for every record made during a call.
constexpr splitmex::dyn_array_allocator kHostAllocator{splitmex::emlrtCallocMex, splitmex::emlrtFreeMex};
struct HostAllocatorScope {
  HostAllocatorScope() : previous(splitmex::dyn_array_set_allocator(&kHostAllocator)) {}
  ~HostAllocatorScope() { splitmex::dyn_array_set_allocator(previous); }
  const splitmex::dyn_array_allocator* previous;
};

// Runs the entry. The split library reports its failures as splitmex::Error;
// anything else it throws is turned into one here so that nothing of ours
// leaves the module.
void run_entry(const splitmex::Call& c, splitmex::Outputs& out) {
  try {
    splitmex::SPLITMEX_ENTRY(c, out);
  } catch (const splitmex::Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    splitmex::raise(splitmex::ids::allocation, std::string(kRow.entry) + ": out of memory");
  } catch (const std::length_error&) {
    splitmex::raise(splitmex::ids::size_overflow, std::string(kRow.entry) + ": array size exceeds the supported range");
  } catch (const std::exception& e) {
    if (g_host_unwinding) {
      g_host_unwinding = false;
      throw;
    }
    splitmex::raise("splitmex:internal", std::string(kRow.entry) + ": " + e.what());
  } catch (...) {
    if (g_host_unwinding) {
      g_host_unwinding = false;
      throw;
    }
    splitmex::raise("splitmex:internal", std::string(kRow.entry) + ": unexpected failure");
  }
}

// Marshals the three inputs, calls the entry and creates the host arrays
// of the first `returned` outputs.
void api(const mxArray* const in[3], mxArray* out[], int returned, void* work_area) {
  const mxArray* in1 = in[0];
  const mxArray* in2 = in[1];
  HostCopy copy1, copy2;
  if (kRow.protects) {
    // Check before copying so a refused input costs nothing.
    splitmex::emlrtCheckVsBuiltInR2012b(in1, kRow.in_names[0], kRow.bound);
    splitmex::emlrtCheckVsBuiltInR2012b(in2, kRow.in_names[1], kRow.bound);
    copy1.reset(splitmex::emlrtProtectR2012b(in1));
    copy2.reset(splitmex::emlrtProtectR2012b(in2));
    in1 = copy1.get();
    in2 = copy2.get();
  }
  splitmex::Call c;
  c.in1 = marshal_in_vector(in1, kRow.in_names[0]);
  c.in2 = marshal_in_vector(in2, kRow.in_names[1]);
  if (kRow.protects) {
    c.in1.writable = c.in1.n > 0 ? mxGetPr(in1) : nullptr;
    c.in2.writable = c.in2.n > 0 ? mxGetPr(in2) : nullptr;
  }
  if (kRow.input3_int32) {
    c.scalar_i32 = marshal_in_scalar_int32(in[2], kRow.in_names[2]);
    c.scalar = static_cast<double>(c.scalar_i32);
  } else {
    c.scalar = marshal_in_scalar(in[2], kRow.in_names[2]);
  }
  c.work_area = work_area;
  c.work_area_bytes = kRow.work_area;
  c.wanted = returned;
  c.poll_interrupt = kRow.checked ? &poll_interrupt : nullptr;

  HostAllocatorScope host_allocator;
  splitmex::Outputs outs(kRow.kinds, returned);
  run_entry(c, outs);
  for (int k = 1; k <= returned; ++k) out[k - 1] = marshal_out(outs.at(k));
}

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

void mex_dispatch(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const int returned = nlhs < 1 ? 1 : nlhs;
  const host_message_record* failure = nullptr;
  SPLITMEX_CAT(SPLITMEX_ENTRY, _initialize)();
  {
    struct Terminate {
      ~Terminate() { SPLITMEX_CAT(SPLITMEX_ENTRY, _terminate)(); }
    } terminate_on_every_path;
    try {
      if (nrhs != 3) {
        splitmex::raise(wrong_number_of_inputs, std::string(kRow.entry) + " takes exactly 3 inputs; it was given " +
                                                    std::to_string(nrhs));
      }
      if (nlhs > kOutputCount) {
        splitmex::raise(too_many_outputs, std::string(kRow.entry) + " returns at most " + std::to_string(kOutputCount) +
                                              " outputs; " + std::to_string(nlhs) + " were asked for");
      }
      // Zeroed lazily by the system: a small call touches only what it uses.
      std::unique_ptr<void, FreeBlock> work_area;
      if (kRow.work_area > 0) {
        work_area.reset(std::calloc(1, kRow.work_area));
        if (!work_area) {
          splitmex::raise(splitmex::ids::allocation, std::string(kRow.entry) + ": cannot allocate the work area of " +
                                                         std::to_string(kRow.work_area) + " bytes");
        }
      }
      const mxArray* inputs[3] = {prhs[0], prhs[1], prhs[2]};
      mxArray* outputs[kOutputCount] = {};
      api(inputs, outputs, returned, work_area.get());
      for (int k = 0; k < returned; ++k) plhs[k] = splitmex::emlrtReturnArrayR2009a(outputs[k]);
    } catch (const splitmex::Error& e) {
      failure = host_message(e.id(), e.what());
    } catch (const std::bad_alloc&) {
      failure = host_message(splitmex::ids::allocation, "out of memory");
    }
  }
  // Every resource of the call is released by now.
  if (failure != nullptr) host_error(failure);
}

}  // namespace

SPLITMEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexAtExit(module_atexit_wrapper);
  mex_dispatch(nlhs, plhs, nrhs, prhs);
}

// The module's properties record.
SPLITMEX_EXPORT mxArray* emlrtMexFcnProperties() {
  const char* top[] = {"Version", "ResolvedFunctions", "EntryPoints", "CoverageInfo"};
  mxArray* p = mxCreateStructMatrix(1, 1, 4, top);
  mxSetFieldByNumber(p, 0, 0, mxCreateString("8.3.0.532 (R2014a)"));

  // The routine the module was built from.
  const char* rf[] = {"context", "name", "dominantType", "resolved",
                      "fileTimeLo", "fileTimeHi", "mFileTimeLo", "mFileTimeHi"};
  mxArray* resolved = mxCreateStructMatrix(1, 1, 8, rf);
  mxSetFieldByNumber(resolved, 0, 0, mxCreateString(""));
  mxSetFieldByNumber(resolved, 0, 1, mxCreateString(kRow.entry));
  mxSetFieldByNumber(resolved, 0, 2, mxCreateString("double"));
  mxSetFieldByNumber(resolved, 0, 3, mxCreateString(SPLITMEX_SOURCE));
  for (int f = 4; f < 8; ++f) mxSetFieldByNumber(resolved, 0, f, mxCreateNumericMatrix(1, 1, mxUINT32_CLASS, mxREAL));
  mxSetFieldByNumber(p, 0, 1, resolved);

  const char* ep[] = {"Name", "NumberOfInputs", "NumberOfOutputs", "ConstantInputs"};
  mxArray* entry = mxCreateStructMatrix(1, 1, 4, ep);
  mxSetFieldByNumber(entry, 0, 0, mxCreateString(kRow.entry));
  mxSetFieldByNumber(entry, 0, 1, mxCreateDoubleScalar(3));
  mxSetFieldByNumber(entry, 0, 2, mxCreateDoubleScalar(kOutputCount));
  mxSetFieldByNumber(entry, 0, 3, mxCreateLogicalMatrix(1, 3));
  mxSetFieldByNumber(p, 0, 2, entry);

  mxSetFieldByNumber(p, 0, 3, mxCreateDoubleMatrix(0, 0, mxREAL));
  return p;
}
