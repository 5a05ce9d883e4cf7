// The single-pass categorical splits through their C++ entries at n = 5000
// and 10^6 with K = 10, 1000 and n categories (second argument 0 stands for
// K = n), and the step-by-step label evaluation beside the exact one at the
// small size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "bench/support.hpp"
#include "impurity/category_cut_walk.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

// K categories with random sizes (every category at least once when K <=
// n); labels depend on the category so the order and the cuts matter.
Node make_data(int32_t n, int32_t K, bool labels) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> g(0, 1);
  Node d;
  d.x.resize(n);
  d.y.resize(n);
  if (K >= n) {
    std::iota(d.x.begin(), d.x.end(), 0.0);
    std::shuffle(d.x.begin(), d.x.end(), rng);
  } else {
    std::uniform_int_distribution<int32_t> cat(0, K - 1);
    for (int32_t i = 0; i < n; ++i) d.x[i] = i < K ? i : cat(rng);
  }
  std::vector<double> effect(static_cast<size_t>(std::min(K, n)));
  for (auto& e : effect) e = g(rng);
  for (int32_t i = 0; i < n; ++i) {
    const double e = effect[static_cast<size_t>(d.x[i])] + g(rng);
    d.y[i] = labels ? (e > 0 ? 1.0 : -1.0) : e;
  }
  return d;
}

void run_calls(benchmark::State& state, bool labels, Entry entry) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t K = state.range(1) == 0 ? n : static_cast<int32_t>(state.range(1));
  const Node d = make_data(n, K, labels);
  time_calls(state, make_call_double(d, 5, 8), "SVVVMVVV", entry);
}

void BM_SplitCartEnhanced(benchmark::State& s) { run_calls(s, false, split_cart_enhanced); }
void BM_SplitClassCartEnhanced(benchmark::State& s) { run_calls(s, true, split_class_cart_enhanced); }
void BM_SplitClassCompete(benchmark::State& s) { run_calls(s, true, split_class_compete); }
void BM_SplitClassCartEnhancedStepByStep(benchmark::State& s) {
  run_calls(s, true, split_class_cart_enhanced_step_by_step);
}
void BM_SplitClassCompeteStepByStep(benchmark::State& s) { run_calls(s, true, split_class_compete_step_by_step); }

// Entropy and Gini: O(n log n) at every K.
#define LABEL_SIZES                                                                                     \
  ->Args({5000, 10})->Args({5000, 1000})->Args({5000, 0})->Args({1000000, 10})->Args({1000000, 1000}) \
      ->Args({1000000, 0})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SplitClassCartEnhanced) LABEL_SIZES;
BENCHMARK(BM_SplitClassCompete) LABEL_SIZES;
// The variance keeps its exact two-pass evaluation of every cut: O(K n)
// after the sort, so K = n at 10^6 (10^12 operations) is left out.
BENCHMARK(BM_SplitCartEnhanced)
    ->Args({5000, 10})->Args({5000, 1000})->Args({5000, 0})->Args({1000000, 10})->Args({1000000, 1000})
    ->Unit(benchmark::kMillisecond);
// Step by step, the label criteria are O(K n) as well.
BENCHMARK(BM_SplitClassCartEnhancedStepByStep)->Args({5000, 10})->Args({5000, 1000})->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitClassCompeteStepByStep)->Args({5000, 10})->Args({5000, 1000})->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
