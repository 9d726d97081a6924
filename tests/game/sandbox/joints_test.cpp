// Joints the player can see: the first pick of a weld or hinge is ringed, a finished weld shows a
// rivet and a hinge a pin at its anchor, over the bodies, and a broken joint takes its marker along.
// The same in the editor.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/editor/CustomObjectManager.h"
#include "game/sandbox/JointMarkers.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::JointMarkers;

// Returns a reference, so a scene without the component has to end the test by throwing. Call it
// again after a scene load, since the component belongs to the scene.
JointMarkers& markersOf(SandboxWorld& s) {
  auto* m = s.scene().findComponent<JointMarkers>();
  if (!m) throw std::runtime_error("no JointMarkers");
  return *m;
}

// Converts a world position on the z = 0 plane into the screen position the input expects. The
// main camera is looked up on each call, so this also works after another scene has been loaded.
void pointAt(SandboxWorld& s, Vec2 world) {
  Camera& camera = *Camera::main(s.scene());
  s.engine().get<Input>()->setMousePosition(camera.worldToScreen({world.x, world.y, 0}).xy());
}

// One frame with the key down and one with it up, so the game sees a single press and the next tap
// counts as a new one.
void tap(SandboxWorld& s, Key key) {
  Input& input = *s.engine().get<Input>();
  input.pressKey(key, true);
  s.frames(1);
  input.pressKey(key, false);
  s.frames(1);
}

// The topmost sorting order among objects that have both a body and a sprite. Markers must lie
// above it; -1000 comes back if there is no such object.
int highestBodyOrder(SandboxWorld& s) {
  int top = -1000;
  for (const auto& obj : s.scene().objects())
    if (obj->getComponent<Rigidbody2D>())
      if (auto* r = obj->getComponent<SpriteRenderer>()) top = std::max(top, r->sortingOrder);
  return top;
}

TEST(JointMarkers, AWeldShowsItsFirstPickThenARivetAtItsAnchor) {
  for (bool hinge : {false, true}) {
    SCOPED_TRACE(hinge ? "hinge" : "weld");
    SandboxWorld s;
    JointMarkers& markers = markersOf(s);
    GameObject& a = s.crate({-2, 1}, 2, "A");
    GameObject& b = s.crate({-1.2f, 1}, 2, "B");
    s.frames(1);
    // One ring for each kind of waiting pick: 0 for the sandbox, 1 for the editor's weld and 2 for
    // the editor's hinge.
    ASSERT_EQ(markers.rings().size(), 3u);
    EXPECT_FALSE(markers.rings()[0]->activeSelf()) << "nothing waits yet";
    pointAt(s, {-2, 1});
    // The first pick is made with R in both rounds. It is the second key that decides the joint: R
    // welds, T hinges.
    tap(s, Key::R);
    GameObject& ring = *markers.rings()[0];
    ASSERT_TRUE(ring.activeSelf()) << "the first pick is ringed";
    EXPECT_NEAR(ring.transform().position().x, -2, 0.01f);
    pointAt(s, {-1.2f, 1});
    tap(s, hinge ? Key::T : Key::R);
    EXPECT_FALSE(ring.activeSelf()) << "the ring goes once the joint is made";
    // The joint is looked for on A, the body picked first; B is only its other end.
    Joint2D* joint = hinge ? static_cast<Joint2D*>(a.getComponent<HingeJoint2D>())
                           : static_cast<Joint2D*>(a.getComponent<FixedJoint2D>());
    ASSERT_NE(joint, nullptr);
    GameObject* marker = markers.markerOf(*joint);
    ASSERT_NE(marker, nullptr);
    // The anchor is stored in A's own coordinates, so it goes through A's transform before being
    // compared with the marker's world position.
    const Vec3 anchor = a.transform().localToWorld().point({joint->anchor().x, joint->anchor().y, 0});
    EXPECT_NEAR(marker->transform().position().x, anchor.x, 0.01f);
    EXPECT_NEAR(marker->transform().position().y, anchor.y, 0.01f);
    auto* sprite = marker->getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // Compares the sprite itself, so a hinge drawn with the rivet fails.
    EXPECT_EQ(sprite->sprite, hinge ? markers.pin : markers.rivet);
    EXPECT_GT(sprite->sortingOrder, highestBodyOrder(s)) << "drawn over the bodies";
    // The marker follows the bodies as they move.
    a.getComponent<Rigidbody2D>()->setGravityScale(1);
    b.getComponent<Rigidbody2D>()->setGravityScale(1);
    s.frames(20);
    // Worked out again from where A is now, since the old world position is out of date once the
    // bodies may have moved. The tolerance is wider than before, 0.05 instead of 0.01.
    const Vec3 moved = a.transform().localToWorld().point({joint->anchor().x, joint->anchor().y, 0});
    EXPECT_NEAR(marker->transform().position().y, moved.y, 0.05f);
  }
}

