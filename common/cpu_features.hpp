// Processor features looked up at run time, for the searches that run their
// kernels with wider vectors where the processor has them. The wider forms
// run the same IEEE operations in the same order (no fused multiply-add is
// enabled), so the choice changes the speed only, never a bit of a result.
#pragma once

// SPLITMEX_AVX2_DISPATCH is 1 where functions can be compiled for AVX2 with
// __attribute__((target("avx2"))) and the processor asked whether it has it.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SPLITMEX_AVX2_DISPATCH 1
#else
#define SPLITMEX_AVX2_DISPATCH 0
#endif

namespace splitmex {

// True when the processor runs AVX2 instructions; asked once, then cached.
inline bool cpu_has_avx2() {
#if SPLITMEX_AVX2_DISPATCH
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

}  // namespace splitmex
