// Undo and redo in the real sandbox: every kind of step, steps whose objects are gone, and the
// history's limits.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/behaviours/Fire.h"
#include "game/behaviours/Grenade.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/power/UndoRedo.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/JointMarkers.h"
#include "game/sandbox/ToolBar.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::UndoRedo;

// Throws when the engine has no undo, so callers can use the result without a null check and a
// broken setup fails with a message.
UndoRedo& history(SandboxWorld& s) {
  UndoRedo* h = UndoRedo::of(s.engine());
  if (!h) throw std::runtime_error("the sandbox has no undo");
  return *h;
}

int linesWith(SandboxWorld& s, const std::string& fragment) {
  int n = 0;
  // The comparison adds 0 or 1, so a line that holds the fragment twice still counts once.
  for (const std::string& line : s.engine().log().recent()) n += line.find(fragment) != std::string::npos;
  return n;
}

int countNamed(SandboxWorld& s, const std::string& name) {
  int n = 0;
  // Destroyed objects can still be in the list while their removal is pending. They are left out,
  // so the count is right even before the next frame.
  for (auto& o : s.scene().objects()) n += !o->pendingRemoval() && o->name() == name;
  return n;
}

// Spawns a template copy and gives it a name chosen by the test, so that it can be found again by
// that name after a delete and an undo, when the returned reference must no longer be used.
GameObject& place(SandboxWorld& s, const std::string& templateName, const std::string& name, Vec2 at) {
  GameObject* tpl = s.engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  GameObject& item = s.scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
  item.setName(name);
  return item;
}

/// Key presses for a script: "F key down LeftCtrl / F key down Z / F+1 up ..."
std::string chord(long long frame, const char* key, bool shift = false) {
  // Ctrl, and Shift if asked for, go down ahead of the key within the same frame, and everything
  // comes up one frame later. For example, chord(12, "Z", true) puts LeftCtrl, LeftShift and Z
  // down at 12 and lets go of Z, LeftCtrl and LeftShift at 13.
  const std::string f = std::to_string(frame), g = std::to_string(frame + 1);
  std::string s = f + " key down LeftCtrl\n";
  if (shift) s += f + " key down LeftShift\n";
  s += f + " key down " + key + "\n" + g + " key up " + key + "\n" + g + " key up LeftCtrl\n";
  if (shift) s += g + " key up LeftShift\n";
  return s;
}

// Frame 4 presses both mouse buttons at one point, so two objects appear at once. The four chords
// at 8, 12, 16 and 20 then alternate undo and redo, and each check runs three frames after its
// chord went down.
TEST(Undo, ABurstOfSpawnsInOnePressIsOneStepAndTheKeysTakeItBackAndRedoIt) {
  // Right click spawns from the catalogue, and the spawn tool spawns on the same press.
  SandboxWorld s("3 mouse world 1 3\n4 mouse down right\n4 mouse down left\n5 mouse up right\n5 mouse up left\n" +
                 chord(8, "Z") + chord(12, "Z", true) + chord(16, "Z") + chord(20, "Y"));
  s.toolBar().spawnTool();
  // Both spawns are copies of the current item, so one name is enough to count them.
  const std::string name = s.items().current()->itemName;
  s.runTo(7);
  ASSERT_EQ(countNamed(s, name), 2);
  // Two objects but a single step, because both came from the press of frame 4.
  EXPECT_EQ(history(s).history()->undoCount(), 1u);
  s.runTo(11);
  EXPECT_EQ(countNamed(s, name), 0) << "Ctrl+Z takes both back";
  s.runTo(15);
  EXPECT_EQ(countNamed(s, name), 2) << "Ctrl+Shift+Z does them again";
  s.runTo(19);
  EXPECT_EQ(countNamed(s, name), 0);
  s.runTo(23);
  EXPECT_EQ(countNamed(s, name), 2) << "Ctrl+Y does them again too";
}

