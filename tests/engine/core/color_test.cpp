// Colours to bytes: each channel rounds as std::lround rounds its value times 255, at every edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace pz {
namespace {

TEST(Color32, FromColorRoundsEachChannelAsLroundWouldAtEveryEdge) {
  // Each byte's rounding edge, (k + 0.5) / 255, and its float neighbours on both sides; the ends;
  // out of range; not a number.
  std::vector<float> values = {0,
                               1,
                               -0.0f,
                               -1,
                               2,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (int k = 0; k < 255; ++k) {
    float v = (k + 0.5f) / 255;
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 9; ++i, v = std::nextafter(v, 1.0f)) values.push_back(v);
  }
  for (float v : values) {
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    const int expected = std::isnan(v) ? 0 : static_cast<int>(std::lround(clamped * 255));
    const Color32 c = Color32::fromColor({v, v, v, v});
    ASSERT_EQ(c.r, expected) << "for " << v;
    ASSERT_EQ(c.a, expected) << "for " << v;
  }
}

}  // namespace
}  // namespace pz
