// What the C++ benchmarks share: a node of y and x, the random nodes of the
// regression and continuous benchmarks, making a Call, and the timing loop
// of one entry call per iteration (with the per-call work area of the
// bounded and fixed-storage builds).
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "common/entry.hpp"
#include "tests/call_support.hpp"

namespace splitmex {
namespace bench {

struct Node {
  std::vector<double> y, x;
};

// kind 0: continuous x with a few ties and a numeric y; 1: the same x with
// -1/+1 labels; 2: 20 categories and a numeric y; 3: 500 categories.
inline Node random_node(int32_t n, int kind) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> g(0, 1);
  Node node;
  node.y.resize(n);
  node.x.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    double signal;
    if (kind >= 2) {
      node.x[i] = static_cast<double>(rng() % (kind == 2 ? 20 : 500));
      signal = node.x[i] * (kind == 2 ? 0.1 : 0.004);
    } else {
      node.x[i] = std::round(g(rng) * 1000) / 100;
      signal = node.x[i];
    }
    node.y[i] = kind == 1 ? (signal + g(rng) > 0 ? 1.0 : -1.0) : signal * 2.0 + g(rng);
  }
  return node;
}

// A call on the node with an int32 min_length (also given as the double
// input 3, as the module frame does for the int32 modules).
inline Call make_call(const Node& node, int32_t min_length, int wanted) {
  return calls::make_call(node.y, node.x, min_length, wanted);
}

// A call on the node with a double min_length (scalar_i32 stays 0).
inline Call make_call_double(const Node& node, double min_length, int wanted) {
  return calls::make_call_double(node.y, node.x, min_length, wanted);
}

using calls::WorkArea;

// One entry(c, out) per iteration into fresh outputs of the given kinds
// (`wanted` of them; all by default). With work_area_bytes > 0 each call
// takes a new work area of that size.
template <class Entry>
void time_calls(benchmark::State& state, const Call& call, const char* kinds, Entry entry,
                size_t work_area_bytes = 0, int wanted = -1) {
  Call c = call;
  for (auto _ : state) {
    std::unique_ptr<WorkArea> area;
    if (work_area_bytes > 0) {
      area = std::make_unique<WorkArea>(work_area_bytes);
      area->attach(c);
    }
    Outputs out(kinds, wanted);
    entry(c, out);
    benchmark::DoNotOptimize(out.at(1).scalar);
  }
}

// time_calls on random_node(state.range(0), kind) with min_length 5 and
// nine outputs wanted.
template <class Entry>
void time_node_calls(benchmark::State& state, int kind, const char* kinds, Entry entry, size_t work_area_bytes = 0) {
  const Node node = random_node(static_cast<int32_t>(state.range(0)), kind);
  time_calls(state, make_call(node, 5, 9), kinds, entry, work_area_bytes);
}

}  // namespace bench
}  // namespace splitmex
