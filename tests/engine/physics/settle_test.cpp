// Settled islands: an island whose bodies all stay put is put to sleep as a whole, even where
// Box2D's own rule (every body slower than 1 cm/s) would leave it trembling awake; nothing that
// still moves, is moved by a player or touches what moves falls asleep.
#include "physics_fixture.h"
#include "engine/physics/hinge_joint_2d.h"

namespace pz::test {
namespace {

class Settle : public PhysicsTest {};

TEST_F(Settle, ASlowSwingStaysAwake) {
  // A bar hanging off a pivot swings as a pendulum, slowest at each end of its swing.
  GameObject& bar = box("bar", {0, 6}, {2, 0.2f});
  bar.getComponent<BoxCollider2D>()->setOffset({1, 0});
  bar.addComponent<HingeJoint2D>();
  rb(bar).setAngularDrag(0);
  for (int i = 0; i < 300; ++i) {
    steps(1);
    ASSERT_TRUE(rb(bar).isAwake()) << "asleep mid-swing after " << i + 1 << " steps";
  }
}

TEST_F(Settle, AnIslandSleepsWholeAndOnlyOnceNothingInItMoves) {
  ground();
  GameObject& under = box("under", {0, 0.5f});
  GameObject& over = box("over", {0, 1.5f});
  steps(60);
  // The player drags the top crate slowly along: the crate below touches it, so it stays awake
  // however still it lies itself.
  for (int i = 0; i < 120; ++i) {
    rb(over).movePosition({0.001f * static_cast<float>(i), 1.5f});
    steps(1);
    ASSERT_TRUE(rb(under).isAwake()) << "asleep under a moving crate after " << i + 1 << " steps";
  }
  // Let go: both settle and fall asleep together within a second and a half.
  steps(75);
  EXPECT_FALSE(rb(under).isAwake());
  EXPECT_FALSE(rb(over).isAwake());
  // A push wakes them as Box2D wakes any sleeping island.
  rb(over).addForce({0, 50}, ForceMode2D::Impulse);
  steps(1);
  EXPECT_TRUE(rb(over).isAwake());
  EXPECT_TRUE(rb(under).isAwake());
}

TEST_F(Settle, NothingSleepsWhileSleepingIsOff) {
  ground();
  GameObject& crate = box("crate", {0, 0.5f});
  physics().box2d().SetAllowSleeping(false);
  steps(150);
  EXPECT_TRUE(rb(crate).isAwake());
}

}  // namespace
}  // namespace pz::test
