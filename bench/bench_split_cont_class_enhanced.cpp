// Whole searches of the two continuous classification entries on random
// -1/+1 nodes with some repeated x, with and without the per-pass gain matrix
// (output 12), and the step-by-step path for comparison.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support.hpp"
#include "classification_continuous/cont_class_enhanced_engine.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

Node make_node(int n) {
  std::mt19937 g(20261221);
  std::uniform_real_distribution<double> u(0, 1);
  Node d{std::vector<double>(n), std::vector<double>(n)};
  for (int i = 0; i < n; ++i) {
    d.x[i] = std::floor(u(g) * n * 0.8);  // about a fifth of the values repeat
    d.y[i] = u(g) < 0.5 + 0.3 * (d.x[i] > 0.4 * n) ? 1.0 : -1.0;
  }
  return d;
}

template <class MinLength, class Loss>
void run_search(benchmark::State& state, bool step_by_step) {
  const int n = static_cast<int>(state.range(0));
  const int wanted = static_cast<int>(state.range(1));
  const Node d = make_node(n);
  const auto search = [step_by_step](const Call& c, Outputs& out) {
    cont_class::search<MinLength, Loss>(c, out, step_by_step);
  };
  time_calls(state, make_call(d, 5, wanted), cont_class::kKinds, search, 0, wanted);
}

void BM_split_cont_class_enhanced(benchmark::State& s) {
  run_search<cont_class::Int32MinLength, cont_class::MisclassLoss>(s, false);
}
void BM_split_cont_class_enhanced_mse(benchmark::State& s) {
  run_search<cont_class::DoubleMinLength, cont_class::BrierLoss>(s, false);
}
void BM_split_cont_class_enhanced_step_by_step(benchmark::State& s) {
  run_search<cont_class::Int32MinLength, cont_class::MisclassLoss>(s, true);
}

// Args: n, outputs wanted.
BENCHMARK(BM_split_cont_class_enhanced)->Args({1000, 11})->Args({1000, 12})->Args({5000, 11})->Args({5000, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_cont_class_enhanced_mse)->Args({1000, 11})->Args({1000, 12})->Args({5000, 11})->Args({5000, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_cont_class_enhanced_step_by_step)->Args({1000, 11})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
