// The pointer controller in the real sandbox scene: grab, follow, throw, pin, weld, hinge, delete.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::DragDetect;

TEST(Pointer, AGrabMovesTheBodyOriginToThePointer) {
  // Pressed over empty space first, then swept onto the crate.
  SandboxWorld s("3 mouse world -3 3\n3 mouse down left\n5 mouse world 0.2 2.1\n");
  GameObject& box = s.crate({0, 2});
  s.runTo(4);
  EXPECT_FALSE(s.drag().dragging) << "nothing under the pointer";
  s.runTo(5);
  EXPECT_TRUE(s.drag().dragging);
  EXPECT_EQ(s.drag().hitGB.get(), &box);
  s.runTo(7);
  // The crate was at (0, 2) and was caught at (0.2, 2.1). Its origin moves to the pointer itself;
  // the offset of the grab is not kept.
  EXPECT_NEAR(box.transform().position().x, 0.2f, 1e-3);
  EXPECT_NEAR(box.transform().position().y, 2.1f, 1e-3);
  // The drag line runs from the pointer to the held body.
  const LineRenderer* line = s.scene().find("DragLine")->getComponent<LineRenderer>();
  ASSERT_TRUE(line->enabled());
  ASSERT_EQ(line->positionCount(), 2);
  // Point 0 is the pointer's end of the line and point 1 the body's.
  EXPECT_NEAR(line->getPosition(0).x, 0.2f, 1e-3);
  EXPECT_NEAR(line->getPosition(0).y, 2.1f, 1e-3);
  EXPECT_NEAR(line->getPosition(1).x, box.transform().position().x, 0.05f);
}

TEST(Pointer, AReleaseOneUnitAheadGivesFiftyUnitsPerSecond) {
  // The move and the release share frame 8, so the pointer is one unit ahead of the body at the
  // moment of letting go.
  SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n8 mouse world 1 2\n8 mouse up left\n");
  GameObject& box = s.crate({0, 2}, 2);
  s.runTo(7);
  auto* body = box.getComponent<Rigidbody2D>();
  // Only the change in velocity is compared, so any speed the held body already had does not count
  // towards the 50.
  const Vec2 before = body->velocity();
  s.runTo(8);
  EXPECT_FALSE(s.drag().dragging);
  EXPECT_FALSE(s.drag().hitGB);
  EXPECT_NEAR(body->velocity().x - before.x, 50, 0.5);
  EXPECT_NEAR(body->velocity().y - before.y, 0, 0.5);
  EXPECT_TRUE(s.engine().log().contains("done dragging"));
}

TEST(Pointer, ABodyDeletedWhileHeldIsDropped) {
  // The script never releases the left button, so the drag can only end because the held crate was
  // deleted.
  SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n5 key down Q\n6 key up Q\n");
  s.crate({0, 2});
  s.runTo(7);
  EXPECT_EQ(s.scene().find("Box"), nullptr);
  EXPECT_FALSE(s.drag().dragging);
  EXPECT_FALSE(s.drag().hitGB);
}

TEST(Pointer, WithTheDragToolOffAHeldBodyStaysHeld) {
  SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n6 mouse up left\n8 mouse world 2 3\n");
  GameObject& box = s.crate({0, 2});
  s.runTo(4);
  ASSERT_TRUE(s.drag().dragging);
  // The tool is switched off before the release scripted for frame 6, so that release passes while
  // the drag tool is not active. Selecting the tool again at frame 7 picks the same drag up, and
  // the crate follows the move to (2, 3) made at frame 8.
  s.toolBar().allOff();
  s.runTo(7);
  EXPECT_TRUE(s.drag().dragging) << "the release was not seen";
  s.toolBar().dragTool();
  s.runTo(10);
  EXPECT_NEAR(box.transform().position().x, 2, 1e-3) << "it follows again with the button up";
}

TEST(Pointer, MiddleClickPinsWithAMarker) {
  SandboxWorld s("3 mouse world 0 2\n3 mouse down middle\n4 mouse up middle\n");
  GameObject& box = s.crate({0, 2});
  s.runTo(4);
  auto* joint = box.getComponent<FixedJoint2D>();
  ASSERT_NE(joint, nullptr);
  // A pin is a fixed joint on the clicked body, connected to the scene's JointKeep body.
  EXPECT_EQ(joint->connectedBody(), s.scene().find("JointKeep")->getComponent<Rigidbody2D>());
  // The marker is a child of the crate, so it moves along with it.
  ASSERT_EQ(box.transform().childCount(), 1u);
  const GameObject* marker = box.transform().child(0);
  EXPECT_EQ(marker->name(), "PinMarker(Clone)");
  // It sits on the pinned body, not at the world's origin.
  EXPECT_NEAR(marker->transform().position().x, box.transform().position().x, 1e-3);
  EXPECT_NEAR(marker->transform().position().y, box.transform().position().y, 1e-3);
}

