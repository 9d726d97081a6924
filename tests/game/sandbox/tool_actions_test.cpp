// The tool bar's tools in the real sandbox: delete, paint, spawn and the desktop height condition.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/sandbox/PaintColor.h"
#include "game/sandbox/ToolBar.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::PaintColor;
using game::ValueHolder;

// Needs an object with a SpriteRenderer, as the result of getComponent is used unchecked.
// Converting to Color32 lets the tests compare whole channel values instead of floats.
Color32 colourOf(GameObject& obj) { return Color32::fromColor(obj.getComponent<SpriteRenderer>()->color); }

// Writes the slider values directly with no clamping here, which is what lets a test pass 300 for
// alpha.
void setSliders(PaintColor& panel, float r, float g, float b, float a) {
  panel.r->value = r;
  panel.g->value = g;
  panel.b->value = b;
  panel.a->value = a;
}

TEST(ToolActions, HoldingDeleteSweepsAwayPropsButNotTheGround) {
  // The button goes down once, on frame 3, and stays down while the pointer reaches a new crate on
  // frames 4 and 5 and drops to y -4.8 on frame 6. Only a tool that acts on every held frame can
  // clear all three crates.
  SandboxWorld s(
      "3 mouse world -2 1\n3 mouse down left\n4 mouse world 0 1\n5 mouse world 2 1\n"
      "6 mouse world 0 -4.8\n8 mouse up left\n");
  s.crate({-2, 1}, 2, "A");
  s.crate({0, 1}, 2, "B");
  s.crate({2, 1}, 2, "C");
  s.toolBar().deleteTool();
  s.runTo(9);
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(s.scene().find(name), nullptr) << name;
  EXPECT_NE(s.scene().find("ground"), nullptr) << "the ground is undestructable";
}

TEST(ToolActions, PaintWaitsForTheColourPanelThenPaintsTheConfirmedColour) {
  // Two clicks on the same spot: frame 4 falls while the panel is open, frame 8 after the colour
  // is confirmed. The second click needs no pointer line because the pointer has not moved.
  SandboxWorld s("4 mouse world 0 1\n4 mouse down left\n5 mouse up left\n8 mouse down left\n9 mouse up left\n");
  GameObject& box = s.crate({0, 1});
  const Color32 before = colourOf(box);
  s.toolBar().paintBucket();
  ASSERT_TRUE(s.toolBar().paint);
  PaintColor& panel = *s.toolBar().dropper;
  EXPECT_TRUE(panel.panelEnabled);
  EXPECT_EQ(panel.transform().localPosition().y, PaintColor::kShownPosition.y);
  // Stops after the first click has been released and before the second, so the confirmation below
  // falls between them.
  s.runTo(6);
  EXPECT_EQ(colourOf(box), before) << "nothing is painted while the panel is open";

  setSliders(panel, 255, 0, 0, 255);
  // This is the confirm step: it is expected to store the slider colour in ValueHolder and to
  // close the panel, which frees the brush for the click on frame 8.
  panel.UpdateValueHolder();
  EXPECT_FALSE(panel.panelEnabled);
  EXPECT_EQ(panel.transform().localPosition().x, PaintColor::kHiddenPosition.x);
  EXPECT_EQ(ValueHolder::paintColor, (Color32{255, 0, 0, 255}));
  s.runTo(9);
  EXPECT_EQ(colourOf(box), (Color32{255, 0, 0, 255}));
}

TEST(ToolActions, TheSliderColourTruncatesAndOnlyConfirmStoresIt) {
  SandboxWorld s;
  PaintColor& panel = *s.toolBar().dropper;
  // A starting colour unlike the sliders', so a store made before confirmation would show up in
  // the last check.
  ValueHolder::paintColor = {1, 2, 3, 4};
  // Fractions are dropped, so 200.7 gives 200 and 0.9 gives 0. Alpha 300 keeps only its low eight
  // bits: 300 - 256 = 44.
  setSliders(panel, 200.7f, 0.9f, 255, 300);
  EXPECT_EQ(panel.sliderColor(), (Color32{200, 0, 255, 300 & 0xff}));
  s.frames(1);
  EXPECT_EQ(Color32::fromColor(panel.rend->color), panel.sliderColor()) << "the preview follows the sliders";
  EXPECT_EQ(ValueHolder::paintColor, (Color32{1, 2, 3, 4})) << "unchanged until confirmed";
}

TEST(ToolActions, SpawnMakesOneUprightCopyPerClick) {
  struct Case {
    bool flipped;
    float scaleSign;
  };
  for (const Case c : {Case{false, 1}, Case{true, -1}}) {
    SandboxWorld s("3 mouse world 1.5 2\n3 mouse down left\n7 mouse up left\n");
    // Set after the world is built, because its constructor calls ValueHolder::resetSettings. The
    // same goes for the other tests that write to ValueHolder.
    ValueHolder::flipped = c.flipped;
    s.toolBar().spawnTool();
    // The count, name and template scale are read before the click, so they describe the item that
    // the click should copy.
    const int before = s.items().itemsSpawned;
    const std::string name = s.items().current()->itemName;
    const float templateScale = s.items().current()->itemTemplate->transform().localScale().x;
    // The button is held from frame 3 until its release on frame 7, so a tool that spawned on
    // every held frame would raise the count by more than one.
    s.runTo(8);
    EXPECT_EQ(s.items().itemsSpawned, before + 1) << "per click, not per frame held";
    GameObject* copy = s.scene().find(name);
    ASSERT_NE(copy, nullptr);
    // A flipped copy keeps the template's size and changes only the sign of x: a scale of 1.5
    // would become -1.5.
    EXPECT_NEAR(copy->transform().localScale().x, c.scaleSign * templateScale, 1e-6);
  }
}

