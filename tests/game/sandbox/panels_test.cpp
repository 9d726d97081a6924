// The panels around the tools: the tool bar's drop-down, the pop-up list and the pointer followers.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/common/ValueHolder.h"
#include "game/common/pointer.h"
#include "game/sandbox/PaintColor.h"
#include "game/sandbox/StayOnMouse.h"
#include "game/sandbox/ToolBar.h"
#include "game/sandbox/ToolDropper.h"
#include "game/sandbox/ToolList.h"
#include "game/sandbox/newDrag.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::ToolDropper;

// The open flag is the state before the call and inside is the expected answer. The point (0, 4)
// gives both answers: outside while the bar is closed, inside while it is open. A closed bar
// therefore opens somewhere above 4 and up to 5, and an open one closes between 3.5 and 4, so a
// pointer hovering near one height cannot make it flicker.
TEST(ToolDropper, TheDropZoneHasHysteresis) {
  struct Case {
    Vec2 p;
    bool open, inside;
  };
  // The other rows bound the zone: an x of 2.78 is in and -2.79 is out, while a y of 6 is in and
  // 6.01 is out even for an open bar.
  const Case cases[] = {
      {{0, 4.0f}, false, false}, {{0, 5.0f}, false, true},  {{0, 4.0f}, true, true},   {{0, 3.5f}, true, false},
      {{3, 5.0f}, true, false},  {{2.78f, 6}, false, true}, {{0, 6.01f}, true, false}, {{-2.79f, 5}, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToolDropper::inDropZone(c.p, c.open), c.inside) << c.p.x << ", " << c.p.y << " open " << c.open;
}

TEST(ToolDropper, OnADesktopTheBarDropsNearTheTopAndGoesBackUp) {
  // Each check comes one frame after a move. The height 4 is visited twice, before and after the
  // opening at 5, and must leave the bar closed the first time and open the second.
  SandboxWorld s("3 mouse world 0 4\n5 mouse world 0 5\n7 mouse world 0 4\n9 mouse world 0 3.5\n");
  auto& dropper = *s.toolBar().gameObject().getComponent<ToolDropper>();
  Animator& anim = *dropper.animator;
  s.runTo(4);
  EXPECT_FALSE(dropper.enabledToolbar);
  EXPECT_EQ(anim.currentState(), "");
  s.runTo(6);
  EXPECT_TRUE(dropper.enabledToolbar);
  EXPECT_EQ(anim.currentState(), "openToolbar");
  s.runTo(8);
  EXPECT_TRUE(dropper.enabledToolbar) << "still open above 3.74";
  s.runTo(10);
  EXPECT_FALSE(dropper.enabledToolbar);
  EXPECT_EQ(anim.currentState(), "closeToolbar");
  // Gives the closing animation time to play out; the position is then compared exactly with 0,
  // with no tolerance.
  s.frames(30);
  EXPECT_EQ(s.toolBar().transform().position().y, 0) << "back at rest, where the tools act";
}

TEST(ToolDropper, EveryToolButtonOfTheDroppedBarLiesInsideTheZoneThatKeepsItOpen) {
  // A pointer anywhere on a button must not close the bar under it (at 1280 x 720).
  SandboxWorld s("3 mouse world 0 5\n");
  s.runTo(3);
  // The bar must have finished dropping, or the rectangles read below would belong to some point
  // along the way.
  s.frames(30);
  UISystem* ui = s.engine().get<UISystem>();
  Camera* camera = Camera::main(s.scene());
  ASSERT_TRUE(ui && camera);
  game::ToolBar& bar = s.toolBar();
  for (const CRef<Button>* button : {&bar.dragButton, &bar.deleteButton, &bar.paintButton, &bar.textureButton,
                                     &bar.spawnButton, &bar.activateButton}) {
    ASSERT_TRUE(*button);
    const Rect r = *ui->screenRectOf((*button)->gameObject());
    // The corners are taken one pixel inside the rectangle, so the points tested lie on the button
    // and not on its border.
    for (Vec2 corner : {Vec2{r.x + 1, r.y + 1}, Vec2{r.right() - 1, r.y + 1}, Vec2{r.x + 1, r.bottom() - 1},
                        Vec2{r.right() - 1, r.bottom() - 1}}) {
      // Button rectangles are in window pixels but the drop zone is in world units, so each corner
      // goes through the camera first. The zone is asked with open set to true, the wider of its
      // two forms.
      const Vec2 world = camera->screenToWorld({corner.x, corner.y, 0}).xy();
      EXPECT_TRUE(ToolDropper::inDropZone(world, true))
          << (*button)->gameObject().name() << " corner at " << world.x << ", " << world.y;
    }
  }
}

TEST(ToolDropper, OnAPhoneTheBarIsAlwaysShown) {
  // The pointer is kept at y = -3, far below the drop zone, so the zone cannot be what shows the
  // bar.
  SandboxWorld s("3 mouse world 0 -3\n", DeviceType::Handheld);
  auto& dropper = *s.toolBar().gameObject().getComponent<ToolDropper>();
  s.frames(5);
  EXPECT_EQ(dropper.animator->currentState(), "idleOpenTooblar");
  // One frame at 60 a second lasts about 0.017 s. A state left to run for five frames would have
  // reached about 0.083 s, so a time below 0.02 means it was restarted.
  EXPECT_LT(dropper.animator->stateTime(), 0.02f) << "played again every frame";
  EXPECT_LT(s.toolBar().transform().position().y, 0);
}

TEST(PaintPanel, ThePaintButtonOfTheDroppedBarOpensThePanelAndConfirmStoresItsColour) {
  // The bar drops when the pointer nears the top; then its paint button, then the panel's button.
  SandboxWorld s("3 mouse world 0 5\n25 click Canvas/ToolBar/paintButton\n35 click Canvas/PaintPanel/Confirm\n");
  // The tool bar's dropper field is the paint panel here, not the ToolDropper component that the
  // tests above fetch from the same object.
  auto& panel = *s.toolBar().dropper;
  s.runTo(27);
  EXPECT_TRUE(s.toolBar().paint);
  EXPECT_TRUE(panel.panelEnabled);
  EXPECT_NEAR(panel.transform().localPosition().y, 400.1f, 1e-3);
  // Read while the panel is still open, before the Confirm click at frame 35, so it can be
  // compared with what the click stores.
  const Color32 chosen = panel.sliderColor();
  s.runTo(37);
  EXPECT_FALSE(panel.panelEnabled);
  // A closed panel is recognised by its place: it sits far off at x = 10000000, while an open one
  // has y = 400.1.
  EXPECT_EQ(panel.transform().localPosition().x, 10000000);
  EXPECT_EQ(game::ValueHolder::paintColor, chosen);
  // The log prints six decimals of a float, and the float nearest to 400.1 reads 400.100006.
  EXPECT_TRUE(s.engine().log().contains("(0.000000, 400.100006, 0.000000)")) << "the panel's place is logged";
}

/// A pop-up list with its animator, made in the sandbox.
game::ToolList& makeList(SandboxWorld& s) {
  // The animator gets its two states by hand, under the names the list test expects to see played.
  // The list's Animator reference is also set here, since this object is built in code and has no
  // scene data to fill it.
  GameObject& obj = s.scene().create("List");
  auto& anim = obj.addComponent<Animator>();
  for (const char* name : {"toolenter", "toolleave"}) {
    AnimationState state;
    state.name = name;
    state.length = 0.1f;
    anim.states.push_back(state);
  }
  auto& list = obj.addComponent<game::ToolList>();
  list.Animator = CRef<Animator>(&anim);
  return list;
}

TEST(ToolList, OpensAtThePointerAndEachEntryClosesIt) {
  SandboxWorld s("3 mouse world 2 -1\n");
  game::ToolList& list = makeList(s);
  s.runTo(4);
  list.ChangeEnable(true);
  EXPECT_TRUE(list.Enabled);
  EXPECT_NEAR(list.transform().position().x, 2, 1e-3);
  EXPECT_NEAR(list.transform().position().y, -1, 1e-3);
  EXPECT_EQ(list.Animator->currentState(), "toolenter");

  using Entry = void (game::ToolList::*)();
  // Pairs each entry method with the flag it must set, as pointers to members, so one loop covers
  // all four.
  const std::pair<Entry, bool game::ToolList::*> entries[] = {
      {&game::ToolList::EnablePin, &game::ToolList::Pin},
      {&game::ToolList::EnablePinDelete, &game::ToolList::PinDelete},
      {&game::ToolList::EnableDelete, &game::ToolList::Delete},
      {&game::ToolList::EnableDrag, &game::ToolList::Drag}};
  for (auto [choose, flag] : entries) {
    // Every choice closes the list, so it has to be opened again before the next one.
    list.ChangeEnable(true);
    (list.*choose)();
    EXPECT_TRUE(list.*flag);
    // The flags are bools and add up as 0 or 1. A sum of 1 shows that a choice also clears the one
    // before it: after EnablePinDelete, Pin must be false again.
    EXPECT_EQ(list.Drag + list.Pin + list.PinDelete + list.Delete, 1);
    EXPECT_FALSE(list.Enabled);
    EXPECT_EQ(list.Animator->currentState(), "toolleave");
  }
}

TEST(ToolList, TheSandboxsListOpensAtThePointerAndItsEntriesChooseATool) {
  SandboxWorld s(
      "3 mouse move 1230 360\n5 click ToolListCanvas/ToolsButton\n20 click ToolList/Delete\n"
      "30 click ToolListCanvas/ToolsButton\n40 click ToolList/Drag\n");
  GameObject* obj = s.scene().find("ToolList");
  ASSERT_NE(obj, nullptr);
  auto* list = obj->getComponent<game::ToolList>();
  ASSERT_NE(list, nullptr);
  s.runTo(5);
  EXPECT_FALSE(list->Enabled) << "closed until asked for";
  s.runTo(19);
  ASSERT_TRUE(list->Enabled);
  EXPECT_EQ(list->Animator->currentState(), "toolenter");
  // The script does nothing between the click at frame 5 and the one at 20, so the pointer read at
  // frame 19 is still where the list was opened.
  const Vec3 pointer = game::pointerWorldPoint(s.engine());
  EXPECT_NEAR(obj->transform().position().x, pointer.x, 1e-3);
  EXPECT_NEAR(obj->transform().position().y, pointer.y, 1e-3);
  s.runTo(29);
  EXPECT_FALSE(list->Enabled);
  EXPECT_TRUE(list->Delete);
  EXPECT_TRUE(s.toolBar().delete_) << "the entry picks the tool bar's delete tool";
  s.runTo(45);
  EXPECT_TRUE(list->Drag);
  EXPECT_TRUE(s.toolBar().drag);
  EXPECT_EQ(list->Animator->currentState(), "toolleave");
}

TEST(PointerFollowers, StayOnMouseBringsItsBodyToThePointer) {
  SandboxWorld s("3 mouse world -4 2\n");
  GameObject& box = s.crate({3, 1});
  box.addComponent<game::StayOnMouse>();
  // The crate starts at (3, 1), away from the pointer, and has five frames after the scripted move
  // to reach it.
  s.runTo(8);
  EXPECT_NEAR(box.transform().position().x, -4, 1e-2);
  EXPECT_NEAR(box.transform().position().y, 2, 1e-2);
}

TEST(PointerFollowers, NewDragKeepsItsOffsetFromAPressFarAway) {
  // The press at (-6, -2) lands two units left of the object at (-4, -2), so the kept offset is
  // (2, 0). The pointer at (1, 3) then puts the object at (3, 3), and (4, -1) puts it at (6, -1).
  // The move to (0, 0) comes after the release and must change nothing.
  SandboxWorld s(
      "3 mouse world -6 -2\n3 mouse down left\n5 mouse world 1 3\n7 mouse world 4 -1\n8 mouse up left\n"
      "9 mouse world 0 0\n");
  GameObject& obj = s.scene().create("Follower");
  obj.transform().setPosition({-4, -2, 0});
  obj.addComponent<game::newDrag>();
  s.runTo(6);
  EXPECT_NEAR(obj.transform().position().x, 3, 1e-3);
  EXPECT_NEAR(obj.transform().position().y, 3, 1e-3);
  s.runTo(10);
  EXPECT_NEAR(obj.transform().position().x, 6, 1e-3) << "stays where the drag ended";
  EXPECT_NEAR(obj.transform().position().y, -1, 1e-3);
}

}  // namespace
}  // namespace pz::test
