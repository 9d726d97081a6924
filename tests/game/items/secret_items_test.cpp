// The secret items: revealed only by secretUnlocked = 1, spawned with S under fixed names.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/items/SecretItems.h"
#include "tests/game/items/chamber.h"

namespace pz::test {
namespace {

using game::SecretItems;
using game::ValueHolder;

// The stored 2 is the telling case: it shows that the check is for exactly 1 and not for any value
// other than zero.
TEST(SecretItems, RevealedOnlyWhenTheStoredValueIsExactlyOne) {
  const struct {
    std::optional<int> stored;
    bool shown;
  } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}};
  for (const auto& k : cases) {
    SandboxWorld c(chamber("", k.stored));
    c.frames(1);
    EXPECT_EQ(c.object("Secret").activeSelf(), k.shown) << (k.stored ? std::to_string(*k.stored) : "absent");
  }
}

TEST(SecretItems, LockedTheSKeySpawnsNothing) {
  SandboxWorld c(chamber("3 mouse world 0 1\n3 key down S\n4 key up S\n"));
  c.runTo(5);
  // All the fixed names are checked, so the test does not depend on which item is currently
  // chosen.
  for (auto name : SecretItems::kCopyNames) EXPECT_EQ(c.count(std::string(name)), 0) << name;
}

TEST(SecretItems, SSpawnsTheChosenItemUnderItsFixedNameAtThePointer) {
  SandboxWorld c(chamber("3 mouse world 1 2\n3 key down S\n4 key up S\n", 1));
  // The choice is static and is set before frame 3, when the S key goes down. Number 2 is "The
  // Clock".
  SecretItems::item = 2;
  c.runTo(3);
  ASSERT_EQ(c.count("The Clock"), 1);
  GameObject& copy = *c.scene().find("The Clock");
  EXPECT_NEAR(copy.transform().position().x, 1, 1e-3);
  EXPECT_NEAR(copy.transform().position().y, 2, 1e-3);
  EXPECT_EQ(copy.transform().position().z, 0);
  EXPECT_EQ(c.component<SecretItems>().latest(), &copy);
}

TEST(SecretItems, EveryNumberGetsItsOwnName) {
  SandboxWorld c(chamber("", 1));
  c.frames(1);
  SecretItems& secret = c.component<SecretItems>();
  for (int n = 1; n <= SecretItems::kItemCount; ++n) {
    GameObject* copy = secret.spawnSecret(n, {0, 0, 0});
    ASSERT_NE(copy, nullptr) << n;
    // Numbers count from 1 and the names from 0, hence n - 1.
    EXPECT_EQ(copy->name(), SecretItems::kCopyNames[static_cast<std::size_t>(n - 1)]);
  }
  EXPECT_EQ(secret.spawnSecret(5, {0, 0, 0}), nullptr) << "beyond the four";
}

// The secret items have a mirror flag of their own, flipped2. S is pressed at frames 3 and 6, and
// the test stops at frame 4 to flip between the two presses, which gives one plain and one
// mirrored copy of the same item.
TEST(SecretItems, Flipped2MirrorsTheCopyAndThePreviewAndFlippedDoesNot) {
  SandboxWorld c(chamber("3 key down S\n4 key up S\n6 key down S\n7 key up S\n", 1));
  SecretItems::item = 4;
  ValueHolder::flipped = true;  // the catalogue's flag: no effect here
  c.runTo(4);
  GameObject* plain = c.component<SecretItems>().latest();
  ASSERT_NE(plain, nullptr);
  const float scaleX = plain->transform().localScale().x;
  // The plain copy must have a positive scale even though flipped is set, which shows that this
  // flag is ignored here.
  EXPECT_GT(scaleX, 0);
  auto& preview = *c.component<SecretItems>().SpriteHolder->getComponent<SpriteRenderer>();
  EXPECT_FALSE(preview.flipX);

  c.component<SecretItems>().buttonFlip();
  EXPECT_TRUE(ValueHolder::flipped2);
  c.runTo(7);
  GameObject* mirrored = c.component<SecretItems>().latest();
  // Makes sure that the second press made a new copy; otherwise the checks below would look at the
  // first one again.
  ASSERT_NE(mirrored, plain);
  EXPECT_EQ(mirrored->name(), "Master's Helmet");
  EXPECT_FLOAT_EQ(mirrored->transform().localScale().x, -scaleX);
  EXPECT_TRUE(preview.flipX);
}

TEST(SecretItems, NoSpawnWhileItsInputFieldHasFocus) {
  SandboxWorld c(chamber("3 click Canvas/SecretField\n5 key down S\n5 text \"s\"\n6 key up S\n", 1));
  GameObject& canvas = c.object("Canvas");
  // The script clicks this field by its path, so it must sit under the canvas with this name
  // before frame 3 runs.
  GameObject& fieldObj = c.scene().create("SecretField", &canvas);
  auto& rt = fieldObj.addComponent<RectTransform>();
  rt.size = {400, 80};
  fieldObj.addComponent<Image>();
  auto& field = fieldObj.addComponent<InputField>();
  // Makes this field the one whose focus holds back the S key.
  c.component<SecretItems>().itemInput.reset(&field);
  c.runTo(6);
  // The items are unlocked here, so focus is the only thing that should stop the spawn; without it
  // the check below would prove nothing.
  ASSERT_TRUE(field.isFocused());
  for (auto name : SecretItems::kCopyNames) EXPECT_EQ(c.count(std::string(name)), 0) << name;
}

// Right from 4 gives 1, and left from 1 gives 4 again. With an even draw, 400 tries make missing
// one of the four practically impossible, and comparing whole sets also rules out any number
// outside 1 to 4.
TEST(SecretItems, SteppingWrapsAndRandomReachesAllFour) {
  SandboxWorld c(chamber("", 1));
  c.frames(1);
  SecretItems& secret = c.component<SecretItems>();
  SecretItems::item = 4;
  secret.buttonRight();
  EXPECT_EQ(SecretItems::item, 1);
  secret.buttonLeft();
  EXPECT_EQ(SecretItems::item, 4);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    secret.buttonRandom();
    seen.insert(SecretItems::item);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
  // The label is compared after one more frame, so that it can catch up with the last draw.
  c.frames(1);
  EXPECT_EQ(secret.ItemText->text, secret.pictures.name(SecretItems::item));
}

}  // namespace
}  // namespace pz::test
