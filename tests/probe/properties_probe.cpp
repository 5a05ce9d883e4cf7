// props = properties_probe(module_file): loads a module file and returns
// what its exported properties query gives.
#include <dlfcn.h>

#include <string>

#include "mex.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 1 || !mxIsChar(prhs[0])) mexErrMsgIdAndTxt("probe:usage", "usage: properties_probe(module_file)");
  char* path = mxArrayToString(prhs[0]);
  // The copy lets the MEX buffer be freed at once while the name stays available for the error
  // messages.
  std::string file(path);
  mxFree(path);
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) mexErrMsgIdAndTxt("probe:load", "cannot load %s: %s", file.c_str(), dlerror());
  using Fn = mxArray* (*)();
  auto fn = reinterpret_cast<Fn>(dlsym(h, "emlrtMexFcnProperties"));
  if (fn == nullptr) {
    // Unload first, because mexErrMsgIdAndTxt does not return.
    dlclose(h);
    mexErrMsgIdAndTxt("probe:symbol", "%s exports no emlrtMexFcnProperties", file.c_str());
  }
  // The call must come before dlclose, since the function's code lives in the loaded module.
  plhs[0] = fn();
  dlclose(h);
}