// The first click, at frame 4, makes a step that is undone from code at frame 6 and so waits to be
// redone. The second click, at frame 10, is a new change and empties the redo list.
TEST(Undo, ANewChangeAfterAnUndoClearsWhatCouldBeRedone) {
  SandboxWorld s("3 mouse world 0 3\n4 mouse down right\n5 mouse up right\n10 mouse down right\n11 mouse up right\n");
  s.runTo(6);
  history(s).Undo();
  s.runTo(9);
  EXPECT_EQ(history(s).history()->redoCount(), 1u);
  s.runTo(12);
  EXPECT_EQ(history(s).history()->redoCount(), 0u);
  // Redo with an empty list is allowed: it changes nothing and leaves a line in the log.
  history(s).Redo();
  EXPECT_EQ(linesWith(s, "redo: nothing to redo"), 1);
}

TEST(Undo, DeletingAWeldedDollPartBringsItBackWithItsJointsLooksAndMotion) {
  // R on the doll's left upper arm, R on a crate: the arm carries a weld to the crate. Then Q
  // deletes the arm (and the lower arm below it).
  SandboxWorld s;
  // The doll and the crate stand three units apart, and both stay in the world throughout, so
  // their references remain good after the arm is deleted.
  GameObject& doll = place(s, "Doll", "Doll", {0, 1});
  GameObject& box = s.crate({3, 1}, 2, "Box");
  s.frames(2);
  GameObject* arm = doll.transform().find("upperArmL");
  ASSERT_NE(arm, nullptr);
  auto* armBody = arm->getComponent<Rigidbody2D>();
  auto* weld = &arm->addComponent<FixedJoint2D>();
  weld->setConnectedBody(box.getComponent<Rigidbody2D>());
  // The weld is added in code and not by the R key, so the history has to be told of it. This is
  // the older step that the last part of the test undoes.
  history(s).joined(*weld);
  s.frames(1);
  // Colours, scale and velocity are set to unusual values, so that a part rebuilt from its
  // template alone would fail the checks below.
  arm->getComponent<SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 1};
  arm->transform().find("lowerArmL")->getComponent<SpriteRenderer>()->color = {0.7f, 0.1f, 0.3f, 1};
  arm->transform().setLocalScale({1.3f, 1.3f, 1});
  armBody->setVelocity({1.5f, -0.5f});
  const Vec3 at = arm->transform().position();
  // The velocity is read back from the body, so the later comparison is with what the body really
  // had when it was deleted.
  const Vec2 v = armBody->velocity();
  const int bodiesBefore = static_cast<int>(doll.getComponentsInChildren<Rigidbody2D>().size());
  // The history must hear of the delete while the arm still exists, since it has to record the
  // arm, its children and its joints before destroy takes them away.
  history(s).deleting(*arm);
  s.scene().destroy(*arm);
  s.frames(1);
  ASSERT_EQ(doll.transform().find("upperArmL"), nullptr);

  history(s).Undo();
  // No frame runs between Undo and this lookup: the part has to be back as soon as Undo returns.
  // The old arm pointer is dead by now, so the part is found by name under the doll.
  GameObject* back = doll.transform().find("upperArmL");
  ASSERT_NE(back, nullptr) << "the part comes back onto the doll";
  EXPECT_NE(back->transform().find("lowerArmL"), nullptr) << "with the part below it";
  EXPECT_EQ(static_cast<int>(doll.getComponentsInChildren<Rigidbody2D>().size()), bodiesBefore);
  // Position and velocity are compared before any frame runs, because a physics step would change
  // both.
  EXPECT_NEAR((back->transform().position() - at).length(), 0, 1e-4);
  EXPECT_NEAR(back->transform().localScale().x, 1.3f, 1e-6);
  EXPECT_NEAR((back->getComponent<Rigidbody2D>()->velocity() - v).length(), 0, 1e-4);
  auto* hinge = back->getComponent<HingeJoint2D>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->connectedBody(), doll.getComponent<Rigidbody2D>()) << "hinged to the torso again";
  auto* weldBack = back->getComponent<FixedJoint2D>();
  ASSERT_NE(weldBack, nullptr);
  EXPECT_EQ(weldBack->connectedBody(), box.getComponent<Rigidbody2D>()) << "welded to the crate again";
  // The joint components are there at once, but whether the weld is made in the physics world is
  // asked after frames have run.
  s.frames(2);
  EXPECT_TRUE(weldBack->isMade());
  // Colours are compared as Color32, so tiny float differences do not count.
  EXPECT_EQ(Color32::fromColor(back->getComponent<SpriteRenderer>()->color),
            Color32::fromColor(Color{0.2f, 0.4f, 0.6f, 1}))
      << "the part's colour, not the shirt colour of the moment";
  EXPECT_EQ(Color32::fromColor(back->transform().find("lowerArmL")->getComponent<SpriteRenderer>()->color),
            Color32::fromColor(Color{0.7f, 0.1f, 0.3f, 1}))
      << "and the part below it its own";

  // The older weld step still finds the restored arm and its weld.
  history(s).Undo();
  // The weld component is looked for a frame after the undo, when its removal has gone through.
  s.frames(1);
  EXPECT_EQ(back->getComponent<FixedJoint2D>(), nullptr);
}

