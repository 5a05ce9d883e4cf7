// The categorical leave-one-out regression splits through their C++ entries
// at n = 1000 and 5000 with K = 10, 100 and 1000 categories: the one-move
// re-rank (split_enhanced) and the fixed-storage re-sort
// (split_enhanced_saved, with the deliverable's lazily zeroed work area).
// Responses are continuous, so no two held-out responses of a category
// coincide and every held-out observation runs a full search.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support.hpp"
#include "common/entry.hpp"

namespace splitmex {
void split_enhanced(const Call& c, Outputs& out);
void split_enhanced_saved(const Call& c, Outputs& out);
}  // namespace splitmex

namespace {

using namespace splitmex;
using namespace splitmex::bench;

// K categories, each present, with a category effect plus noise.
Node make_data(int32_t n, int32_t K) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> g(0, 1);
  std::uniform_int_distribution<int32_t> cat(0, K - 1);
  std::vector<double> effect(static_cast<size_t>(K));
  for (auto& e : effect) e = g(rng);
  Node d;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t q = i < K ? i : cat(rng);
    d.x.push_back(q);
    d.y.push_back(effect[static_cast<size_t>(q)] + g(rng));
  }
  return d;
}

constexpr size_t kWorkAreaBytes = 600559976;

void run(benchmark::State& state, bool saved) {
  const Node d = make_data(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  // As the frame does: the fixed-storage build takes one zeroed block per call.
  time_calls(state, make_call(d, 5, 9), "SPVVMVVVV", saved ? split_enhanced_saved : split_enhanced,
             saved ? kWorkAreaBytes : 0);
}

void BM_split_enhanced(benchmark::State& state) { run(state, false); }
void BM_split_enhanced_saved(benchmark::State& state) { run(state, true); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1000, 5000})
    for (int64_t K : {10, 100, 1000}) b->Args({n, K});
  b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(BM_split_enhanced)->Apply(sizes);
BENCHMARK(BM_split_enhanced_saved)->Apply(sizes);

}  // namespace