TEST(JointMarkers, ABrokenJointTakesItsMarkerAlong) {
  SandboxWorld s;
  JointMarkers& markers = markersOf(s);
  GameObject& a = s.crate({2, 1}, 2, "A");
  s.crate({2.8f, 1}, 2, "B");
  s.frames(1);
  pointAt(s, {2, 1});
  tap(s, Key::R);
  pointAt(s, {2.8f, 1});
  tap(s, Key::R);
  // Frames for the marker to appear; the count must be 1 here, or the zero at the end would prove
  // nothing.
  s.frames(2);
  ASSERT_EQ(markers.shownCount(), 1u);
  auto* joint = a.getComponent<FixedJoint2D>();
  ASSERT_NE(joint, nullptr);
  joint->setBreakForce(0.001f);
  // A tiny break force and a hard push on A alone make the weld give way, which removes the joint
  // component from A.
  a.getComponent<Rigidbody2D>()->addForce({0, 50}, ForceMode2D::Impulse);
  s.frames(4);
  EXPECT_EQ(a.getComponent<FixedJoint2D>(), nullptr) << "the joint broke";
  EXPECT_EQ(markers.shownCount(), 0u);
  // The count could drop if the marker were merely hidden. Searching by name shows that the object
  // itself is gone.
  EXPECT_EQ(s.scene().find("weld rivet"), nullptr) << "its marker went with it";
}

TEST(JointMarkers, AMarkerGoesWithItsBody) {
  SandboxWorld s;
  JointMarkers& markers = markersOf(s);
  GameObject& a = s.crate({0, 2}, 2, "A");
  s.crate({0.8f, 2}, 2, "B");
  s.frames(1);
  pointAt(s, {0, 2});
  tap(s, Key::R);
  pointAt(s, {0.8f, 2});
  // This pair is hinged, so the clean-up is tried on a pin as well as on the rivet above.
  tap(s, Key::T);
  ASSERT_EQ(markers.shownCount(), 1u);
  // Destroys the body that carries the joint. Neither a nor its joint may be touched after this.
  s.scene().destroy(a);
  s.frames(2);
  EXPECT_EQ(markers.shownCount(), 0u);
}

// A first pick deleted before the second press: that press becomes the new first pick, ringed,
// and the press after it makes the joint.
TEST(JointMarkers, APressAfterTheFirstPickWentAwayStartsANewPick) {
  SandboxWorld s;
  JointMarkers& markers = markersOf(s);
  GameObject& gone = s.crate({-3, 1}, 2, "Gone");
  GameObject& a = s.crate({0, 1}, 2, "A");
  s.crate({0.8f, 1}, 2, "B");
  s.frames(1);
  pointAt(s, {-3, 1});
  tap(s, Key::R);
  // Removed between the two presses, so the waiting pick refers to a body that no longer exists.
  // The frame after it lets the removal take effect before the next press.
  s.scene().destroy(gone);
  s.frames(1);
  pointAt(s, {0, 1});
  tap(s, Key::R);
  EXPECT_TRUE(markers.rings()[0]->activeSelf()) << "A is the new first pick";
  // The press on A must not make a joint with the lost body; it only starts a new pair.
  EXPECT_EQ(a.getComponent<FixedJoint2D>(), nullptr);
  pointAt(s, {0.8f, 1});
  tap(s, Key::R);
  EXPECT_NE(a.getComponent<FixedJoint2D>(), nullptr) << "the next press welds A to B";
  // The ring is hidden again, so the finished pair leaves no pick waiting.
  EXPECT_FALSE(markers.rings()[0]->activeSelf());
}

TEST(JointMarkers, TheEditorsJointsShowToo) {
  SandboxWorld s;
  s.engine().loadScene("Worlds/CustomItems");
  s.frames(2);
  // Fetched only after the load, because the sandbox's own markers went with the old scene.
  JointMarkers& markers = markersOf(s);
  auto* editor = s.scene().findComponent<game::CustomObjectManager>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(markers.editor.get(), nullptr);
  editor->inMenus = false;  // the whole world is the build area
  Input& input = *s.engine().get<Input>();
  // The scene may already hold objects with this tag, so the test counts the increase and not the
  // total.
  const std::size_t before = s.scene().findAllWithTag("editor").size();
  for (Vec2 at : {Vec2{-1, 0}, Vec2{0.2f, 0}}) {
    pointAt(s, at);
    // The pointer gets a frame at its new place before the button goes down. The press and the
    // release then take a frame each, so every round places one object.
    s.frames(1);
    input.pressMouseButton(0, true);
    s.frames(1);
    input.pressMouseButton(0, false);
    s.frames(1);
  }
  ASSERT_EQ(s.scene().findAllWithTag("editor").size(), before + 2);
  pointAt(s, {-1, 0});
  // In the editor W welds, whereas the sandbox uses R. Its pick lights ring 1 and leaves the
  // sandbox's ring 0 out of it.
  tap(s, Key::W);
  EXPECT_TRUE(markers.rings()[1]->activeSelf()) << "the editor's first pick is ringed";
  pointAt(s, {0.2f, 0});
  tap(s, Key::W);
  EXPECT_FALSE(markers.rings()[1]->activeSelf());
  s.frames(2);
  // Only the finished weld counts as shown; rings are not part of this number.
  EXPECT_EQ(markers.shownCount(), 1u);
  // R hinges in the editor: its first pick has a ring of its own.
  pointAt(s, {-1, 0});
  tap(s, Key::R);
  EXPECT_TRUE(markers.rings()[2]->activeSelf()) << "the editor's first hinge pick is ringed";
  pointAt(s, {0.2f, 0});
  tap(s, Key::R);
  // The second press completes the hinge, so its ring goes out just as the weld's did.
  EXPECT_FALSE(markers.rings()[2]->activeSelf());
}

}  // namespace
}  // namespace pz::test
