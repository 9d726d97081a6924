// The world hash: order-independent, sensitive to every pose and velocity, written at quit.
#include <box2d/box2d.h>

#include "engine/physics/world_hash.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

// Builds small Box2D worlds from plain number lists and compares the 64-bit hashes that come out.
// hashOf makes a fresh world per call through add, so two calls share nothing but the listed
// bodies. The last test goes through the running engine instead, and checks the log line written
// at shutdown against the hash asked for afterwards.
struct BodyState {
  float x, y, angle, vx, vy, w;
};

// The returned body belongs to the world and goes with it; it has no fixtures, since pose and
// velocity are what the tests vary.
b2Body* add(b2World& world, const BodyState& s) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = {s.x, s.y};
  def.angle = s.angle;
  def.linearVelocity = {s.vx, s.vy};
  def.angularVelocity = s.w;
  return world.CreateBody(&def);
}

std::uint64_t hashOf(const std::vector<BodyState>& bodies) {
  b2World world({0, -10});
  for (const BodyState& s : bodies) add(world, s);
  return worldHash(world);
}

TEST(WorldHash, FollowsTheBodiesNotTheOrderTheyWereMadeIn) {
  const BodyState a{1, 2, 0.5f, 3, -4, 0.25f}, b{-7, 0.125f, 0, 0, 0, 0}, c{0, 0, 0, 0, 0, 1};
  const std::uint64_t abc = hashOf({a, b, c});
  EXPECT_EQ(hashOf({c, a, b}), abc);
  EXPECT_EQ(hashOf({b, c, a}), abc);
  // Two equal bodies count twice rather than cancelling out.
  EXPECT_NE(hashOf({a, a}), hashOf({}));
  EXPECT_NE(hashOf({a, a, b}), hashOf({b}));
  // Every one of the six numbers counts.
  for (int field = 0; field < 6; ++field) {
    // Starts from a fresh copy each time, so one number differs from a and a field left out of the
    // hash is named by its index.
    BodyState changed = a;
    (&changed.x)[field] += 0.001f;
    EXPECT_NE(hashOf({changed, b, c}), abc) << "field " << field;
  }
  // Minus zero is zero.
  EXPECT_EQ(hashOf({{-0.0f, 0, -0.0f, 0, -0.0f, 0}}), hashOf({{0, 0, 0, 0, 0, 0}}));
}

TEST(WorldHash, DisabledBodiesDoNotCount) {
  b2World world({0, -10});
  add(world, {1, 1, 0, 0, 0, 0});
  const std::uint64_t one = worldHash(world);
  // The same body is first counted and then disabled, so the return to the first hash comes from
  // the disabling alone.
  b2Body* off = add(world, {5, 5, 0, 1, 0, 0});
  EXPECT_NE(worldHash(world), one);
  off->SetEnabled(false);
  EXPECT_EQ(worldHash(world), one);
}

TEST(WorldHash, TextIsSixteenHexDigits) {
  EXPECT_EQ(worldHashText(0), "0000000000000000");
  EXPECT_EQ(worldHashText(0xd46c8304a87ecd5bull), "d46c8304a87ecd5b");
}

class WorldHashAtQuit : public PhysicsTest {};

TEST_F(WorldHashAtQuit, TheQuitPathLogsTheHashOfTheWorldAsItEnds) {
  ground();
  GameObject& crate = box("crate", {0, 3});
  steps(30);
  const std::uint64_t hash = physics().worldHash();
  EXPECT_EQ(hash, worldHash(physics().box2d()));
  crate.setActive(false);  // inactive objects leave the hash
  steps(1);
  EXPECT_NE(physics().worldHash(), hash);
  // The expected text is worked out from the world after shutdown, not from the saved hash,
  // because the crate has left it since.
  engine().shutdown();
  EXPECT_TRUE(engine().log().contains("[info] world hash: " + worldHashText(physics().worldHash())));
}

}  // namespace
}  // namespace pz::test
