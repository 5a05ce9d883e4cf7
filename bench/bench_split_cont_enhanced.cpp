// The exact leave-one-out continuous regression split on its C++ entry, in
// the plain build (scratch on the heap) and the bounded build (scratch in a
// zeroed work_area of the declared size, taken per call as the frame does).
// per_update: time of the whole call over the n x (n - 2) held-out row x
// cut updates. The two-lane case holds the kernels to 128-bit vectors.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support.hpp"
#include "regression/split_cont_enhanced.hpp"

namespace {

using namespace splitmex::bench;

constexpr size_t kWorkArea = 599904;

Node make_input(int n) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> g;
  Node in{std::vector<double>(n), std::vector<double>(n)};
  for (int i = 0; i < n; ++i) {
    in.y[i] = g(rng);
    in.x[i] = g(rng);
  }
  return in;
}

void run(benchmark::State& state, bool bounded, bool two_lane = false) {
  const int n = static_cast<int>(state.range(0));
  const Node in = make_input(n);
  time_calls(state, make_call(in, 5, 9), "SPSSVVLLV",
             two_lane ? splitmex::split_cont_enhanced_two_lane : splitmex::split_cont_enhanced,
             bounded ? kWorkArea : 0);
  const double updates = static_cast<double>(n) * static_cast<double>(n - 2);
  state.counters["per_update"] =
      benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_split_cont_enhanced(benchmark::State& state) { run(state, false); }
void BM_split_cont_enhanced_bounded(benchmark::State& state) { run(state, true); }
void BM_split_cont_enhanced_two_lane(benchmark::State& state) { run(state, false, true); }

// The step-by-step form, for scale.
void BM_split_cont_enhanced_reference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Node in = make_input(n);
  time_calls(state, make_call(in, 5, 1), "SPSSVVLLV", splitmex::split_cont_enhanced_reference);
}

}  // namespace

BENCHMARK(BM_split_cont_enhanced)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_cont_enhanced_bounded)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_cont_enhanced_two_lane)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_cont_enhanced_reference)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
