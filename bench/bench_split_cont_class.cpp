// The matrix-form continuous classification split through its C++ entry
// (count form for -1/+1 labels), at n = 1000 and 5000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "classification_continuous/split_cont_class.hpp"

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

void BM_SplitContClass(benchmark::State& s) { run_calls(s, 1, "SPSSVVLLV", split_cont_class, false); }

BENCHMARK(BM_SplitContClass)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
