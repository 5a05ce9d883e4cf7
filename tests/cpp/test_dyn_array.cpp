/*
 * Checks how a growable array record gets its capacity and who owns its memory, first through the
 * raw dyn_array calls and then through the dyn_buffer wrapper. Growth starts from the current
 * capacity, or 16 if that is larger, and doubles until the element count fits. Borrowed memory is
 * used in place until a resize exceeds it, when the elements move to an owned block.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/error.hpp"
#include "frame/dyn_array.hpp"
#include "tests/cpp/support.hpp"

using namespace splitmex;

namespace {

// Sets one extent and grows as the entry functions do.
void size_to(dyn_array* a, int32_t n, int32_t element_size) {
  // Taken before the extent changes, because the growth step needs the number of elements already
  // held to know how much to copy.
  int32_t old = dyn_array_count(a);
  a->extents[0] = n;
  dyn_array_ensure_capacity(a, old, element_size);
}

}  // namespace

TEST(DynArray, NewRecordIsEmptyAndFirstGrowthTakesSixteenZeroes) {
  dyn_array* a = nullptr;
  dyn_array_init(&a, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->extents[0], 0);
  EXPECT_EQ(dyn_array_count(a), 0);
  EXPECT_EQ(a->capacity, 0);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(a->owns_data, 1);
  size_to(a, 1, 8);
  EXPECT_EQ(a->capacity, 16);
  const double* d = static_cast<const double*>(a->data);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d[i], 0.0);
  dyn_array_free(&a);
  EXPECT_EQ(a, nullptr);
}

TEST(DynArray, GrowthDoublesFromTheCurrentCapacity) {
  struct Case {
    int32_t from, to, capacity;
  } cases[] = {{20, 50, 80}, {16, 17, 32}, {16, 16, 16}, {0, 1000, 1024}, {5, 15, 16}};
  for (const Case& c : cases) {
    dyn_array* a = nullptr;
    dyn_array_init(&a, 1);
    size_to(a, c.from, 4);
    // Only the 20 -> 50 case enters here. Grown normally, 20 elements would get capacity 32 and
    // then 64; a borrowed buffer of exactly 20 gives 20 -> 40 -> 80.
    if (c.from > 0 && c.from > 16) {
      // Force the capacity to exactly `from`, as an aliased input has.
      dyn_array_free(&a);
      dyn_array_init(&a, 1);
      std::vector<int32_t> host(static_cast<size_t>(c.from), 7);
      a->data = host.data();
      a->extents[0] = c.from;
      a->capacity = c.from;
      // The vector keeps ownership of this memory, so growth must copy out of it and leave its
      // release to the vector.
      a->owns_data = 0;
      size_to(a, c.to, 4);
      EXPECT_EQ(a->capacity, c.capacity) << c.from << " -> " << c.to;
      EXPECT_EQ(a->owns_data, 1);
      const int32_t* d = static_cast<const int32_t*>(a->data);
      for (int32_t i = 0; i < c.from; ++i) ASSERT_EQ(d[i], 7);
      for (int32_t i = c.from; i < c.capacity; ++i) ASSERT_EQ(d[i], 0);
      // The host's buffer is left alone.
      for (int32_t v : host) ASSERT_EQ(v, 7);
      dyn_array_free(&a);
      continue;
    }
    size_to(a, c.to, 4);
    EXPECT_EQ(a->capacity, c.capacity) << c.from << " -> " << c.to;
    dyn_array_free(&a);
  }
}

TEST(DynArray, NeverShrinksAndShrinkingAnAliasOnlyChangesTheExtent) {
  double host[5] = {1, 2, 3, 4, 5};
  dyn_buffer<double> b;
  b.alias(host, 5);
  b.resize(3);
  EXPECT_EQ(b.data(), host);
  EXPECT_EQ(b.capacity(), 5);
  EXPECT_FALSE(b.owns_data());
  b.resize(40);  // now owned: max(5, 16) = 16 -> 32 -> 64
  EXPECT_NE(b.data(), host);
  EXPECT_EQ(b.capacity(), 64);
  EXPECT_EQ(b[2], 3.0);
  EXPECT_EQ(b[3], 0.0);  // only the old count (3) is copied
  b.resize(2);
  EXPECT_EQ(b.capacity(), 64);
  EXPECT_EQ(host[4], 5.0);
}

TEST(DynArray, MatrixCountIsTheProductOfTheExtents) {
  dyn_buffer<double> m(2);
  m.resize(3, 7);
  EXPECT_EQ(m.size(), 21);
  // 21 elements exceed the first step of 16, so one doubling gives 32.
  EXPECT_EQ(m.capacity(), 32);
  EXPECT_EQ(m.rows(), 3);
  EXPECT_EQ(m.cols(), 7);
}

TEST(DynArray, FreeTwiceIsHarmless) {
  dyn_array* a = nullptr;
  dyn_array_free(&a);
  dyn_array_init(&a, 2);
  dyn_array_free(&a);
  // The first free reset the pointer to null, so this one takes the same path as the call before
  // init.
  dyn_array_free(&a);
  EXPECT_EQ(a, nullptr);
}

TEST(DynArray, OverflowingSizesRaiseASizeError) {
  dyn_buffer<double> m(2);
  // 70000 * 70000 is 4.9e9, above the int32 maximum of 2147483647, so the element count itself
  // cannot be represented.
  ASSERT_TRUE(test::raises([&] { m.resize(70000, 70000); }, ids::size_overflow));
  dyn_buffer<uint8_t> v;
  v.resize(1 << 30);  // capacity 2^30 bytes
  // doubling 2^30 leaves int32
  ASSERT_TRUE(test::raises([&] { v.resize(std::numeric_limits<int32_t>::max()); }, ids::size_overflow));
}