// The hinge sits on B and is merely connected to A. The history is told of deleting A alone, so it
// has to find and record B's hinge by itself.
TEST(Undo, JointsOfOtherObjectsHoldingTheDeletedOneComeBack) {
  SandboxWorld s;
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({1.5f, 1}, 2, "B");
  auto& hinge = b.addComponent<HingeJoint2D>();
  hinge.setConnectedBody(a.getComponent<Rigidbody2D>());
  s.frames(2);
  ASSERT_TRUE(hinge.isMade());
  history(s).deleting(a);
  s.scene().destroy(a);
  s.frames(1);
  EXPECT_EQ(b.getComponent<HingeJoint2D>(), nullptr) << "the hinge went with its connected body";
  history(s).Undo();
  s.frames(2);
  auto* back = b.getComponent<HingeJoint2D>();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->connectedBody(), nullptr);
  // The reference to A is dead after the destroy, so the body that the hinge holds is recognised
  // by the name of its object.
  EXPECT_EQ(back->connectedBody()->gameObject().name(), "A");
  EXPECT_TRUE(back->isMade());
}

// A joint that broke (or was taken off) in the frame its connected body is deleted went before
// the body did: undoing the delete brings the body back without it.
TEST(Undo, AJointGoneInTheFrameOfTheDeleteStaysGone) {
  SandboxWorld s;
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({1.5f, 1}, 2, "B");
  b2World& world = PhysicsWorld::of(s.engine()).box2d();
  // The count from before the hinge is the baseline, so joints that the scene may already have do
  // not matter.
  const int joints = world.GetJointCount();
  auto& hinge = b.addComponent<HingeJoint2D>();
  hinge.setConnectedBody(a.getComponent<Rigidbody2D>());
  s.frames(2);
  ASSERT_TRUE(hinge.isMade());
  // The hinge is destroyed first, but no frame runs before the delete of A is recorded. The
  // history therefore meets a joint that is already on its way out and must not record it as one
  // to bring back.
  s.scene().destroy(hinge);
  history(s).deleting(a);
  s.scene().destroy(a);
  s.frames(1);
  history(s).Undo();
  s.frames(2);
  EXPECT_EQ(b.getComponent<HingeJoint2D>(), nullptr);
  // Looks into Box2D itself, since a joint left behind there would not show up as a component on
  // B.
  EXPECT_EQ(world.GetJointCount(), joints);
}

