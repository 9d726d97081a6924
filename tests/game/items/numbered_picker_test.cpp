// The numbered picker (Item2) and its right-click spawner in the ragdoll chamber.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/items/Item2.h"
#include "game/items/ItemSpawner.h"
#include "tests/game/items/chamber.h"

namespace pz::test {
namespace {

using game::Item2;
using game::ItemSpawner;
using game::ValueHolder;

TEST(NumberedPicker, EveryNumberHasANameAPictureAndATemplate) {
  SandboxWorld c(chamber());
  Item2& picker = c.component<Item2>();
  ItemSpawner& spawner = c.component<ItemSpawner>();
  // Numbers count from 1. The names and pictures belong to the picker and the templates to the
  // spawner, so this loop is what keeps the two sets in step.
  for (int n = 1; n <= Item2::kItemCount; ++n) {
    EXPECT_FALSE(picker.pictures.name(n).empty()) << "item " << n;
    EXPECT_TRUE(picker.pictures.sprite(n)) << "item " << n;
    EXPECT_NE(spawner.templates.get(n), nullptr) << "item " << n;
  }
}

TEST(NumberedPicker, StartsOnItemFiveAndTheDisplayFollowsTheButtons) {
  SandboxWorld c(chamber("3 click Canvas/ItemPicker/buttonRight\n"));
  Item2& picker = c.component<Item2>();
  Text& label = *picker.ItemText;
  auto& preview = *picker.SpriteHolder->getComponent<SpriteRenderer>();
  EXPECT_EQ(Item2::item, 5);
  EXPECT_EQ(label.text, picker.pictures.name(5));
  EXPECT_EQ(preview.sprite, picker.pictures.sprite(5));
  // The click changes the number by frame 4, but the label and picture are checked one frame
  // later, since the display follows the number and need not change along with it.
  c.runTo(4);
  EXPECT_EQ(Item2::item, 6);
  c.frames(1);
  EXPECT_EQ(label.text, picker.pictures.name(6));
  EXPECT_EQ(preview.sprite, picker.pictures.sprite(6));
}

// Numbers 28 to 31 are the secrets. While they are locked, a step right from 27 lands on 32 and a
// step left from 32 lands on 27; unlocked, the same steps give 28 and 31. Number 32 can be reached
// either way.
TEST(NumberedPicker, SteppingWrapsAtBothEndsAndPassesLockedSecretsBy) {
  struct Case {
    int from;
    bool right;
    int unlocked, locked;
  };
  const Case cases[] = {{32, true, 1, 1},   {1, false, 32, 32},  {5, true, 6, 6},  {5, false, 4, 4},
                        {27, true, 28, 32}, {32, false, 31, 27}, {2, false, 1, 1}, {31, true, 32, 32}};
  for (const bool unlocked : {true, false}) {
    // Locked is tested with the preference key absent, not with a stored 0.
    SandboxWorld c(chamber("", unlocked ? std::optional<int>(1) : std::nullopt));
    Item2& picker = c.component<Item2>();
    for (const Case& k : cases) {
      Item2::item = k.from;
      k.right ? picker.buttonRight() : picker.buttonLeft();
      EXPECT_EQ(Item2::item, unlocked ? k.unlocked : k.locked)
          << "from " << k.from << (k.right ? " right" : " left") << (unlocked ? " unlocked" : " locked");
    }
  }
}

TEST(NumberedPicker, RandomReachesEveryNumberInReachAndNothingElse) {
  for (const bool unlocked : {true, false}) {
    SCOPED_TRACE(unlocked ? "unlocked" : "locked");
    SandboxWorld c(chamber("", unlocked ? std::optional<int>(1) : std::nullopt));
    Item2& picker = c.component<Item2>();
    std::set<int> seen;
    // If the draw is even, 3000 tries all but rule out missing one of 32 numbers, so a missing
    // number points to a wrong range and not to bad luck.
    for (int i = 0; i < 3000; ++i) {
      picker.buttonRandom();
      ASSERT_GE(Item2::item, 1);
      ASSERT_LE(Item2::item, 32);
      seen.insert(Item2::item);
    }
    // Four of the 32 numbers are secret, which leaves 28 while locked.
    EXPECT_EQ(seen.size(), unlocked ? 32u : 28u) << "both ends included";
    for (int secret : {28, 29, 30, 31}) EXPECT_EQ(seen.count(secret), unlocked ? 1u : 0u) << secret;
  }
}

TEST(NumberedPicker, ALockedSecretIsNeitherShownNorSpawned) {
  SandboxWorld c(chamber("3 mouse world 2 1\n3 mouse down right\n4 mouse up right\n"));
  Item2& picker = c.component<Item2>();
  // Writing the static number goes past the buttons, which would have skipped 29. This checks that
  // the picker moves off a locked number by itself and that the right click at frame 3 does not
  // spawn it.
  Item2::item = 29;  // the clock that doubles game speed
  c.runTo(4);
  EXPECT_EQ(c.count("TheClock(Clone)"), 0);
  EXPECT_NE(Item2::item, 29);
  EXPECT_NE(picker.ItemText->text, picker.pictures.name(29));
  // Asking the spawner directly for a locked number must fail as well, so the lock does not rest
  // on the picker alone.
  EXPECT_EQ(c.component<ItemSpawner>().spawnNumber(30, {0, 0, 0}), nullptr);
  // A second sign that no clock came into play: the game speed is unchanged.
  EXPECT_FLOAT_EQ(c.engine().clock().timeScale, 1);
}

TEST(NumberedPicker, FlipTogglesFlippedButNotHasFlipped) {
  SandboxWorld c(chamber("3 click Canvas/ItemPicker/buttonFlip\n"));
  c.runTo(4);
  EXPECT_TRUE(ValueHolder::flipped);
  EXPECT_FALSE(ValueHolder::hasFlipped);
  EXPECT_TRUE(c.component<Item2>().SpriteHolder->getComponent<SpriteRenderer>()->flipX) << "the preview is mirrored";
}

TEST(NumberedPicker, RightClickSpawnsTheCurrentNumbersTemplateAtThePointerUnrenamed) {
  SandboxWorld c(chamber(R"(
3 mouse world 2 1
3 mouse down right
4 mouse up right
6 mouse world -3 0.5
6 mouse down right
7 mouse up right
)"));
  Item2::item = 15;  // "Crate"
  c.runTo(3);
  ASSERT_EQ(c.count("Crate(Clone)"), 1) << "copies keep the engine's name";
  GameObject& first = *c.scene().find("Crate(Clone)");
  EXPECT_NEAR(first.transform().position().x, 2, 1e-3);
  EXPECT_NEAR(first.transform().position().y, 1, 1e-3);
  EXPECT_EQ(first.transform().position().z, 0);
  const float scaleX = first.transform().localScale().x;
  // A positive scale is needed for the sign change checked on the second copy to mean anything.
  ASSERT_GT(scaleX, 0);

  ValueHolder::flipped = true;
  c.runTo(6);
  // Both copies have the same name, so the second is taken from the spawner and not looked up in
  // the scene.
  GameObject* second = c.component<ItemSpawner>().latest();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, &first);
  EXPECT_EQ(second->name(), "Crate(Clone)");
  EXPECT_FLOAT_EQ(second->transform().localScale().x, -scaleX);
  EXPECT_NEAR(second->transform().position().x, -3, 1e-3);
  EXPECT_EQ(c.count("Crate(Clone)"), 2) << "earlier copies stay";
}

TEST(NumberedPicker, ReloadGoesToTheSandboxAndTheNumberSurvives) {
  SandboxWorld c(chamber("3 click Canvas/ItemPicker/buttonReload\n"));
  // Set after the chamber has loaded and before the click at frame 3. The number is static, so it
  // outlives both scene changes below.
  Item2::item = 27;
  c.runTo(6);
  EXPECT_EQ(c.scene().path(), "Worlds/Default");
  EXPECT_EQ(Item2::item, 27);
  c.engine().loadScene("Worlds/RagdollChamber");
  c.frames(2);
  Item2& picker = c.component<Item2>();
  // The new picker must show the kept number, not the starting item 5.
  EXPECT_EQ(picker.ItemText->text, picker.pictures.name(27));
}

TEST(NumberedPicker, AnEmptySlotLogsAnErrorAndSpawnsNothing) {
  SandboxWorld c(chamber());
  ItemSpawner& spawner = c.component<ItemSpawner>();
  // The slots count from 0 and the items from 1, so slot 9 belongs to item 10.
  spawner.templates.templates[9].reset();
  // Taken before both failing calls, so the comparison below shows that neither left an object
  // behind.
  const auto before = c.scene().objects().size();
  EXPECT_EQ(spawner.spawnNumber(10, {0, 0, 0}), nullptr);
  EXPECT_EQ(spawner.spawnNumber(0, {0, 0, 0}), nullptr) << "a number outside 1 to 32";
  EXPECT_EQ(c.scene().objects().size(), before);
  EXPECT_TRUE(c.engine().log().contains("ItemSpawner on Spawner: item 10 has no template"));
}

}  // namespace
}  // namespace pz::test