TEST(Pointer, WeldingOntoAColliderWithoutABodyGivesItOne) {
  // The first R picks A and the second picks the post. The joint sits on the body picked first and
  // points to the one picked second, which is why it is looked up on A.
  SandboxWorld s("3 mouse world -1 2\n3 key down R\n4 key up R\n5 mouse world 1 2\n5 key down R\n6 key up R\n");
  GameObject& a = s.crate({-1, 2}, 2, "A");
  GameObject& post = s.scene().create("Post");
  post.transform().setPosition({1, 2, 0});
  // Only a collider is added, so a Rigidbody2D found on the post later must have come from the
  // weld.
  post.addComponent<BoxCollider2D>();
  s.runTo(6);
  const auto* joint = a.getComponent<FixedJoint2D>();
  ASSERT_NE(joint, nullptr);
  const auto* body = post.getComponent<Rigidbody2D>();
  ASSERT_NE(body, nullptr) << "the second pick gets a body to weld to";
  EXPECT_EQ(joint->connectedBody(), body);
}

TEST(Pointer, WeldAndHingeAreDecidedByTheSecondKey) {
  struct Case {
    const char* first;
    const char* second;
    bool hinge;
  };
  // The first key only starts the pick. R then T makes a hinge, while T then R makes a fixed weld
  // in spite of its first key.
  for (const Case c : {Case{"R", "R", false}, Case{"R", "T", true}, Case{"T", "R", false}}) {
    SandboxWorld s(std::string("3 mouse world -1 2\n3 key down ") + c.first + "\n4 key up " + c.first +
                   "\n5 mouse world 1 2\n5 key down " + c.second + "\n6 key up " + c.second + "\n");
    GameObject& a = s.crate({-1, 2}, 2, "A");
    GameObject& b = s.crate({1, 2}, 2, "B");
    s.runTo(4);
    EXPECT_TRUE(s.drag().Welding);
    s.runTo(6);
    EXPECT_FALSE(s.drag().Welding);
    // The two component types are unrelated pointers to the conditional operator, so one side is
    // cast to the shared base and the other converts to it.
    Joint2D* joint = c.hinge ? static_cast<Joint2D*>(a.getComponent<HingeJoint2D>()) : a.getComponent<FixedJoint2D>();
    ASSERT_NE(joint, nullptr) << c.first << c.second;
    EXPECT_EQ(joint->connectedBody(), b.getComponent<Rigidbody2D>());
    EXPECT_EQ(b.getComponent<FixedJoint2D>(), nullptr);
  }
}

TEST(Pointer, UndestructableObjectsAreLeftAlone) {
  // The pointer is inside the ground at y = -4.8. Q must not delete it, and R must not even start
  // a weld, which the Welding flag would show.
  SandboxWorld s("3 mouse world 0 -4.8\n3 key down Q\n4 key up Q\n5 key down R\n6 key up R\n");
  s.runTo(7);
  EXPECT_NE(s.scene().find("ground"), nullptr);
  EXPECT_FALSE(s.drag().Welding);
}

TEST(Pointer, QWhileTypingInTheSearchFieldDoesNothing) {
  // The click gives the search field the keyboard. The pointer then rests on the crate, so a Q
  // that still acted as a tool key would delete it.
  SandboxWorld s("3 click Canvas/ItemField\n5 mouse world 0 2\n5 key down Q\n5 text \"q\"\n6 key up Q\n");
  s.crate({0, 2});
  s.runTo(7);
  EXPECT_NE(s.scene().find("Box"), nullptr);
}

TEST(Pointer, SpaceStopsAndRightAltSlowsTime) {
  // Each key is checked once while held and once on the frame of its release, where the scale must
  // be back at 1.
  SandboxWorld s("3 key down Space\n5 key up Space\n7 key down RightAlt\n9 key up RightAlt\n");
  SpriteRenderer* clock = s.scene().find("Clock")->getComponent<SpriteRenderer>();
  s.runTo(4);
  // Stopped time is a tiny scale, not zero, so code that tests for a pause by comparing with 0
  // would miss it.
  EXPECT_FLOAT_EQ(s.engine().clock().timeScale, 0.0000001f);
  // The sprite's colour is converted to whole channels from 0 to 255 first, so the comparison can
  // be exact.
  EXPECT_EQ(Color32::fromColor(clock->color), (Color32{212, 0, 19, 255}));
  s.runTo(5);
  EXPECT_FLOAT_EQ(s.engine().clock().timeScale, 1);
  EXPECT_EQ(Color32::fromColor(clock->color), (Color32{0, 212, 19, 255}));
  s.runTo(8);
  EXPECT_FLOAT_EQ(s.engine().clock().timeScale, 0.3f);
  EXPECT_EQ(Color32::fromColor(clock->color), (Color32{0, 154, 255, 255}));
  s.runTo(9);
  EXPECT_FLOAT_EQ(s.engine().clock().timeScale, 1);
}

