#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/entry.hpp"
#include "common/error.hpp"

namespace splitmex {
void perform_split(const Call& c, Outputs& out);
}

using namespace splitmex;

namespace {

const double kNaN = std::nan("");

struct Result {
  std::vector<double> left, right;
};

Result apply(const std::vector<double>& x, const std::vector<double>& crit, double cat_var) {
  Call c;
  c.in1 = {x.data(), static_cast<int32_t>(x.size()), nullptr};
  c.in2 = {crit.data(), static_cast<int32_t>(crit.size()), nullptr};
  c.scalar = cat_var;
  Outputs out("VV");
  perform_split(c, out);
  const auto& l = out.at(1).real();
  const auto& r = out.at(2).real();
  return {std::vector<double>(l.data(), l.data() + l.size()), std::vector<double>(r.data(), r.data() + r.size())};
}

}  // namespace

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
      {"-0 equals +0", {-0.0, 0.0, 1}, {0.0}, 1, {1, 1, 0}, {0, 0, 1}},
      {"runs copy the decision", {2, 2, 5, 5, 2}, {2}, 1, {1, 1, 0, 0, 1}, {0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    Result r = apply(c.x, c.crit, c.cat_var);
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(r.right, c.right) << c.what;
  }
}

TEST(PerformSplit, ThresholdRuleWithoutAThresholdIsRefused) {
  try {
    apply({1, 2}, {}, 0);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.id(), ids::empty_criterion);
  }
}
