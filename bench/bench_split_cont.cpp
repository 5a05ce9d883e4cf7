// The matrix-form leave-one-out continuous regression split through its C++
// entry on both storages (heap, and the bounded build's lazily zeroed
// work_area), at n = 1000 and 5000.
#include <benchmark/benchmark.h>

#include "bench/support.hpp"
#include "regression/split_cont.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

constexpr size_t kBoundedWorkArea = 1600000024;  // declared size of the bounded build

void BM_SplitCont(benchmark::State& s) { time_node_calls(s, 0, "SPSSVVLLV", split_cont); }
void BM_SplitContBounded(benchmark::State& s) { time_node_calls(s, 0, "SPSSVVLLV", split_cont, kBoundedWorkArea); }

BENCHMARK(BM_SplitCont)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitContBounded)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
