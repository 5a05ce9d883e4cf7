// The ordered-category classification splits through their C++ entries at
// n = 5000 with K = 10, 500 and 2500 categories, and the step-by-step
// evaluation beside the count one where it finishes in reasonable time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "classification_categorical/quick_enhanced_engine.hpp"
#include "bench/support.hpp"
#include "common/entry.hpp"

namespace splitmex {
void split_class_quick_enhanced(const Call& c, Outputs& out);
void split_class_quick_enhanced_mse(const Call& c, Outputs& out);
}  // namespace splitmex

namespace {

using namespace splitmex;
using namespace splitmex::bench;

// K categories, every one present, the others drawn at random; each
// category has its own chance of label +1, so the order and the cuts matter.
Node make_data(int32_t n, int32_t K) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int32_t> cat(0, K - 1);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> p(static_cast<size_t>(K));
  for (auto& v : p) v = u(rng);
  Node d;
  d.x.resize(n);
  d.y.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = i < K ? i : cat(rng);
    d.x[i] = static_cast<double>(c) * 1.5;
    d.y[i] = u(rng) < p[static_cast<size_t>(c)] ? 1.0 : -1.0;
  }
  return d;
}

template <class Run>
void bench(benchmark::State& state, Run run) {
  const Node d = make_data(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  time_calls(state, make_call(d, 1, 9), "SVVVMVVVV", run);
}

void BM_SplitClassQuickEnhanced(benchmark::State& state) { bench(state, split_class_quick_enhanced); }
void BM_SplitClassQuickEnhancedMse(benchmark::State& state) { bench(state, split_class_quick_enhanced_mse); }
void BM_SplitClassQuickEnhancedStepByStep(benchmark::State& state) {
  bench(state, [](const Call& c, Outputs& out) {
    quick_enhanced::run<quick_enhanced::MisclassLoss, quick_enhanced::Int32MinLength>(
        c, out, quick_enhanced::Evaluation::step_by_step);
  });
}

BENCHMARK(BM_SplitClassQuickEnhanced)->Args({5000, 10})->Args({5000, 500})->Args({5000, 2500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitClassQuickEnhancedMse)->Args({5000, 10})->Args({5000, 500})->Args({5000, 2500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitClassQuickEnhancedStepByStep)->Args({5000, 10})->Args({5000, 50})->Unit(benchmark::kMillisecond);

}  // namespace