TEST(Pointer, TheDragLabelNamesTheHeldBodyAndShowsOnlyWhenAsked) {
  SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n6 mouse up left\n");
  s.crate({0, 2});
  GameObject* label = s.drag().text.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->name(), "DragText");
  Text* text = label->getComponent<Text>();
  s.runTo(3);
  // The label's text is kept up to date even while the object is inactive; showDrag decides only
  // whether it is seen.
  EXPECT_EQ(text->text, "Drag: Box");
  EXPECT_FALSE(label->activeSelf()) << "showDrag is off by default";
  game::ValueHolder::showDrag = true;
  s.runTo(4);
  EXPECT_TRUE(label->activeSelf());
  // Pointer and crate are both at (0, 2), and the label stands 0.8 to the right and 0.65 below, at
  // (0.8, 1.35).
  EXPECT_NEAR(label->transform().position().x, 0.8f, 1e-3);
  EXPECT_NEAR(label->transform().position().y, 2 - 0.65f, 1e-3);
  s.runTo(6);
  EXPECT_EQ(text->text, "Drag: N/A");
}

TEST(Pointer, OnlyAQuickFlickMakesTheThrowSound) {
  struct Case {
    float reach;
    bool sound;
  };
  // Throw speed = pointer travel since the last move ÷ frame time; the depth of the camera (10)
  // counts in the travel, so even a still release is 600 units a second at 60 frames a second.
  for (const Case c : {Case{0, false}, Case{2, true}}) {
    SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n8 mouse world " + std::to_string(c.reach) +
                   " 2\n8 mouse up left\n");
    s.crate({0, 2});
    s.runTo(8);
    AudioSource* source = s.drag().audioSource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->isPlaying(), c.sound) << c.reach;
  }
}

TEST(Pointer, AHeldObjectNamedItemLeavesTheDragLineAlone) {
  SandboxWorld s("3 mouse world 0 2\n3 mouse down left\n6 mouse world 1 2\n");
  s.crate({0, 2}, 2, "Item");
  LineRenderer* line = s.scene().find("DragLine")->getComponent<LineRenderer>();
  s.runTo(7);
  EXPECT_TRUE(s.drag().dragging);
  // The line stays off although the drag itself is on, so the object's name alone makes the
  // difference from the grab test above.
  EXPECT_FALSE(line->enabled());
}

TEST(Pointer, GrabbingADollTakesThePartUnderThePointer) {
  SandboxWorld s("3 mouse world 0 0\n3 mouse down right\n4 mouse up right\n");
  s.runTo(100);  // fallen and settled
  GameObject* doll = s.scene().find("Doll");
  ASSERT_NE(doll, nullptr);
  GameObject* hand = doll->transform().find("upperArmL/lowerArmL");
  ASSERT_NE(hand, nullptr);
  const Vec3 at = hand->transform().position();
  Input& input = *s.engine().get<Input>();
  Camera* camera = Camera::main(s.scene());
  // Where the arm comes to rest is known only after the fall, so the pointer is placed from its
  // position at run time and not by the script.
  const Vec3 screen = camera->worldToScreen(at);
  input.setMousePosition({screen.x, screen.y});
  input.pressMouseButton(0, true);
  s.frames(1);
  ASSERT_TRUE(s.drag().hitGB);
  EXPECT_EQ(s.drag().hitGB.get(), hand) << "the part itself, not the whole doll";
  // The arm is nested two levels down, and it must still belong to the doll after being grabbed.
  EXPECT_TRUE(hand->transform().isChildOf(*doll));
}

TEST(ToolBar, OnlyTheSelectedToolsButtonIsHighlighted) {
  SandboxWorld s;
  game::ToolBar& bar = s.toolBar();
  s.frames(1);
  EXPECT_TRUE(bar.drag);
  bar.deleteTool();
  // Two tools are chosen within one frame; the later call wins and clears the flag of the earlier.
  bar.spawnTool();
  s.frames(1);
  EXPECT_TRUE(bar.spawn);
  EXPECT_FALSE(bar.delete_ || bar.drag || bar.paint || bar.texture || bar.activate);
  // The buttons show it: the spawn button alone wears the highlight.
  const std::pair<const char*, bool> buttons[] = {{"dragButton", false},  {"deleteButton", false},
                                                  {"paintButton", false}, {"textureButton", false},
                                                  {"spawnButton", true},  {"activateButton", false}};
  for (auto [name, lit] : buttons) {
    GameObject* button = s.scene().find(std::string("Canvas/ToolBar/") + name);
    ASSERT_NE(button, nullptr) << name;
    const Image* image = button->getComponent<Image>();
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->color, lit ? bar.buttonColorNew : bar.buttonColor) << name;
  }
  // Without this the loop above would prove nothing, since equal colours would satisfy it
  // whichever button was lit.
  EXPECT_NE(bar.buttonColorNew, bar.buttonColor);
  // No frame runs before the check: the flags themselves are cleared by the call.
  bar.allOff();
  EXPECT_FALSE(bar.drag || bar.delete_ || bar.paint || bar.texture || bar.spawn || bar.activate);
}

}  // namespace
}  // namespace pz::test