// The button goes down over A at frame 3, passes B at 4 and C at 5, moves off to empty space at 6
// and comes up at 8. All the deletes between down and up belong to one step.
TEST(Undo, ASweepOfTheDeleteToolIsOneStep) {
  SandboxWorld s(
      "3 mouse world -2 1\n3 mouse down left\n4 mouse world 0 1\n5 mouse world 2 1\n6 mouse world 3 3\n"
      "8 mouse up left\n");
  for (auto [x, name] : {std::pair{-2.0f, "A"}, {0.0f, "B"}, {2.0f, "C"}}) s.crate({x, 1}, 2, name);
  s.toolBar().deleteTool();
  s.runTo(9);
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(s.scene().find(name), nullptr) << name;
  EXPECT_EQ(history(s).history()->undoCount(), 1u);
  history(s).Undo();
  // One Undo must bring all three back, and they are looked up by name because the old objects are
  // gone.
  for (const char* name : {"A", "B", "C"}) EXPECT_NE(s.scene().find(name), nullptr) << name;
  s.frames(1);
  history(s).Redo();
  s.frames(1);
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(s.scene().find(name), nullptr) << name;
}

TEST(Undo, WeldHingeAndPinComeAndGo) {
  struct Case {
    const char* keys;  // the two presses
    bool hinge;
  };
  for (const Case c : {Case{"R", false}, Case{"T", true}}) {
    // The first press, at frame 4, is over A and the second, at frame 7, is over B. The joint
    // component ends up on A, the body picked first, which is why the checks below look at A.
    SandboxWorld s(std::string("3 mouse world 0 1\n4 key down ") + c.keys + "\n5 key up " + c.keys +
                   "\n6 mouse world 2 1\n7 key down " + c.keys + "\n8 key up " + c.keys + "\n");
    GameObject& a = s.crate({0, 1}, 2, "A");
    s.crate({2, 1}, 2, "B");
    s.runTo(10);
    // Asks A for the component afresh on each call, because undo removes it and a pointer kept
    // from before would be dead.
    auto joined = [&] {
      return c.hinge ? a.getComponent<HingeJoint2D>() != nullptr : a.getComponent<FixedJoint2D>() != nullptr;
    };
    ASSERT_TRUE(joined()) << c.keys;
    history(s).Undo();
    s.frames(1);
    EXPECT_FALSE(joined()) << c.keys;
    history(s).Redo();
    // Two frames give the redone joint time to settle in before it is looked for.
    s.frames(2);
    EXPECT_TRUE(joined()) << c.keys;
  }
  // A pin: a fixed joint to the anchor and a marker on the pinned body.
  SandboxWorld s("3 mouse world 0 1\n4 mouse down middle\n5 mouse up middle\n");
  GameObject& box = s.crate({0, 1}, 2, "Box");
  s.runTo(6);
  ASSERT_NE(box.getComponent<FixedJoint2D>(), nullptr);
  // The crate has no children of its own, so a count of 1 is the marker, and 0 after the undo
  // means it has gone.
  ASSERT_EQ(box.transform().childCount(), 1u);
  history(s).Undo();
  s.frames(1);
  EXPECT_EQ(box.getComponent<FixedJoint2D>(), nullptr) << "unpinned";
  EXPECT_EQ(box.transform().childCount(), 0u) << "the marker goes with the pin";
  history(s).Redo();
  s.frames(2);
  EXPECT_NE(box.getComponent<FixedJoint2D>(), nullptr);
  EXPECT_EQ(box.transform().childCount(), 1u);
}

// Throws when the scene has no marker component, so the tests can use the result directly.
game::JointMarkers& markers(SandboxWorld& s) {
  auto* m = s.scene().findComponent<game::JointMarkers>();
  if (!m) throw std::runtime_error("the sandbox shows no joint markers");
  return *m;
}

