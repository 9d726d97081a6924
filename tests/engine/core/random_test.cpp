// The shared random generator: the ranges the game's code relies on, and repeatable runs.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace pz::test {
namespace {

TEST(Random, RangesHaveTheGameSemantics) {
  Random r(3);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3) << "the upper bound of an integer range is exclusive";
    // Equal bounds are the exception to the exclusive top: the range is empty, yet the bound
    // itself comes back.
    EXPECT_EQ(r.range(0, 0), 0);
    EXPECT_EQ(r.range(5, 5), 5);
    const float f = r.range(5000.0f, 100000.0f);
    EXPECT_GE(f, 5000.0f);
    EXPECT_LE(f, 100000.0f);
    // Saturation and value are both pinned to 1..1, so only the hue varies and toHSV must give 1
    // back for the other two, within rounding.
    const Color shirt = r.colorHSV(0, 1, 1, 1, 1, 1);
    float h, s, v2;
    shirt.toHSV(h, s, v2);
    EXPECT_NEAR(s, 1, 1e-5f);
    EXPECT_NEAR(v2, 1, 1e-5f);
    EXPECT_EQ(shirt.a, 1);
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
  Random a(42), b(42);
  EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "--seed makes runs repeatable";
}

}  // namespace
}  // namespace pz::test
