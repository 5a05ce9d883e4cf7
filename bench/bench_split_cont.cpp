// The matrix-form leave-one-out continuous regression split through its C++
// entry on both storages (heap, and the bounded build's lazily zeroed
// work_area), at n = 1000 and 5000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "regression/split_cont.hpp"

namespace {

using namespace splitmex;

struct Node {
  std::vector<double> y, x;
};

// Continuous x with a few ties; y numeric, or -1/+1 labels, or categories.
Node make_node(int32_t n, int kind) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> g(0, 1);
  Node node;
  node.y.resize(n);
  node.x.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    node.x[i] = kind == 2 ? static_cast<double>(rng() % 20) : std::round(g(rng) * 1000) / 100;
    const double signal = kind == 2 ? node.x[i] * 0.1 : node.x[i];
    node.y[i] = kind == 1 ? (signal + g(rng) > 0 ? 1.0 : -1.0) : signal * 2.0 + g(rng);
  }
  return node;
}

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

template <class Entry>
void run_calls(benchmark::State& state, int kind, const char* kinds, Entry entry, bool work_area) {
  const Node node = make_node(static_cast<int32_t>(state.range(0)), kind);
  Call c;
  c.in1 = {node.y.data(), static_cast<int32_t>(node.y.size()), nullptr};
  c.in2 = {node.x.data(), static_cast<int32_t>(node.x.size()), nullptr};
  c.scalar_i32 = 5;
  c.scalar = 5;
  c.wanted = 9;
  for (auto _ : state) {
    std::unique_ptr<void, FreeBlock> area;
    if (work_area) {
      // As the frame takes it: zeroed lazily, touched only where used.
      area.reset(std::calloc(1, 1600000024u));
      c.work_area = area.get();
      c.work_area_bytes = 1600000024u;
    }
    Outputs out(kinds);
    entry(c, out);
    benchmark::DoNotOptimize(out.at(1).scalar);
  }
}

void BM_SplitCont(benchmark::State& s) { run_calls(s, 0, "SPSSVVLLV", split_cont, false); }
void BM_SplitContBounded(benchmark::State& s) { run_calls(s, 0, "SPSSVVLLV", split_cont, true); }

BENCHMARK(BM_SplitCont)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitContBounded)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
