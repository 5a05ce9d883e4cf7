// The categorical regression split with re-sorted leave-one-out through its
// C++ entry, 20 and 500 categories, at n = 1000 and 5000.
#include <benchmark/benchmark.h>

#include "bench/support.hpp"
#include "regression/split.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

void BM_Split(benchmark::State& s) { time_node_calls(s, 2, "SPVVMVVVV", split); }
void BM_SplitManyCategories(benchmark::State& s) { time_node_calls(s, 3, "SPVVMVVVV", split); }

BENCHMARK(BM_Split)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitManyCategories)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
