// The grouping searches through their C++ entries at n = 5000: the
// exhaustive search with K = 10, 16 and 22 categories, the candidate search
// with K = 52, and the row-by-row kernel beside the grouped one at a size
// where it finishes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support.hpp"
#include "classification_categorical/split_class_cv_kernel.hpp"

namespace {

using namespace splitmex;
using namespace splitmex::bench;

// K categories, each present; the share of +1 differs by category.
Node make_data(int32_t n, int32_t K) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int32_t> cat(0, K - 1);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> share(static_cast<size_t>(K));
  for (double& s : share) s = u(rng);
  Node d;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = i < K ? i : cat(rng);
    d.x.push_back(c + 1.0);
    d.y.push_back(u(rng) < share[c] ? 1.0 : -1.0);
  }
  return d;
}

void BM_split_class_cv_enhanced(benchmark::State& state) {
  const Node d = make_data(5000, static_cast<int32_t>(state.range(0)));
  time_calls(state, make_call(d, 5, 9), "SVVVVVVVV", split_class_cv_enhanced);
}
BENCHMARK(BM_split_class_cv_enhanced)->Arg(10)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond);

void BM_split_class_cv_enhanced_quicker(benchmark::State& state) {
  const Node d = make_data(5000, static_cast<int32_t>(state.range(0)));
  time_calls(state, make_call(d, 5, 9), "SVVVVVVVVM", split_class_cv_enhanced_quicker);
}
BENCHMARK(BM_split_class_cv_enhanced_quicker)->Arg(52)->Unit(benchmark::kMillisecond);

// The two kernels on every grouping of K = 8 categories, n = 500.
template <bool Grouped>
void BM_split_class_cv_kernel(benchmark::State& state) {
  using namespace split_class_cv_detail;
  const Node d = make_data(500, 8);
  const Call c = make_call(d, 5, 9);
  const CategoryTable t = make_category_table(c, unique(d.x.data(), 500));
  const EveryGrouping cand{127};
  std::vector<double> sums(127);
  for (auto _ : state) {
    if (Grouped) {
      loo_loss_sums_pm1(t, 5, cand, sums.data());
    } else {
      loo_loss_sums_stepwise(t, 5, cand, sums.data());
    }
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(BM_split_class_cv_kernel<true>)->Name("BM_split_class_cv_kernel_grouped/K8/n500")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_class_cv_kernel<false>)->Name("BM_split_class_cv_kernel_stepwise/K8/n500")->Unit(benchmark::kMillisecond);

}  // namespace
