// Settled islands: an island whose bodies all stay put is put to sleep as a whole, even where
// Box2D's own rule (every body slower than 1 cm/s) would leave it trembling awake; nothing that
// still moves, is moved by a player or touches what moves falls asleep.
#include <algorithm>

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

// Past the end of the ground a body would fall out of sight for as long as the game runs and
// never rest. Below the world's floor (the game's physics.json sets one) it leaves the world with
// its object and what hangs below it; what stayed on the ground goes on and falls asleep.
TEST_F(Settle, ABodyFallenOffTheEndOfTheGroundLeavesTheWorld) {
  ASSERT_TRUE(physics().settings().worldFloor.has_value());
  const float floor = *physics().settings().worldFloor;
  auto named = [&](const std::string& name) {
    return std::count_if(scene().objects().begin(), scene().objects().end(),
                         [&](const auto& o) { return o->name() == name; });
  };
  ground(4);
  GameObject& kept = box("kept", {0, 0.5f});
  GameObject& fallen = box("fallen", {5, 0.5f});
  box("limb", {5, 1.5f}, {1, 1}, true, &fallen);
  bool gone = false;
  int frames = 0;
  for (; frames < 600 && !gone; ++frames) {
    const float lowest = rb(fallen).body()->GetPosition().y;
    steps(1);
    gone = named("fallen") == 0;
    if (!gone) {
      ASSERT_GE(lowest, floor - 10) << "it fell far below the floor and stays";
    }
  }
  ASSERT_TRUE(gone) << "still falling after " << frames << " frames";
  EXPECT_EQ(named("limb"), 0) << "what hangs below it goes with it";
  const auto& lines = engine().log().recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("[error]") == std::string::npos &&
                                   l.find("Rigidbody2D on fallen: it fell out of the world; it is removed") !=
                                       std::string::npos;
                          }),
            1);
  EXPECT_EQ(named("kept"), 1);
  steps(60);
  EXPECT_FALSE(rb(kept).isAwake()) << "what is left rests";
}

}  // namespace
}  // namespace pz::test
