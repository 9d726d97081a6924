// The editor workspace: the cursor object, placing shapes and presets, removing, the menus and
// the weld and hinge keys, all through the real editor scene.

#include <gtest/gtest.h>

#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/editor/CustomObjectManager.h"
#include "game/editor/EditorValues.h"
#include "tests/game/editor/editor_fixture.h"

namespace pz::test {
namespace {

using game::CustomObjectManager;
using game::EditorValues;

// Second argument of click for the button that removes; placing clicks leave it out.
constexpr int kRight = 1;

TEST(EditorPlacing, ClicksPlaceOnlyInsideTheBandWhileTheMenusShow) {
  struct Case {
    float x;
    bool menusShown;
    bool places;
  };
  const Case cases[] = {{4.0f, true, false}, {-4.0f, true, false}, {3.9f, true, true},   {-3.9f, true, true},
                        {7.5f, true, false}, {7.5f, false, true},  {-9.0f, false, true}, {0.0f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x) + (c.menusShown ? ", menus shown" : ", menus hidden"));
    // A new world for each case keeps shapes from an earlier click out of the count, and starts
    // again with the menus shown, so a single Q hides them.
    EditorWorld w;
    if (!c.menusShown) w.press(Key::Q);
    EXPECT_EQ(w.editor().inMenus, c.menusShown);
    w.click({c.x, 0.5f});
    ASSERT_EQ(w.placed().size(), c.places ? 1u : 0u);
    if (c.places) {
      EXPECT_NEAR(w.placed()[0]->transform().position().x, c.x, 1e-3f);
    }
  }
}

TEST(EditorMenus, QHidesAndShowsTheMenuCanvas) {
  EditorWorld w;
  GameObject* canvas = w.editor().Canvas.get();
  ASSERT_NE(canvas, nullptr);
  w.press(Key::Q);
  EXPECT_FALSE(w.editor().inMenus);
  // Hiding shows up as a move: the canvas goes to y 100 and returns to the origin, so its position
  // tells the two states apart.
  EXPECT_EQ(canvas->transform().position(), (Vec3{0, 100, 0}));
  w.press(Key::Q);
  EXPECT_TRUE(w.editor().inMenus);
  EXPECT_EQ(canvas->transform().position(), (Vec3{0, 0, 0}));
}

TEST(EditorPlacing, ACopyTakesTheMenusSizeColourRotationAndDrawOrder) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  ed.TriButton();
  EXPECT_TRUE(ed.triB);
  EXPECT_FALSE(ed.squareB);
  w.set(ed.sizeX.get(), "2");
  w.set(ed.sizeY.get(), "0.5");
  w.set(ed.R.get(), 255);
  w.set(ed.G.get(), 0);
  w.set(ed.B.get(), 0);
  w.set(ed.A.get(), 127.8f);  // cut toward zero, not rounded
  w.set(ed.rotZ.get(), 30);
  // A fractional order is cut as well: 3.7 gives sorting order 3, and the label must show that
  // same whole number.
  w.set(ed.orderSlider.get(), 3.7f);
  w.click({1, 1});
  ASSERT_EQ(w.placed().size(), 1u);
  GameObject& shape = *w.placed()[0];
  EXPECT_TRUE(shape.compareTag("editor"));
  EXPECT_EQ(shape.layer(), 0);
  EXPECT_EQ(shape.transform().localScale(), (Vec3{2, 0.5f, 0}));
  EXPECT_NEAR(shape.transform().eulerAngles().z, 30, 1e-3f);
  auto* renderer = shape.getComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sprite, ed.triangle);
  // Compared as bytes, where an alpha of 127.8 becomes 127; rounding would give 128 and fail here
  // and in the preview.
  EXPECT_EQ(Color32::fromColor(renderer->color), (Color32{255, 0, 0, 127}));
  EXPECT_EQ(renderer->sortingOrder, 3);
  EXPECT_EQ(ed.layerText->text, "3");
  EXPECT_NE(shape.getComponent<PolygonCollider2D>(), nullptr);
  EXPECT_EQ(shape.getComponent<Rigidbody2D>(), nullptr) << "an unfrozen shape has no body in the editor";
  ASSERT_NE(shape.getComponent<EditorValues>(), nullptr);
  // The previews follow the same choice.
  EXPECT_EQ(ed.spriteForColor->sprite, ed.triangle);
  EXPECT_EQ(Color32::fromColor(ed.spriteForColor->color), (Color32{255, 0, 0, 127}));
  EXPECT_NEAR(ed.rotImage->transform().localEulerAngles().z, 30, 1e-3f);
  ed.ResetRotButton();
  EXPECT_EQ(ed.rotZ->value, 0);
}

