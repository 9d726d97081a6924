// The ragdoll chamber: its seven-way picker, cursor pictures and bodies, the doll keys, Escape.
#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/items/CursorChanger.h"
#include "game/items/SelectItems.h"
#include "game/items/checkForEnable.h"
#include "tests/game/items/chamber.h"

namespace pz::test {
namespace {

using game::checkForEnable;
using game::CursorChanger;
using game::SelectItems;

/// The chamber body of the given Type.
GameObject& bodyOfType(SandboxWorld& c, int type) {
  for (auto& o : c.scene().objects())
    if (auto* check = o->getComponent<checkForEnable>(); check && check->Type == type) return *o;
  // The exception fails the running test, so callers can use the returned reference without a
  // check.
  throw std::runtime_error("no chamber body of that type");
}

// The three things that are switched together when a body is chosen or dropped: its picture, its
// collider and its freedom to move.
struct BodyState {
  bool drawn, solid, free;
};

BodyState stateOf(GameObject& body) {
  // A body may have a box or a polygon collider; the box is looked for first. With neither, the
  // body counts as not solid.
  Collider2D* collider = body.getComponent<BoxCollider2D>();
  if (!collider) collider = body.getComponent<PolygonCollider2D>();
  auto* rb = body.getComponent<Rigidbody2D>();
  // The renderer and the rigidbody are used unchecked, so a body passed in must have both. Free
  // means no constraint at all; a partly constrained body is not free.
  return {body.getComponent<SpriteRenderer>()->enabled(), collider && collider->enabled(),
          rb->constraints() == RigidbodyConstraints2D::None};
}

TEST(ChamberPicker, SteppingWrapsBetweenOneAndSeven) {
  const struct {
    int from;
    bool right;
    int expected;
  } cases[] = {{7, true, 1}, {1, false, 7}, {3, true, 4}, {3, false, 2}};
  SandboxWorld c(chamber());
  SelectItems& picker = c.component<SelectItems>();
  for (const auto& k : cases) {
    // The choice is static and set afresh for each case, so no case depends on where the one
    // before it ended. Stepping right from 7 gives 1, and left from 1 gives 7.
    SelectItems::item = k.from;
    k.right ? picker.buttonRight() : picker.buttonLeft();
    EXPECT_EQ(SelectItems::item, k.expected) << "from " << k.from;
  }
}

TEST(ChamberPicker, ButtonsShowTheChosenNameAndPicture) {
  SandboxWorld c(chamber("3 click Canvas/ChamberPicker/buttonRight\n"));
  SelectItems& picker = c.component<SelectItems>();
  // Read before the scripted click at frame 3 has run, so this is the name of the starting choice,
  // number 1.
  EXPECT_EQ(picker.ItemText->text, "Punching Bag");
  c.runTo(5);
  EXPECT_EQ(SelectItems::item, 2);
  EXPECT_EQ(picker.ItemText->text, picker.pictures.name(2));
  EXPECT_EQ(picker.SpriteHolder->getComponent<SpriteRenderer>()->sprite, picker.pictures.sprite(2));
}

TEST(ChamberPicker, OnlyTheChosenCursorPictureShowsAndOutOfRangeChoicesChangeNothing) {
  SandboxWorld c(chamber());
  CursorChanger& cursors = c.component<CursorChanger>();
  // Collects the numbers of the active cursor pictures, counted from 1 like the choice itself, so
  // the picture at index 3 is reported as 4.
  auto shown = [&] {
    std::vector<int> on;
    for (std::size_t i = 0; i < cursors.cursors.size(); ++i)
      if (cursors.cursors[i]->activeSelf()) on.push_back(static_cast<int>(i) + 1);
    return on;
  };
  SelectItems::item = 4;
  c.frames(1);
  EXPECT_EQ(shown(), std::vector<int>{4});
  // 0 and 8 lie just outside the range of 1 to 7. For either, the picture of the last valid choice
  // must stay, not vanish.
  for (int outside : {0, 8}) {
    SelectItems::item = outside;
    c.frames(1);
    EXPECT_EQ(shown(), std::vector<int>{4}) << "choice " << outside;
  }
}

TEST(ChamberPicker, ExactlyTheChosenBodyIsDrawnSolidAndFree) {
  SandboxWorld c(chamber());
  SelectItems::item = 2;
  c.frames(1);
  for (int type = 1; type <= 7; ++type) {
    const BodyState s = stateOf(bodyOfType(c, type));
    const bool chosen = type == 2;
    EXPECT_EQ(s.drawn, chosen) << "type " << type;
    EXPECT_EQ(s.solid, chosen) << "type " << type;
    EXPECT_EQ(s.free, chosen) << "type " << type;
  }
  // Changing the choice from 2 to 3 checks both directions at once: one body must be switched off
  // and the other on within a single frame.
  SelectItems::item = 3;
  c.frames(1);
  const BodyState two = stateOf(bodyOfType(c, 2)), three = stateOf(bodyOfType(c, 3));
  EXPECT_FALSE(two.drawn || two.solid || two.free) << "hidden and frozen";
  EXPECT_TRUE(three.drawn && three.solid && three.free) << "shown and free";
  auto* frozen = bodyOfType(c, 2).getComponent<Rigidbody2D>();
  // A body that is not free might still be held only in part, so the full freeze is checked by
  // itself.
  EXPECT_EQ(frozen->constraints(), RigidbodyConstraints2D::FreezeAll);
}

TEST(ChamberPicker, AFrozenBodyStaysPutAndTheChosenOneFalls) {
  SandboxWorld c(chamber());
  SelectItems::item = 3;
  c.frames(1);
  // The bodies are set well apart, at x -3 and 3, so that neither holds up or pushes the other.
  GameObject& crate = bodyOfType(c, 2);  // lift both bodies into the air
  GameObject& barrel = bodyOfType(c, 3);
  crate.transform().setLocalPosition({-3, 1, 0});
  barrel.transform().setLocalPosition({3, 1, 0});
  // The starting heights are read only after two frames, once the bodies have been simulated at
  // their new places.
  c.frames(2);
  const float crateY = crate.transform().position().y, barrelY = barrel.transform().position().y;
  c.frames(20);
  EXPECT_NEAR(crate.transform().position().y, crateY, 1e-3) << "not chosen: frozen in place";
  // The margin of 0.3 is far above the tolerance for the frozen body, so a slight settling does
  // not pass for a fall.
  EXPECT_LT(barrel.transform().position().y, barrelY - 0.3f) << "chosen: falls";
}

// The extra object has a renderer but neither collider nor rigidbody. Three frames run in all, so
// a report made on every frame would be counted three times; one is expected.
TEST(ChamberPicker, ABodyMissingItsPhysicsIsReportedOnceAndStillShowsAndHides) {
  SandboxWorld c(chamber());
  GameObject& odd = c.scene().create("Odd");
  auto& renderer = odd.addComponent<SpriteRenderer>();
  odd.addComponent<checkForEnable>().Type = 5;
  SelectItems::item = 5;
  c.frames(2);
  EXPECT_TRUE(renderer.enabled());
  SelectItems::item = 6;
  c.frames(1);
  EXPECT_FALSE(renderer.enabled());
  int reports = 0;
  for (const auto& line : c.engine().log().recent())
    if (line.find("checkForEnable on Odd: needs a SpriteRenderer") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

// With the pointer at height 2, key 1 puts its doll at 1.3, key 2 at 2 and key 3 at 1.6.
TEST(DollKeys, EachKeySpawnsItsDollAtItsHeightBelowThePointer) {
  const struct {
    const char* key;
    const char* copy;
    const char* line;
    float below;
  } cases[] = {{"1", "Doll(Clone)", "Spawning Ragdoll...", 0.7f},
               {"2", "BigDoll(Clone)", "Spawning BigRagdoll...", 0},
               {"3", "SmallDoll(Clone)", "Spawning SmallRagdoll...", 0.4f}};
  for (const auto& k : cases) {
    SandboxWorld c(chamber(std::string("3 mouse world 1.5 2\n3 key down ") + k.key + "\n4 key up " + k.key + "\n"));
    // Stops in the very frame of the key press, so the doll's later fall does not disturb the
    // heights.
    c.runTo(3);
    ASSERT_EQ(c.count(k.copy), 1) << k.key;
    const Vec3 at = c.scene().find(k.copy)->transform().position();
    EXPECT_NEAR(at.x, 1.5f, 1e-3) << k.key;
    EXPECT_NEAR(at.y, 2 - k.below, 1e-3) << k.key;
    EXPECT_GT(c.scene().find(k.copy)->transform().localScale().x, 0) << "never mirrored";
    EXPECT_TRUE(c.engine().log().contains(k.line)) << k.key;
  }
}

TEST(DollKeys, EscapeLeavesForTheMenu) {
  SandboxWorld c(chamber("3 key down Escape\n4 key up Escape\n"));
  c.runTo(5);
  EXPECT_EQ(c.scene().path(), "Worlds/Menu");
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST(ChamberPicker, EveryPictureStaysInItsBox) {
  SandboxWorld c(chamber());
  auto& picker = c.component<game::SelectItems>();
  // An unset box of zero width would make the size limits below meaningless, so the test stops
  // here.
  ASSERT_GT(picker.previewBox.x, 0);
  for (int i = game::SelectItems::kFirst; i <= game::SelectItems::kLast; ++i) {
    game::SelectItems::item = i;
    // The choice is set directly, without the buttons, so a frame must pass before the picture and
    // its scale follow it.
    c.frames(1);
    const auto& renderer = *picker.SpriteHolder->getComponent<SpriteRenderer>();
    const Vec2 size = renderer.sprite->size();
    const Vec3 scale = picker.SpriteHolder->transform().localScale();
    SCOPED_TRACE(renderer.sprite->name);
    // The drawn size is the sprite's size times its scale, taken without sign because a mirrored
    // picture has a negative one. For example, a sprite 4 wide in a box 2 wide may have a scale of
    // at most 0.5.
    EXPECT_LE(size.x * std::abs(scale.x), picker.previewBox.x + 1e-4f);
    EXPECT_LE(size.y * std::abs(scale.y), picker.previewBox.y + 1e-4f);
  }
  // The choice is static and would otherwise stay at kLast after this world is gone.
  game::SelectItems::resetChoice();
}

}  // namespace
}  // namespace pz::test