TEST(Undo, JointsBroughtBackShowTheirMarkersAsMadeOnesDo) {
  // The player welds A to B (R, R) and hinges C to B (T, T): a rivet and a pin.
  SandboxWorld s(
      "3 mouse world 0 1\n4 key down R\n5 key up R\n6 mouse world 2 1\n7 key down R\n8 key up R\n"
      "9 mouse world 4 1\n10 key down T\n11 key up T\n12 mouse world 2 1\n13 key down T\n14 key up T\n");
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({2, 1}, 2, "B");
  GameObject& c = s.crate({4, 1}, 2, "C");
  s.runTo(16);
  ASSERT_NE(a.getComponent<FixedJoint2D>(), nullptr);
  ASSERT_NE(c.getComponent<HingeJoint2D>(), nullptr);
  // One marker for each of the two joints: the weld carried by A and the hinge carried by C.
  ASSERT_EQ(markers(s).shownCount(), 2u);
  // A missing joint gives a null marker, so the check fails in the ordinary way instead of
  // following a null pointer.
  auto marker = [&](Joint2D* j) { return j ? markers(s).markerOf(*j) : nullptr; };

  // Redo of the hinge.
  history(s).Undo();
  // The hinge was made last, so one Undo takes it away and leaves the weld with its rivet.
  s.frames(2);
  EXPECT_EQ(markers(s).shownCount(), 1u) << "the undone hinge took its pin";
  history(s).Redo();
  s.frames(2);
  // The hinge is fetched from C again, since redo puts a joint there after undo took the earlier
  // one away.
  GameObject* pin = marker(c.getComponent<HingeJoint2D>());
  ASSERT_NE(pin, nullptr) << "the redone hinge shows a pin";
  EXPECT_EQ(pin->name(), "hinge pin");

  // Undo of deleting B, which both joints hold on to: the weld is A's, the hinge C's.
  history(s).deleting(b);
  // B carries neither joint, yet both end with it because it is the connected body of each. That
  // takes the marker count from 2 to 0.
  s.scene().destroy(b);
  s.frames(2);
  EXPECT_EQ(markers(s).shownCount(), 0u);
  history(s).Undo();
  s.frames(2);
  EXPECT_NE(marker(a.getComponent<FixedJoint2D>()), nullptr) << "the weld of A comes back with its rivet";
  EXPECT_NE(marker(c.getComponent<HingeJoint2D>()), nullptr) << "the hinge of C comes back with its pin";
  // A count above 2 would mean that a restored joint was given a second marker.
  EXPECT_EQ(markers(s).shownCount(), 2u) << "and nothing more";

  // Undo of deleting A, which carries the weld itself.
  history(s).deleting(a);
  s.scene().destroy(a);
  s.frames(2);
  history(s).Undo();
  s.frames(2);
  // A itself was destroyed this time, so its reference is dead and the restored object is found by
  // name.
  GameObject* back = s.scene().find("A");
  ASSERT_NE(back, nullptr);
  GameObject* rivet = marker(back->getComponent<FixedJoint2D>());
  ASSERT_NE(rivet, nullptr) << "the weld A carries comes back with its rivet";
  EXPECT_EQ(rivet->name(), "weld rivet");
  EXPECT_EQ(markers(s).shownCount(), 2u);
}

TEST(Undo, ObjectsBroughtBackDoNotStartOverWhatTheirFirstStartDid) {
  SandboxWorld s;
  // Starting from exactly 1 makes the doubling easy to see: the clock's first start takes the
  // scale to 2, and a second start would take it to 4.
  s.engine().clock().timeScale = 1;
  GameObject& clock = place(s, "TheClock", "Clock", {-3, 1});
  GameObject& box = place(s, "BurningCrate", "Burning", {3, 1});
  s.frames(2);
  ASSERT_FLOAT_EQ(s.engine().clock().timeScale, 2);
  const std::size_t sources = box.getComponents<AudioSource>().size();  // its knocks' and the fire's
  for (GameObject* obj : {&clock, &box}) {
    history(s).deleting(*obj);
    s.scene().destroy(*obj);
  }
  s.frames(1);
  // Two calls for the two deletes. Both objects must be back afterwards, which the checks on the
  // scale and on the burning crate rely on.
  history(s).Undo();
  history(s).Undo();
  s.frames(2);
  EXPECT_FLOAT_EQ(s.engine().clock().timeScale, 2) << "the clock that came back does not multiply the scale again";
  GameObject* back = s.scene().find("Burning");
  ASSERT_NE(back, nullptr);
  // A fire that started over would add its sound again and raise the count above the one taken
  // before the delete.
  EXPECT_EQ(back->getComponents<AudioSource>().size(), sources) << "one fire sound, not two";
  EXPECT_TRUE(back->getComponent<game::Fire>()->burning);
  EXPECT_TRUE(back->getComponent<game::Fire>()->src->isPlaying()) << "and it still plays";
}