TEST(EditorPlacing, AFrozenShapeThatDoesNotCollideIsKinematicOnLayerTen) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  // Both toggles are changed before the click, so the checks pin their joint result against the
  // defaults: layer 10 instead of 0, and a kinematic body where an unfrozen shape has none.
  w.set(ed.collidableTrue.get(), false);
  w.set(ed.collidable.get(), true);
  w.click({0, 0});
  ASSERT_EQ(w.placed().size(), 1u);
  GameObject& shape = *w.placed()[0];
  EXPECT_EQ(shape.layer(), 10);
  auto* body = shape.getComponent<Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());
  // The collider stays even on a shape that does not collide, so a missing collider is no sign of
  // one.
  EXPECT_NE(shape.getComponent<PolygonCollider2D>(), nullptr);
  EXPECT_TRUE(shape.getComponent<EditorValues>()->frozen);
}

TEST(EditorPlacing, NumberFieldsKeepTheirLastValueWhileTheyHoldNoNumber) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.set(ed.sizeX.get(), "3");
  w.set(ed.gravity.get(), "0.25");
  // This frame lets the editor take in 3 and 0.25 first; without it there would be no good value
  // to fall back on.
  w.frames(1);
  // None of these may change the kept values, so each round still expects 3 and 0.25. The last one
  // starts with a digit: reading its leading 2 would turn the size from 3 to 2.
  for (const char* text : {"", "abc", "-", "2x"}) {
    w.set(ed.sizeX.get(), text);
    w.set(ed.gravity.get(), text);
    w.frames(1);
    EXPECT_EQ(ed.cursorObjectSprite->transform().localScale().x, 3) << '"' << text << '"';
    EXPECT_EQ(ed.cursorObjectSprite->getComponent<EditorValues>()->gravityScale, 0.25f) << '"' << text << '"';
  }
}

TEST(EditorPresets, APresetReplacesTheCursorAndIsPlacedWithTheRotation) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  ASSERT_GT(ed.presets.size(), 2u);
  ed.ChangeID(2);
  w.set(ed.rotZ.get(), 90);
  w.frames(1);
  EXPECT_TRUE(ed.usingPreset);
  EXPECT_FALSE(ed.cursorObjectSprite->activeSelf());
  w.click({-1, 2});
  ASSERT_EQ(w.placed().size(), 1u);
  GameObject& copy = *w.placed()[0];
  EXPECT_EQ(copy.name(), ed.presets[2]->name() + "(Clone)");
  EXPECT_TRUE(copy.compareTag("editor"));
  EXPECT_NEAR(copy.transform().eulerAngles().z, 90, 1e-3f);
  EXPECT_NEAR(copy.transform().position().x, -1, 1e-3f);
  // ID 0 means no preset: it turns usingPreset off and brings the plain cursor object back.
  ed.ChangeID(0);
  w.frames(1);
  EXPECT_FALSE(ed.usingPreset);
  EXPECT_TRUE(ed.cursorObjectSprite->activeSelf());
}

