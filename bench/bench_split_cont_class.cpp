// The matrix-form continuous classification split through its C++ entry
// (count form for -1/+1 labels), at n = 1000 and 5000.
#include <benchmark/benchmark.h>

#include "bench/support.hpp"
#include "classification_continuous/split_cont_class.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

void BM_SplitContClass(benchmark::State& s) { time_node_calls(s, 1, "SPSSVVLLV", split_cont_class); }

BENCHMARK(BM_SplitContClass)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