TEST(ToolActions, OffHeightZeroOnADesktopOnlyDeleteActs) {
  SandboxWorld s(
      "4 mouse world 0 1\n4 mouse down left\n5 mouse up left\n"
      "8 mouse world 2 1\n8 mouse down left\n9 mouse up left\n");
  GameObject& painted = s.crate({0, 1}, 2, "Painted");
  s.crate({2, 1}, 2, "Doomed");
  const Color32 before = colourOf(painted);
  ValueHolder::paintColor = {0, 0, 255, 255};
  GameObject& bar = s.toolBar().gameObject();
  bar.transform().setLocalPosition({0, -130, 0});
  // Setting the flag directly avoids paintBucket(), which opens the panel. An open panel blocks
  // painting by itself and would hide the effect of the height.
  s.toolBar().paint = true;  // the tool without its panel
  s.toolBar().drag = false;
  s.runTo(6);
  EXPECT_EQ(colourOf(painted), before);
  s.toolBar().spawnTool();
  const int spawned = s.items().itemsSpawned;
  // The order matters: the spawn flag is raised after deleteTool(), so both tools are on when the
  // second click lands on frame 8. The crate must vanish while the spawn count stays put.
  s.toolBar().deleteTool();
  s.toolBar().spawn = true;  // both, to see which one the height stops
  s.runTo(10);
  EXPECT_EQ(s.items().itemsSpawned, spawned);
  EXPECT_EQ(s.scene().find("Doomed"), nullptr);
  // Nor does the texture tool, with a picture ready.
  const auto picture = std::make_shared<Texture>(2, 2, std::vector<Color32>(4, Color32{0, 255, 0, 255}));
  s.toolBar().output = std::make_shared<Sprite>(picture, 2.0f, Vec2{0.5f, 0.5f});
  // Clears the delete and spawn flags left from the step above, so that the texture tool is the
  // only one switched on here.
  s.toolBar().allOff();
  s.toolBar().texture = true;
  const auto spriteBefore = painted.getComponent<SpriteRenderer>()->sprite;
  // The script's last line is on frame 9, so from here the pointer and button are driven by hand.
  // The crate's world position goes through the camera because the pointer is set in screen
  // coordinates.
  s.engine().get<Input>()->setMousePosition(
      Camera::main(s.scene())->worldToScreen(painted.transform().position()).xy());
  s.engine().get<Input>()->pressMouseButton(0, true);
  s.frames(2);
  s.engine().get<Input>()->pressMouseButton(0, false);
  s.frames(1);
  // Compares the sprite object itself, so even a replacement with the same picture would count as
  // a change.
  EXPECT_EQ(painted.getComponent<SpriteRenderer>()->sprite, spriteBefore);
}

// Repeats the desktop test's paint click at the same bar height with only the device changed, so a
// different result must come from the device type.
TEST(ToolActions, OnAPhoneTheHeightDoesNotMatter) {
  SandboxWorld s("4 mouse world 0 1\n4 mouse down left\n5 mouse up left\n", DeviceType::Handheld);
  GameObject& box = s.crate({0, 1});
  ValueHolder::paintColor = {0, 0, 255, 255};
  s.toolBar().gameObject().transform().setLocalPosition({0, -130, 0});
  s.toolBar().paint = true;
  s.toolBar().drag = false;
  s.runTo(6);
  EXPECT_EQ(colourOf(box), (Color32{0, 0, 255, 255}));
}

/// A catalogue item placed at rest in the air, named as the catalogue names it.
GameObject& placeItem(SandboxWorld& s, const std::string& templateName, const std::string& name, Vec2 at) {
  GameObject* tpl = s.engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  GameObject& item = s.scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
  item.setName(name);
  if (auto* body = item.getComponent<Rigidbody2D>()) body->setGravityScale(0);
  return item;
}

// Counts lines, not occurrences: a line that contains the fragment twice adds one. Only the log's
// recent lines are searched.
int linesWith(SandboxWorld& s, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : s.engine().log().recent()) n += line.find(fragment) != std::string::npos;
  return n;
}

// Objects waiting to be removed can still be in the scene's list, so they are left out. Inactive
// ones are counted.
int objectsNamed(SandboxWorld& s, const std::string& name) {
  int n = 0;
  for (const auto& obj : s.scene().objects()) n += obj->name() == name && !obj->pendingRemoval();
  return n;
}

TEST(ToolActions, ActivateMakesOneNormalActivationPerPressAndAFastOneEveryFrameHeld) {
  // The first press lasts from frame 4 to its release on frame 8, the second from frame 10 to 13.
  // The long first hold would expose a pistol that fired again on each frame.
  SandboxWorld s(
      "4 mouse world 0 1\n4 mouse down left\n8 mouse up left\n"
      "10 mouse world 0 -2\n10 mouse down left\n13 mouse up left\n");
  placeItem(s, "Pistol", "Pistol", {0, 1});
  placeItem(s, "AK47", "AK47", {0, -2});
  s.toolBar().activateTool();
  s.runTo(9);
  EXPECT_EQ(linesWith(s, "(item name) Pistol"), 1) << "the pistol answers the press only";
  // The release applies on frame 13, so the rifle is held on frames 10, 11 and 12. That gives
  // three bullets but a single logged activation.
  s.runTo(13);
  EXPECT_EQ(linesWith(s, "(item name) AK47"), 1);
  EXPECT_EQ(objectsNamed(s, "RifleBullet(Clone)"), 3) << "one shot for each of the three frames held";
}

}  // namespace
}  // namespace pz::test
