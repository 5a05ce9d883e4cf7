/*
 * Checks a split that turns predictor values into left and right 1/0 indicators, by category
 * membership or by a threshold. Each test goes through one helper that builds the call, runs it
 * and copies both outputs into plain vectors. The last test also swaps in a counting allocator,
 * whose global counters must be reset before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/entry.hpp"
#include "common/error.hpp"
#include "tests/cpp/support.hpp"

namespace splitmex {
void perform_split(const Call& c, Outputs& out);
}

using namespace splitmex;

namespace {

using namespace splitmex::test;

struct Result {
  std::vector<double> left, right;
};

// Input 1 is x here, input 2 the split criterion, input 3 cat_var.
Result apply(const std::vector<double>& x, const std::vector<double>& crit, double cat_var) {
  const Call c = make_call_double(x, crit, cat_var);
  Outputs out("VV");
  perform_split(c, out);
  return {col(out, 1), col(out, 2)};
}

}  // namespace

// Only cat_var equal to 1 selects membership; 0, 2 and NaN all give x < crit[0]. With crit {1.5,
// 99}, x = 2 goes right, which shows that the second element is ignored.
TEST(PerformSplit, Rules) {
  struct Case {
    const char* what;
    std::vector<double> x, crit;
    double cat_var;
    std::vector<double> left, right;
  } cases[] = {
      {"categories, NaN goes right", {3, 1, kNaN, 3}, {1, 3}, 1, {1, 1, 0, 1}, {0, 0, 1, 0}},
      {"threshold: equal and NaN go right", {0.5, 2, kNaN, 1.5}, {1.5}, 0, {1, 0, 0, 0}, {0, 1, 1, 1}},
      {"NaN cat_var is the threshold rule", {0.5, 2}, {1.5, 99}, kNaN, {1, 0}, {0, 1}},
      {"cat_var 2 is the threshold rule", {1, 1.5}, {1.5}, 2, {1, 0}, {0, 1}},
      {"NaN threshold sends all right", {-1, 0, 1}, {kNaN}, 0, {0, 0, 0}, {1, 1, 1}},
      {"no categories: all right", {1, 2}, {}, 1, {0, 0}, {1, 1}},
      {"NaN category matches nothing", {kNaN, 2}, {kNaN, 2}, 1, {0, 1}, {1, 0}},
      {"empty x, threshold", {}, {1}, 0, {}, {}},
      {"empty x, categories", {}, {}, 1, {}, {}},
      {"empty x, threshold, no criterion", {}, {}, 0, {}, {}},
      {"-0 equals +0", {-0.0, 0.0, 1}, {0.0}, 1, {1, 1, 0}, {0, 0, 1}},
      {"runs copy the decision", {2, 2, 5, 5, 2}, {2}, 1, {1, 1, 0, 0, 1}, {0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    Result r = apply(c.x, c.crit, c.cat_var);
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(r.right, c.right) << c.what;
  }
}

// The refusal needs a non-empty x: the table above accepts an empty x with no criterion.
TEST(PerformSplit, ThresholdRuleWithoutAThresholdIsRefused) {
  EXPECT_TRUE(raises([] { apply({1, 2}, {}, 0); }, ids::empty_criterion));
}

namespace {

// Counts the data blocks of every record, to see each one freed once.
int g_blocks_taken = 0;
int g_blocks_freed = 0;
void* counting_calloc(size_t count, size_t size) {
  ++g_blocks_taken;
  return std::calloc(count, size);
}
void counting_free(void* p) {
  ++g_blocks_freed;
  std::free(p);
}
constexpr dyn_array_allocator kCounting{counting_calloc, counting_free};

}  // namespace

TEST(PerformSplit, AFailedCallFreesEveryOutputOnce) {
  g_blocks_taken = g_blocks_freed = 0;
  const dyn_array_allocator* previous = dyn_array_set_allocator(&kCounting);
  // The outputs are local to apply, so unwinding destroys them before the counters are compared.
  EXPECT_TRUE(raises([] { apply({1, 2, 3}, {}, 0); }, ids::empty_criterion));
  // Restored before the assertions, because a failing ASSERT_GT returns at once and would leave
  // the counting allocator installed for later tests.
  dyn_array_set_allocator(previous);
  // Without this check, 0 taken and 0 freed would pass as equal.
  ASSERT_GT(g_blocks_taken, 0) << "the outputs are no longer sized before the failure";
  EXPECT_EQ(g_blocks_freed, g_blocks_taken);
}