TEST(EditorRemoving, RightClickRemovesAnEditorShapeAndNothingElse) {
  EditorWorld w;
  w.click({-2, 0});
  w.click({2, 0});
  ASSERT_EQ(w.placed().size(), 2u);
  w.click({0, 3}, kRight);  // empty space
  EXPECT_EQ(w.placed().size(), 2u);
  w.click({-2, 0}, kRight);
  ASSERT_EQ(w.placed().size(), 1u);
  // Position tells which shape survived: the one at x 2 means the click at x -2 took its own
  // target.
  EXPECT_NEAR(w.placed()[0]->transform().position().x, 2, 1e-3f);
  EXPECT_TRUE(w.editor().cursorObjectSprite->activeSelf()) << "the cursor is back after the pick";
}

TEST(EditorJoining, TwoWPressesWeldTheFirstShapeToTheSecond) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.click({-2, 0});
  w.click({2, 0});
  GameObject* a = w.placed()[0];
  GameObject* b = w.placed()[1];
  w.pointAt({0, 3});
  // A press over empty space must not begin a weld, or the press on the first shape would count as
  // the second one.
  w.press(Key::W);  // nothing under the pointer
  EXPECT_FALSE(ed.Welding);
  w.pointAt({-2, 0});
  w.press(Key::W);
  EXPECT_TRUE(ed.Welding);
  EXPECT_EQ(ed.WeldObject.get(), a);
  w.pointAt({2, 0});
  w.press(Key::W);
  EXPECT_FALSE(ed.Welding);
  auto* joint = a->getComponent<FixedJoint2D>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), b->getComponent<Rigidbody2D>());
  // Shapes placed with the default choices carry no body, so the weld has to supply one to both,
  // and both must be kinematic.
  EXPECT_TRUE(a->getComponent<Rigidbody2D>()->isKinematic());
  EXPECT_TRUE(b->getComponent<Rigidbody2D>()->isKinematic());
  EXPECT_TRUE(w.engine().log().contains("[info] " + a->name()));
}

TEST(EditorJoining, AWeldAndAHingeCanBePendingAtOnce) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.click({-3, 0});
  w.click({0, 0});
  w.click({3, 0});
  GameObject* a = w.placed()[0];
  GameObject* b = w.placed()[1];
  GameObject* c = w.placed()[2];
  w.pointAt({-3, 0});
  w.press(Key::W);
  w.pointAt({0, 0});
  w.press(Key::R);
  w.pointAt({3, 0});
  // Presses run W on a, R on b, W on c. The second W must pair with the first across the R between
  // them, joining a to c and leaving b waiting for its hinge.
  w.press(Key::W);
  EXPECT_TRUE(ed.WeldingRot);
  EXPECT_EQ(ed.WeldRotObject.get(), b);
  EXPECT_EQ(b->getComponent<HingeJoint2D>(), nullptr);
  ASSERT_NE(a->getComponent<FixedJoint2D>(), nullptr);
  EXPECT_EQ(a->getComponent<FixedJoint2D>()->connectedBody(), c->getComponent<Rigidbody2D>());
  // The pending hinge completes on the next R.
  w.pointAt({-3, 0});
  w.press(Key::R);
  ASSERT_NE(b->getComponent<HingeJoint2D>(), nullptr);
  EXPECT_EQ(b->getComponent<HingeJoint2D>()->connectedBody(), a->getComponent<Rigidbody2D>());
  EXPECT_FALSE(ed.WeldingRot);
}

TEST(EditorJoining, AWeldWhoseFirstShapeWasRemovedStartsAnew) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.click({-2, 0});
  w.click({2, 0});
  GameObject* b = w.placed()[1];
  w.pointAt({-2, 0});
  w.press(Key::W);
  // The first shape goes while its weld is still pending. The next W therefore has no partner and
  // must make b the first shape; treating b as the second would clear Welding.
  w.click({-2, 0}, kRight);
  w.pointAt({2, 0});
  w.press(Key::W);
  EXPECT_TRUE(ed.Welding);
  EXPECT_EQ(ed.WeldObject.get(), b);
  EXPECT_EQ(b->getComponent<FixedJoint2D>(), nullptr);
}

}  // namespace
}  // namespace pz::test
