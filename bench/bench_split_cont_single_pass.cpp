// The single-pass continuous splits through their C++ entries, and the
// step-by-step evaluations beside them at the smaller sizes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support.hpp"
#include "impurity/split_cont_single_pass.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

// The fixed seed gives the same node for the same n and label choice on every call, so timings of
// different entries compare like with like.
Node make_node(int32_t n, bool labels) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> g(0, 1);
  Node node;
  node.y.resize(n);
  node.x.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    node.x[i] = g(rng);
    // Takes the row's second draw, after x. With x = 0.3 and noise -0.5 the label is -1, as the
    // sum is -0.2, and the numeric response is 0.1; a sum of exactly 0 also gives -1.
    node.y[i] = labels ? (node.x[i] + g(rng) > 0 ? 1.0 : -1.0) : node.x[i] * 2.0 + g(rng);
  }
  return node;
}

template <class Run>
void run_calls(benchmark::State& state, bool labels, Run run) {
  // Built once, before the timing loop, so generating the data is not measured.
  const Node node = make_node(static_cast<int32_t>(state.range(0)), labels);
  time_calls(state, make_call_double(node, 5, 8), "SPSSVVLL", run);
  state.SetComplexityN(state.range(0));
}

void BM_SplitContCartEnhanced(benchmark::State& s) { run_calls(s, false, split_cont_cart_enhanced); }
void BM_SplitContClassCartEnhanced(benchmark::State& s) { run_calls(s, true, split_cont_class_cart_enhanced); }
void BM_SplitContClassCompete(benchmark::State& s) { run_calls(s, true, split_cont_class_compete); }

template <class Criterion>
void BM_StepByStep(benchmark::State& s) {
  // Only the variance criterion gets a numeric response; the others get -1/+1 labels.
  run_calls(s, !std::is_same_v<Criterion, cont_single_pass::Variance>, [](const Call& c, Outputs& out) {
    cont_single_pass::search<Criterion>(c, out, cont_single_pass::Evaluation::step_by_step);
  });
}

BENCHMARK(BM_SplitContCartEnhanced)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitContClassCartEnhanced)->Arg(1000)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitContClassCompete)->Arg(1000)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Sizes match those of the entries above, so each step-by-step time is for the very node its
// single-pass counterpart searched.
BENCHMARK_TEMPLATE(BM_StepByStep, cont_single_pass::Variance)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StepByStep, cont_single_pass::EntropyGain)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StepByStep, cont_single_pass::CorrectedGini)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
