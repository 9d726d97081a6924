// A doll that comes to rest on the ground falls asleep within seconds, as a player expects of a
// doll lying still, though its limbs tremble faster than Box2D's own sleep rule allows; one that is
// falling or held does not.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "game/items/ItemManager.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

int awakeParts(GameObject& doll) {
  int awake = 0;
  for (Rigidbody2D* rb : doll.getComponentsInChildren<Rigidbody2D>(true)) awake += rb->isAwake();
  return awake;
}

TEST(Settling, ADollAtRestOnTheGroundFallsAsleepWithinSixSeconds) {
  SandboxWorld w;
  w.engine().clock().timeScale = 1;
  game::ItemManager& items = w.items();
  for (std::size_t i = 0; i < items.Items.size(); ++i)
    if (items.Items[i].itemName == "Doll") items.currentItemID = static_cast<int>(i);
  GameObject* doll = items.spawnCurrent({0, -2, 0}, Quat::identity());
  ASSERT_TRUE(doll);
  ASSERT_EQ(doll->getComponentsInChildren<Rigidbody2D>(true).size(), 10u);
  w.seconds(0.3f);
  EXPECT_EQ(awakeParts(*doll), 10) << "still falling";
  w.seconds(5.7f);
  EXPECT_EQ(awakeParts(*doll), 0);
}

}  // namespace
}  // namespace pz::test