TEST(Undo, AWeldThatGaveAPlatformABodyTakesTheBodyBackToo) {
  SandboxWorld s("3 mouse world 0 1\n4 key down R\n5 key up R\n6 mouse world 3 1\n7 key down R\n8 key up R\n");
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& platform = s.scene().create("Platform");
  platform.transform().setPosition({3, 1, 0});
  // The platform gets a collider but no Rigidbody2D, so the one it has at frame 10 came with the
  // weld.
  platform.addComponent<BoxCollider2D>();
  s.runTo(10);
  ASSERT_NE(platform.getComponent<Rigidbody2D>(), nullptr);
  history(s).Undo();
  s.frames(1);
  // Undoing the weld has to remove both the joint on A and the body that the weld added to the
  // platform.
  EXPECT_EQ(platform.getComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(a.getComponent<FixedJoint2D>(), nullptr);
}

// The stroke passes A at frame 3, B at 4 and A again at 5, and ends at 6. A's colour must be
// recorded on the first pass only: on the second it is already red, and undo would then bring back
// red.
TEST(Undo, PaintAndTextureStrokesAndResizesAreStepsOfTheirOwn) {
  SandboxWorld s("3 mouse world 0 1\n3 mouse down left\n4 mouse world 2 1\n5 mouse world 0 1\n6 mouse up left\n");
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({2, 1}, 2, "B");
  const Color32 before = Color32::fromColor(a.getComponent<SpriteRenderer>()->color);
  game::ValueHolder::paintColor = {255, 0, 0, 255};
  s.toolBar().paint = true;
  // Dragging is turned off, so that the press paints the crate and does not pick it up.
  s.toolBar().drag = false;
  s.runTo(7);
  ASSERT_EQ(Color32::fromColor(b.getComponent<SpriteRenderer>()->color), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(history(s).history()->undoCount(), 1u) << "one stroke, one step";
  history(s).Undo();
  EXPECT_EQ(Color32::fromColor(a.getComponent<SpriteRenderer>()->color), before)
      << "the colour from before the stroke, though the stroke passed A twice";
  // B is compared with the colour read from A, which works because both crates start out alike.
  EXPECT_EQ(Color32::fromColor(b.getComponent<SpriteRenderer>()->color), before);
  history(s).Redo();
  EXPECT_EQ(Color32::fromColor(a.getComponent<SpriteRenderer>()->color), (Color32{255, 0, 0, 255}));

  const Vec3 scale = a.transform().localScale();
  // changingLook records the state of the moment, so it must come before the change. Called
  // afterwards, it would store the new scale and undo would do nothing visible.
  history(s).changingLook(a, game::Look::Scale);
  a.transform().setLocalScale({scale.x - 0.1f, scale.y - 0.1f, 0});
  s.frames(1);
  history(s).Undo();
  EXPECT_NEAR(a.transform().localScale().x, scale.x, 1e-6);
}

// Objects painted before are known to the history: a later stroke over two of them takes both back.
TEST(Undo, AStrokeOverObjectsPaintedBeforeTakesEachOfThemBack) {
  SandboxWorld s(
      "3 mouse world 0 1\n3 mouse down left\n4 mouse world 2 1\n5 mouse up left\n"
      "8 mouse world 0 1\n8 mouse down left\n9 mouse world 2 1\n10 mouse up left\n");
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({2, 1}, 2, "B");
  s.toolBar().paint = true;
  s.toolBar().drag = false;
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
  // The paint colour is a shared static, and is changed at frame 7, between the first stroke,
  // which ends at 5, and the second, which begins at 8.
  game::ValueHolder::paintColor = red;
  s.runTo(7);
  game::ValueHolder::paintColor = green;
  s.runTo(11);
  ASSERT_EQ(Color32::fromColor(a.getComponent<SpriteRenderer>()->color), green);
  ASSERT_EQ(Color32::fromColor(b.getComponent<SpriteRenderer>()->color), green);
  ASSERT_EQ(history(s).history()->undoCount(), 2u);
  history(s).Undo();
  // One Undo takes back the green stroke alone, so both crates return to red and not to their
  // first colour. A history that skipped objects it already knew would leave one of them green.
  EXPECT_EQ(Color32::fromColor(a.getComponent<SpriteRenderer>()->color), red);
  EXPECT_EQ(Color32::fromColor(b.getComponent<SpriteRenderer>()->color), red);
}

TEST(Undo, ADeletedLitGrenadeAndBurningBoxComeBackWithTheTimeTheyHadLeft) {
  SandboxWorld s;
  GameObject& grenade = place(s, "Grenade", "Grenade", {0, 1});
  GameObject& box = place(s, "BurningCrate", "Burning Crate", {3, 1});
  // Without gravity the two objects do not fall during the frames that follow, so a landing cannot
  // disturb them.
  for (GameObject* o : {&grenade, &box}) o->getComponent<Rigidbody2D>()->setGravityScale(0);
  s.frames(1);
  auto* fuse = grenade.getComponent<game::Grenade>();
  ASSERT_NE(fuse, nullptr);
  // Explode is a routine, so it has to be started on a component. This lights the fuse from code,
  // with no click in the script.
  fuse->gameObject().getComponent<Component>()->startRoutine(fuse->Explode());
  s.frames(30);
  const float fuseLeft = fuse->fuseLeft(), burnLeft = box.getComponent<game::Fire>()->burnLeft();
  // Both timers must still have time left after the 30 frames, or there would be nothing to
  // preserve.
  ASSERT_GT(fuseLeft, 0.3f);
  ASSERT_GT(burnLeft, 0.3f);
  // Both deletes fall in the same frame, and the single Undo below brings back both objects.
  history(s).deleting(grenade);
  s.scene().destroy(grenade);
  history(s).deleting(box);
  s.scene().destroy(box);
  s.frames(60);  // a second away: the fuse and the burn wait with the objects
  history(s).Undo();
  GameObject* g = s.scene().find("Grenade");
  GameObject* b = s.scene().find("Burning Crate");
  ASSERT_NE(g, nullptr);
  ASSERT_NE(b, nullptr);
  // Read straight after Undo with no frame between, so the fuse must show the time noted before
  // the delete, without the 60 frames spent away.
  EXPECT_NEAR(g->getComponent<game::Grenade>()->fuseLeft(), fuseLeft, 0.02f);
  s.frames(1);
  // One frame has run by now, so the burn is expected to be 1/60 s shorter. The tolerance of 0.02
  // s is a little more than one frame.
  EXPECT_NEAR(b->getComponent<game::Fire>()->burnLeft(), burnLeft - 1.0f / 60, 0.02f);
  EXPECT_TRUE(b->getComponent<game::Fire>()->burning);
  // Turns the seconds left into frames of 1/60 s and adds 3, since the cast rounds down. With 1.5
  // s left, that is 90 + 3 = 93 frames.
  s.frames(static_cast<int>(fuseLeft * 60) + 3);
  EXPECT_EQ(s.scene().find("Grenade"), nullptr) << "the fuse ran out on time";
  // These frames come on top of those already run for the fuse, so the burn time is well used up
  // when burnt is checked.
  s.frames(static_cast<int>(burnLeft * 60));
  EXPECT_TRUE(b->getComponent<game::Fire>()->burnt);
}

TEST(Undo, AStepWhoseObjectIsGoneIsSkippedWithAnInfoLine) {
  SandboxWorld s;
  GameObject& a = s.crate({0, 1}, 2, "A");
  GameObject& b = s.crate({2, 1}, 2, "B");
  // B's step is recorded first and A's second. Undo begins with the newest, so it meets the step
  // of the missing A before it reaches B's.
  history(s).changingLook(b, game::Look::Colour);
  s.frames(1);
  history(s).changingLook(a, game::Look::Colour);
  s.frames(1);
  s.scene().destroy(a);  // as an explosion would
  s.frames(1);
  history(s).Undo();
  EXPECT_EQ(linesWith(s, "undo: skipped the paint step"), 1);
  EXPECT_EQ(linesWith(s, "undo: paint"), 1) << "the press goes on to the step that still applies";
  // One Undo used up both steps: A's was dropped as skipped and B's was applied.
  EXPECT_EQ(history(s).history()->undoCount(), 0u);
}

// A welded body that went out of the world (cleared away, not deleted by the player): undoing the
// weld finds nothing to take back, says so and goes on, whichever of the two went.
TEST(Undo, AWeldWhoseBodyWentAwayIsSkipped) {
  // The weld is carried by A and connected to B, so the two rounds remove the joint's owner and
  // then its connected body.
  for (const char* gone : {"A", "B"}) {
    SCOPED_TRACE(gone);
    SandboxWorld s("3 mouse world 0 1\n4 key down R\n5 key up R\n6 mouse world 2 1\n7 key down R\n8 key up R\n");
    GameObject& a = s.crate({0, 1}, 2, "A");
    s.crate({2, 1}, 2, "B");
    s.runTo(10);
    ASSERT_NE(a.getComponent<FixedJoint2D>(), nullptr);
    s.scene().destroy(s.object(gone));
    s.frames(1);
    history(s).Undo();
    // The fragment stops before the name of the step, so the check is that one step was skipped,
    // whatever the log calls it.
    EXPECT_EQ(linesWith(s, "undo: skipped the"), 1);
  }
}

TEST(Undo, WorksWhileTimeIsStopped) {
  // Space is held from frame 3 to frame 20, so both the spawn at 4 and the Ctrl+Z at 8 happen
  // while time stands still.
  SandboxWorld s("3 key down Space\n3 mouse world 0 2\n4 mouse down right\n5 mouse up right\n" + chord(8, "Z") +
                 "20 key up Space\n");
  const std::string name = s.items().current()->itemName;
  s.runTo(7);
  ASSERT_EQ(countNamed(s, name), 1);
  s.runTo(11);
  // Shows that time was still stopped when the undo had already taken effect.
  EXPECT_LT(s.engine().clock().timeScale, 0.001f);
  EXPECT_EQ(countNamed(s, name), 0);
}

TEST(Undo, KeepsAtLeastTwoHundredSteps) {
  SandboxWorld s;
  GameObject& a = s.crate({0, 1}, 2, "A");
  const Color first = a.getComponent<SpriteRenderer>()->color;
  // Each round records the old colour, sets a new one and runs a frame, so that it becomes a step
  // of its own. Dividing i by 255 gives each round a different red value.
  for (int i = 0; i < 210; ++i) {
    history(s).changingLook(a, game::Look::Colour);
    a.getComponent<SpriteRenderer>()->color = {i / 255.0f, 0, 0, 1};
    s.frames(1);
  }
  int undone = 0;
  while (history(s).history()->undo()) ++undone;
  EXPECT_GE(undone, 200);
  // The first colour returns only if no step was dropped. If 200 were kept, the oldest would be
  // the one for i = 10, and undoing it would give the colour set at i = 9.
  if (undone == 210) {
    EXPECT_EQ(Color32::fromColor(a.getComponent<SpriteRenderer>()->color), Color32::fromColor(first));
  }
}

TEST(Undo, TheCtrlKeysAreIgnoredWhileTypingInTheSearchField) {
  SandboxWorld s("3 mouse world 0 2\n4 mouse down right\n5 mouse up right\n" + chord(8, "Z"));
  const std::string name = s.items().current()->itemName;
  s.runTo(7);
  ASSERT_TRUE(s.items().field);
  // The focus is set at frame 7, after the spawn and just before the chord at 8, so the Ctrl+Z
  // arrives while the search field has the keyboard.
  s.engine().get<UISystem>()->setFocus(s.items().field.get());
  s.runTo(11);
  // The spawned object is still there, so the history did not act on the keys.
  EXPECT_EQ(countNamed(s, name), 1);
}

}  // namespace
}  // namespace pz::test
