// Sprite outlines and convex splitting.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/sprite_outline.h"

namespace pz {
namespace {

// Checks the way from a pixel mask to convex physics shapes: traceMask turns a mask into outlines,
// simplifyOutline thins their points and convexPieces splits a polygon into small convex parts.
// Masks are drawn as text, '#' for solid, and flattened row by row into bytes, so the width and
// height passed to traceMask must match the drawing. The checks lean on signedArea2, which gives
// twice the area and is positive for counter-clockwise loops; hence the halving in the tests.
std::vector<std::uint8_t> maskFrom(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> m;
  for (const auto& r : rows)
    for (char ch : r) m.push_back(ch == '#' ? 1 : 0);
  return m;
}

// The areas are summed with their signs, so a clockwise piece would lower the total instead of
// passing unseen.
float totalArea(const std::vector<std::vector<Vec2>>& pieces) {
  float a = 0;
  for (const auto& p : pieces) a += signedArea2(p) * 0.5f;
  return a;
}

// Looks at each three neighbouring corners, wrapping round at the end. A negative cross product is
// a right turn, so dents fail and so do clockwise polygons; the small tolerance lets corners in a
// straight line pass.
bool convex(const std::vector<Vec2>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
  }
  return true;
}

TEST(Outline, TracesEachIslandCounterClockwiseWithHolesFilled) {
  const auto mask = maskFrom({
      "####....",
      "#..#..##",
      "####..##",
      "........",
  });
  const auto loops = traceMask(mask, 8, 4);
  ASSERT_EQ(loops.size(), 2u);
  std::vector<float> areas;
  for (const auto& l : loops) areas.push_back(signedArea2(l) * 0.5f);
  // Sorted so that the test doesn't depend on which island is traced first.
  std::sort(areas.begin(), areas.end());
  EXPECT_FLOAT_EQ(areas[0], 4);   // the 2 × 2 block
  EXPECT_FLOAT_EQ(areas[1], 12);  // the ring, hole filled
}

// Space reached from any edge, the sides as well as the top and bottom, is outside: a mouth open
// to one side is not a hole to fill.
TEST(Outline, AMouthOpenToASideIsNotFilled) {
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "open to the right" : "open to the left");
    const auto mask = maskFrom({
        "########",
        left ? "#......." : ".......#",
        left ? "#......." : ".......#",
        "########",
    });
    const auto loops = traceMask(mask, 8, 4);
    ASSERT_EQ(loops.size(), 1u);
    // The mask has 8 * 4 = 32 pixels and the mouth takes 2 * 7 = 14 of them, leaving 18. A mouth
    // filled by mistake would give 32.
    EXPECT_FLOAT_EQ(signedArea2(loops[0]) * 0.5f, 18);
  }
}

// The two blocks meet at a single corner point, where a tracer could split them or cross over
// itself. One loop with a positive area is asked for.
TEST(Outline, CornerTouchingPixelsGiveOneSimpleOutline) {
  const auto mask = maskFrom({
      "##..",
      "##..",
      "..##",
      "..##",
  });
  const auto loops = traceMask(mask, 4, 4);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_GT(signedArea2(loops[0]), 0);
}

TEST(Outline, SimplifyKeepsCornersAndDropsStairs) {
  std::vector<Vec2> stairs;
  // Ten unit stairs climb to (10, 10). Their corners lie about 0.7 from the slanted line, under
  // the tolerance of 1, so the 22 points should shrink to little more than a triangle.
  for (int i = 0; i < 10; ++i) {
    stairs.push_back({float(i), float(i)});
    stairs.push_back({float(i + 1), float(i)});
  }
  stairs.push_back({10, 10});
  stairs.push_back({0, 10});
  const auto simple = simplifyOutline(stairs, 1.0f);
  EXPECT_LE(simple.size(), 4u);
  EXPECT_GT(signedArea2(simple), 0);
}

TEST(ConvexSplit, PiecesAreConvexSmallAndCoverThePolygon) {
  struct Case {
    const char* name;
    std::vector<Vec2> poly;
  };
  std::vector<Vec2> star;
  // Ten points 36 degrees apart with radii 3 and 1 in turn give a star with five spikes and five
  // dents.
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? 1.0f : 3.0f, a = i * 0.6283185f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<Vec2> circle;
  for (int i = 0; i < 20; ++i) circle.push_back({std::cos(i * 0.314159f), std::sin(i * 0.314159f)});
  const Case cases[] = {
      {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"star", star},
      {"20-gon", circle},
  };
  for (const Case& c : cases) {
    // 8 is Box2D's usual limit on the corners of one polygon shape.
    const auto pieces = convexPieces(c.poly, 8);
    ASSERT_FALSE(pieces.empty()) << c.name;
    for (const auto& p : pieces) {
      EXPECT_LE(p.size(), 8u) << c.name;
      EXPECT_TRUE(convex(p)) << c.name;
    }
    // The 20-gon may lose up to a tenth of its area; the other shapes must keep theirs. std::abs
    // is needed because the clockwise square has a negative signed area while its pieces come out
    // positive.
    if (c.poly.size() <= 10 || std::string(c.name) != "20-gon")
      EXPECT_NEAR(totalArea(pieces), std::abs(signedArea2(c.poly)) * 0.5f, 1e-3f) << c.name;
    else EXPECT_GT(totalArea(pieces), 0.9f * std::abs(signedArea2(c.poly)) * 0.5f) << c.name;
  }
}

// No points, two points and three points on one line enclose no area, so the result is an empty
// list and not a flat piece.
TEST(ConvexSplit, DegenerateInputYieldsNothing) {
  EXPECT_TRUE(convexPieces({}, 8).empty());
  EXPECT_TRUE(convexPieces({{0, 0}, {1, 1}}, 8).empty());
  EXPECT_TRUE(convexPieces({{0, 0}, {1, 1}, {2, 2}}, 8).empty());
}

}  // namespace
}  // namespace pz
