// Item activation in the real sandbox scene: the E key over an item, the name rows, the
// precondition, the shrink and expand rays, the mattress swap and the fireplace switch.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/input_field.h"
#include "game/behaviours/Bullet.h"
#include "game/behaviours/InteractableObject.h"
#include "game/sandbox/ToolBar.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::InteractableObject;

// E goes down at frame 5 with the pointer over the origin, and up at frame 6.
constexpr const char* kPressEAtOrigin = "3 mouse world 0 0\n5 key down E\n6 key up E\n";

// Reads the mass from the bullet's template, so the speeds a test expects follow the content and
// not a number copied here.
float bulletMass(SandboxWorld& w, const std::string& templateName) {
  return w.engine().content().getTemplate(templateName)->getComponent<Rigidbody2D>()->mass();
}

/// Runs until the bullet has started and one more physics step has carried its push.
void letFly(SandboxWorld& w, GameObject& shot) {
  auto* bullet = shot.getComponent<game::Bullet>();
  // A failed ASSERT leaves letFly alone and not the test that called it; the caller carries on
  // with its own checks.
  ASSERT_NE(bullet, nullptr);
  while (!bullet->started()) w.frames(1);
  w.nextStep();
}

// One gun and the bullet it should fire. templateName picks the content to place and itemName is
// the name the placed object gets; the two differ for "ColtPython" and "Colt Python".
struct ShotCase {
  const char* templateName;
  const char* itemName;
  bool mirrored;
  const char* bulletName;
};

// The pointer reaches the gun on frame 3 and E goes down on frame 5, so frame 4 is the last that
// must show no bullet. Each case builds its own world, which keeps bullets and log lines of one
// gun out of the counts for the next.
TEST(Activation, EOverAGunFiresOneBulletFromItsMuzzleTheWayItFaces) {
  const ShotCase cases[] = {
      {"Pistol", "Pistol", false, "HandgunBullet(Clone)"},
      {"Pistol", "Pistol", true, "HandgunBullet(Clone)"},
      {"Beretta", "Beretta", false, "HandgunBullet(Clone)"},
      {"Beretta", "Beretta", true, "HandgunBullet(Clone)"},
      {"ColtPython", "Colt Python", false, "PistolBullet(Clone)"},
      {"ColtPython", "Colt Python", true, "PistolBullet(Clone)"},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(std::string(c.itemName) + (c.mirrored ? " mirrored" : ""));
    SandboxWorld w(kPressEAtOrigin);
    GameObject& gun = w.place(c.templateName, c.itemName, {0, 0}, c.mirrored);
    w.runTo(4);
    EXPECT_TRUE(w.named(c.bulletName).empty());
    w.runTo(5);
    auto shots = w.named(c.bulletName);
    ASSERT_EQ(shots.size(), 1u) << "one row alone fires (\"Colt Python\" holds no \"Pistol\")";
    // The muzzle is a child of the gun and changes sides when the gun is mirrored, so its position
    // is read from the placed gun.
    const Vec3 muzzle = gun.transform().find("firePoint")->transform().position();
    EXPECT_NEAR(shots[0]->transform().position().x, muzzle.x, 1e-4);
    EXPECT_NEAR(shots[0]->transform().position().y, muzzle.y, 1e-4);
    // An unmirrored gun faces −x: its muzzle is left of the origin, and a mirrored one's is not.
    EXPECT_EQ(muzzle.x < 0, !c.mirrored) << "the muzzle is on the side the gun faces";
    letFly(w, *shots[0]);
    // Over one step of 0.02 s: unmirrored, the bullet's own 2000..2999 along −x; mirrored, 6000
    // along +x less that push.
    const float perNewton =
        0.02f / bulletMass(w, c.templateName == std::string("ColtPython") ? "PistolBullet" : "HandgunBullet");
    // perNewton is the speed one unit of force gives in a step, time divided by mass. With a mass
    // of 1 it would be 0.02, and a push of 2000 would give a speed of 40.
    const float vx = shots[0]->getComponent<Rigidbody2D>()->velocity().x;
    if (c.mirrored) {
      // 6000 less the bullet's own 2000 to 2999 leaves 3001 to 4000. The 0.5 on either side is
      // slack for the simulation.
      EXPECT_GE(vx, 3001 * perNewton - 0.5f);
      EXPECT_LE(vx, 4000 * perNewton + 0.5f);
    } else {
      // Along −x the weakest push gives the upper bound and the strongest the lower one.
      EXPECT_LE(vx, -2000 * perNewton + 0.5f);
      EXPECT_GE(vx, -2999 * perNewton - 0.5f);
    }
    w.runTo(8);
    EXPECT_EQ(w.named(c.bulletName).size(), 1u) << "one press, one shot";
    EXPECT_TRUE(w.engine().log().contains(std::string(c.itemName) + " (collider name) | (item name) " + c.itemName));
  }
}

TEST(Activation, AHeldRifleFiresEveryFrameAndAHeldPistolOnce) {
  SandboxWorld rifle("3 mouse world 0 0\n5 key down E\n15 key up E\n");
  rifle.place("AK47", "AK47", {0, 0});
  rifle.runTo(14);
  // The key is down from frame 5 and comes up on frame 15, which itself fires nothing: 15 − 5 = 10
  // shots.
  EXPECT_EQ(rifle.named("RifleBullet(Clone)").size(), 10u) << "frames 5 to 14 each fire one";
  rifle.runTo(20);
  EXPECT_EQ(rifle.named("RifleBullet(Clone)").size(), 10u) << "released at 15";
  // The bullets leave the same muzzle one frame apart, so if they collided with each other they
  // would lose speed along x or gain it along y.
  for (GameObject* shot : rifle.named("RifleBullet(Clone)")) {
    const Vec2 v = shot->getComponent<Rigidbody2D>()->velocity();
    EXPECT_LT(v.x, -20) << "bullets of one burst do not knock each other aside";
    EXPECT_LT(std::abs(v.y), 2);
  }
  EXPECT_TRUE(rifle.engine().log().contains("AK47 (collider name) | (item name) AK47"))
      << "the normal activation only logs";

  // The script is the one the rifle had, so the different count comes from the gun.
  SandboxWorld pistol("3 mouse world 0 0\n5 key down E\n15 key up E\n");
  pistol.place("Pistol", "Pistol", {0, 0});
  pistol.runTo(15);
  EXPECT_EQ(pistol.named("HandgunBullet(Clone)").size(), 1u) << "a held pistol fires once";
}

TEST(Activation, TheActivateToolFiresLikeTheEKey) {
  struct ToolCase {
    const char* templateName;
    const char* itemName;
    const char* bulletName;
    std::size_t shots;  // with the button held over frames 5 to 9
  };
  // The button goes down on frame 5 and up on frame 10. A rifle fires on frames 5 to 9, five
  // shots, and a pistol on the press alone.
  const ToolCase cases[] = {
      {"AK47", "AK47", "RifleBullet(Clone)", 5},
      {"Pistol", "Pistol", "HandgunBullet(Clone)", 1},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.itemName);
    SandboxWorld w("3 mouse world 0 0\n5 mouse down left\n10 mouse up left\n");
    // The tool is chosen by calling the toolbar directly, which leaves the script just the mouse
    // button to play over the item.
    w.scene().findComponent<game::ToolBar>()->activateTool();
    w.place(c.templateName, c.itemName, {0, 0});
    w.runTo(12);
    EXPECT_EQ(w.named(c.bulletName).size(), c.shots);
  }
}

TEST(Activation, OnlyTheItemUnderThePointerAnswers) {
  SandboxWorld w("3 mouse world 3 0\n5 key down E\n6 key up E\n");
  w.place("Pistol", "Pistol", {0, 0});
  w.place("Beretta", "Beretta", {3, 0});
  w.runTo(7);
  auto shots = w.named("HandgunBullet(Clone)");
  ASSERT_EQ(shots.size(), 1u);
  // Both guns fire the same kind of bullet, so the name cannot tell which one answered. The
  // position can: 1.5 is halfway between them, and the Beretta's muzzle is close to x = 3.
  EXPECT_GT(shots[0]->transform().position().x, 1.5f) << "from the Beretta at x = 3, not the pistol at 0";
}

TEST(Activation, EWorksWhateverToolIsSelected) {
  // The loop runs over member function pointers, one selecting another tool and one switching the
  // tools off. After either, activate stays false and E must still fire.
  for (void (game::ToolBar::*select)() : {&game::ToolBar::paintBucket, &game::ToolBar::allOff}) {
    SandboxWorld w(kPressEAtOrigin);
    auto* toolBar = w.scene().findComponent<game::ToolBar>();
    ASSERT_NE(toolBar, nullptr);
    (toolBar->*select)();
    w.place("Pistol", "Pistol", {0, 0});
    w.runTo(7);
    EXPECT_FALSE(toolBar->activate);
    EXPECT_EQ(w.named("HandgunBullet(Clone)").size(), 1u);
  }
}

TEST(Activation, AnETypedIntoTheSearchFieldActivatesNothing) {
  // Frame 8 carries both the key press and the text "e", the two things a real keystroke delivers.
  // The pointer is back over the pistol by then, so the focused field is what has to hold the shot
  // back.
  SandboxWorld w("3 click Canvas/ItemField\n6 mouse world 0 0\n8 key down E\n8 text \"e\"\n9 key up E\n");
  w.place("Pistol", "Pistol", {0, 0});
  w.runTo(7);
  auto* field = w.scene().find("Canvas/ItemField")->getComponent<InputField>();
  // Without focus the missing bullet would prove nothing about typing, so the test stops here in
  // that case.
  ASSERT_TRUE(field->isFocused());
  w.runTo(12);
  EXPECT_EQ(field->text, "e");
  EXPECT_TRUE(w.named("HandgunBullet(Clone)").empty());
}

TEST(Activation, APickOnAnotherObjectOrAChildColliderDoesNothing) {
  SandboxWorld w;
  GameObject& gun = w.place("Pistol", "Pistol", {0, 0});
  GameObject& grip = w.scene().create("grip", &gun);
  auto& childCollider = grip.addComponent<BoxCollider2D>();
  GameObject& other = w.place("Crate", "Box", {3, 0});
  w.frames(2);
  auto* item = gun.getComponent<InteractableObject>();
  RaycastHit2D onChild;
  onChild.collider = &childCollider;
  RaycastHit2D onOther;
  onOther.collider = other.getComponent<Collider2D>();
  // Three hits that do not name the gun's own collider: one on its child, one on another object
  // and one left as constructed. Both kinds of interaction must ignore them.
  for (const RaycastHit2D& hit : {onChild, onOther, RaycastHit2D{}}) {
    item->DoNormalInteraction(hit);
    item->DoFastInteraction(hit);
  }
  // Here there is no hit at all, as opposed to a hit on the wrong thing.
  item->DoNormalInteraction(std::optional<RaycastHit2D>{});
  w.frames(1);
  EXPECT_TRUE(w.named("HandgunBullet(Clone)").empty());
  // An activation that goes through logs a line with "(collider name)", so its absence shows that
  // these calls stopped before that point.
  EXPECT_FALSE(w.engine().log().contains("(collider name)"));
}

TEST(Activation, AGunWithoutAMuzzleOrBulletLogsAndTriesAfreshNextTime) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n8 key down E\n9 key up E\n");
  GameObject& gun = w.place("Pistol", "Pistol", {0, 0});
  GameObject* muzzle = gun.transform().find("firePoint");
  // The muzzle is looked up by its name, so renaming the child hides it from the first press. The
  // name is put back before the second press on frame 8, which must then fire: the earlier failure
  // may not be remembered.
  muzzle->setName("barrel");
  w.runTo(6);
  EXPECT_TRUE(w.named("HandgunBullet(Clone)").empty());
  EXPECT_TRUE(w.engine().log().contains("no \"firePoint\""));
  muzzle->setName("firePoint");
  w.runTo(9);
  EXPECT_EQ(w.named("HandgunBullet(Clone)").size(), 1u) << "the next activation is tried afresh";

  SandboxWorld empty("3 mouse world 0 0\n5 key down E\n6 key up E\n");
  GameObject& bare = empty.place("Pistol", "Pistol", {0, 0});
  // Clears the bullet reference on this one gun, leaving the muzzle in place, so the missing
  // template is the one thing that can go wrong.
  bare.getComponent<InteractableObject>()->bullet.reset();
  empty.runTo(6);
  EXPECT_TRUE(empty.engine().log().contains("no bullet template"));

  // A mirrored gun must push its bullet itself; a bullet without a body cannot be pushed.
  SandboxWorld bodiless(kPressEAtOrigin);
  GameObject& mirroredGun = bodiless.place("Pistol", "Pistol", {0, 0}, true);
  GameObject& blank = bodiless.scene().create("blank");
  // Inactive, the object serves as a template and takes no part in the scene itself.
  blank.setActive(false);
  mirroredGun.getComponent<InteractableObject>()->bullet.reset(&blank);
  bodiless.runTo(6);
  // The clone is made before the missing body is noticed, so it exists although the push fails.
  EXPECT_EQ(bodiless.named("blank(Clone)").size(), 1u);
  EXPECT_TRUE(bodiless.engine().log().contains("has no Rigidbody2D to push"));
}

// ---- shrink and expand ----------------------------------------------------------------------------

struct ScaleCase {
  const char* gun;      // template
  const char* gunName;  // item name
  float startX;         // target's x-scale before (y starts at the same value)
  // "undestructable" exempts the target: its scale stays as it was, though the ray does hit it.
  const char* tag;
  // The scale after one shot, a step of 0.1 either way. The limit is checked before the step, so
  // the result can pass it: 0.05 shrinks to −0.05 and 9.95 grows to 10.05, and from there another
  // shot of the same kind changes nothing.
  float expectedX;
};

TEST(Activation, ShrinkAndExpandStepTheScaleOfWhatTheyPointAt) {
  const ScaleCase cases[] = {
      {"ShrinkGun", "Shrink Gun", 1, "Untagged", 0.9f},        {"ExpandGun", "Expand Gun", 1, "Untagged", 1.1f},
      {"ShrinkGun", "Shrink Gun", 0.05f, "Untagged", -0.05f},   // turns mirrored
      {"ShrinkGun", "Shrink Gun", -0.05f, "Untagged", -0.05f},  // then left alone
      {"ExpandGun", "Expand Gun", -0.05f, "Untagged", 0.05f},   // back through zero
      {"ExpandGun", "Expand Gun", 9.95f, "Untagged", 10.05f},  {"ExpandGun", "Expand Gun", 10.05f, "Untagged", 10.05f},
      {"ShrinkGun", "Shrink Gun", 1, "undestructable", 1},     {"ExpandGun", "Expand Gun", 1, "undestructable", 1},
  };
  for (const ScaleCase& c : cases) {
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(c.gunName) + " at " + std::to_string(c.startX) + " " + c.tag +
                   (mirrored ? " mirrored" : ""));
      SandboxWorld w(kPressEAtOrigin);
      w.place(c.gun, c.gunName, {0, 0}, mirrored);
      // A post 1.3 units in front of the muzzle, within reach at every scale of the table.
      GameObject& post = w.scene().create("post");
      post.setTag(c.tag);
      // The post goes on the side the gun faces, so the mirrored runs test the ray's direction as
      // well.
      post.transform().setLocalPosition({mirrored ? 1.8f : -1.8f, 0.073f, 0});
      post.transform().setLocalScale({c.startX, c.startX, 1});
      // The box grows and shrinks with the post. At 10.05 it is 2.01 wide and its near side, 1.005
      // from its centre, still stops short of the muzzle 1.3 away. At 0.05 it is 0.01 tall, so the
      // ray must pass within 0.005 of its centre.
      post.addComponent<BoxCollider2D>({.size = {0.2f, 0.2f}});
      w.runTo(6);
      const Vec3 s = post.transform().localScale();
      EXPECT_NEAR(s.x, c.expectedX, 1e-4);
      EXPECT_NEAR(s.y, c.expectedX, 1e-4) << "y moves with x";
      // The post starts with a depth scale of 1, and the shot sets it to 0 along with a step.
      // Cases that expect no step leave z unchecked.
      if (c.expectedX != c.startX) {
        EXPECT_EQ(s.z, 0) << "the depth scale is set to 0";
      }
      // Holds for the unchanged cases too: the ray found the post and left it alone, rather than
      // missing it.
      EXPECT_TRUE(w.engine().log().contains("post"));
    }
  }
}

TEST(Activation, AScaleRayReachesTwoUnitsAndNoFurther) {
  SandboxWorld w(kPressEAtOrigin);
  GameObject& gun = w.place("ShrinkGun", "Shrink Gun", {0, 0});
  const float muzzleX = gun.transform().find("firePoint")->transform().position().x;
  // The centre lies 2.6 from the muzzle, which leaves 0.6 for the half of the crate that faces the
  // gun before it would come within the reach of 2.
  GameObject& far = w.place("Crate", "FarBox", {muzzleX - 2.6f, 0.073f});
  // A kinematic body does not fall, so the crate is still level with the muzzle when the shot
  // comes and a miss is down to distance.
  far.getComponent<Rigidbody2D>()->setKinematic(true);
  w.runTo(6);
  EXPECT_FLOAT_EQ(far.transform().localScale().x, 1);
  // A hit would put the target's name in the log, as the post's is in the scale test.
  EXPECT_FALSE(w.engine().log().contains("FarBox"));
}

TEST(Activation, AShrunkDollPartKeepsTheDollTogether) {
  SandboxWorld w("3 mouse world 0 2\n5 key down E\n6 key up E\n8 key down E\n9 key up E\n");
  w.place("ShrinkGun", "Shrink Gun", {0, 2});
  GameObject& doll = w.place("Doll", "Doll", {-1.4f, 2});
  // Without gravity the doll stays in front of the gun for both shots, and any distance its parts
  // gain does not come from falling.
  for (auto* body : doll.getComponentsInChildren<Rigidbody2D>()) body->setGravityScale(0);
  w.runTo(60);
  std::vector<GameObject*> parts;
  doll.collectSubtree(parts);
  int shrunk = 0;
  // Adds one for each part below 0.95; a single step from 1 gives 0.9. The scale is the part's
  // own, so children of a shrunk part are not counted for their parent.
  for (GameObject* part : parts) shrunk += part->transform().localScale().x < 0.95f;
  // If both shots missed, the distances below would pass without testing anything.
  ASSERT_GE(shrunk, 1) << "some part of the doll was hit";
  // Parts below a shrunk one (depth scale 0) must still be placed against it, not flung away.
  const Vec3 torso = doll.transform().position();
  for (GameObject* part : parts) {
    const Vec3 p = part->transform().position();
    EXPECT_LT(std::hypot(p.x - torso.x, p.y - torso.y), 1.5f) << part->name() << " flew off";
  }
}

// ---- mattress, fireplace, arms crate --------------------------------------------------------------

TEST(Activation, AMattressSwapsForItsOtherTemplateInPlace) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n8 key down E\n9 key up E\n");
  GameObject& mattress = w.place("Mattress", "Mattress", {0, 0});
  // The tilt is there so that the swap can be seen to carry over the rotation as well as the
  // position.
  mattress.transform().setLocalEulerAngles({0, 0, 10});
  // The Ref turns empty once its object is destroyed, which makes the removal visible. The plain
  // reference mattress must not be used after frame 5.
  const Ref<GameObject> original(&mattress);
  w.runTo(5);
  EXPECT_FALSE(original) << "the old mattress is removed at the end of the frame";
  auto swapped = w.named("BouncyMattress(Clone)");
  ASSERT_EQ(swapped.size(), 1u);
  EXPECT_NEAR(swapped[0]->transform().position().x, 0, 1e-4);
  EXPECT_NEAR(swapped[0]->transform().eulerAngles().z, 10, 1e-3);
  // Keeps the new mattress under the pointer until the second press on frame 8.
  swapped[0]->getComponent<Rigidbody2D>()->setGravityScale(0);
  w.runTo(9);
  // What comes back is a fresh clone of the first template, hence the "(Clone)" that the placed
  // original did not have.
  EXPECT_EQ(w.named("Mattress(Clone)").size(), 1u) << "and back again";
  EXPECT_TRUE(w.named("BouncyMattress(Clone)").empty());
}

TEST(Activation, EOverAFireplaceSwitchesItsFlames) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n8 key down E\n9 key up E\n");
  // A stand-in fireplace: a body of its own with the flames on a child.
  GameObject& fireplace = w.scene().create("Fireplace");
  // Without gravity the body stays under the pointer through both presses.
  fireplace.addComponent<Rigidbody2D>({.gravityScale = 0});
  fireplace.addComponent<BoxCollider2D>({.size = {1, 1}});
  // The component is added without settings, so what marks this object as a fireplace is its name.
  fireplace.addComponent<InteractableObject>();
  GameObject& flames = w.scene().create("flames", &fireplace);
  auto& emitter = flames.addComponent<ParticleEmitter>();
  w.runTo(4);
  // The flames must be burning before the press, or finding them stopped afterwards would say
  // nothing about the switch.
  ASSERT_TRUE(emitter.isPlaying());
  w.runTo(5);
  EXPECT_TRUE(emitter.isStopped());
  // Off at 5 and on again at 8. If the release on frame 6 switched them too, they would be off
  // here.
  w.runTo(8);
  EXPECT_TRUE(emitter.isPlaying());

  // The same kind of object without flames: the press finds nothing to switch and says so in the
  // log.
  SandboxWorld cold(kPressEAtOrigin);
  GameObject& bare = cold.scene().create("Fireplace");
  bare.addComponent<BoxCollider2D>({.size = {1, 1}});
  bare.addComponent<InteractableObject>();
  cold.runTo(6);
  EXPECT_TRUE(cold.engine().log().contains("no particle emitter"));
}

TEST(Activation, EOverTheFireplaceItemSwitchesItsFlames) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n8 key down E\n9 key up E\n");
  GameObject& fireplace = w.place("Fireplace", "Fireplace", {0, 0});
  auto* flames = fireplace.getComponentInChildren<ParticleEmitter>();
  ASSERT_NE(flames, nullptr);
  w.runTo(4);
  // The state is read and not assumed, so the test holds whether the content starts the fireplace
  // lit or cold.
  const bool burningAtFirst = flames->isPlaying();
  w.runTo(5);
  EXPECT_EQ(flames->isPlaying(), !burningAtFirst);
  w.runTo(8);
  EXPECT_EQ(flames->isPlaying(), burningAtFirst);
}

TEST(Activation, EOverTheArmsCrateHandsOutANamedGun) {
  SandboxWorld w(kPressEAtOrigin);
  GameObject& crate = w.place("ArmsCrate", "Arms Crate", {0, 0});
  w.runTo(5);
  EXPECT_TRUE(w.engine().log().contains("Spawning Gun..."));
  // The names a handed-out gun may carry. They are plain item names without "(Clone)", so the
  // crate has to rename what it spawns.
  const std::vector<std::string> names{"Pistol", "Beretta", "Colt Python", "AK47", "Shrink Gun", "Expand Gun"};
  int found = 0;
  for (const std::string& n : names) {
    for (GameObject* g : w.named(n)) {
      ++found;
      const Vec3 spawnPoint = crate.transform().find("spawnPoint")->transform().position();
      EXPECT_NEAR(g->transform().position().y, spawnPoint.y, 1e-4);
      EXPECT_NE(g->getComponent<InteractableObject>(), nullptr);
    }
  }
  // Counted over the whole list, so a second gun of any of these names fails the test just as no
  // gun does.
  EXPECT_EQ(found, 1);
  EXPECT_NE(w.scene().find("Arms Crate"), nullptr) << "the crate stays";
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST(Activation, AShrinkOrExpandShotShowsABriefBeamAlongItsRay) {
  for (auto [gun, name] : {std::pair{"ShrinkGun", "Shrink Gun"}, std::pair{"ExpandGun", "Expand Gun"}}) {
    SCOPED_TRACE(gun);
    SandboxWorld w(kPressEAtOrigin);
    GameObject& g = w.place(gun, name, {0, 0});
    const Vec3 muzzle = g.transform().find("firePoint")->transform().position();
    GameObject& post = w.scene().create("post");
    // The post's centre is 1.2 in front of the muzzle and its box is 0.2 wide, so the near side,
    // where the beam must end, is 1.2 − 0.1 = 1.1 away.
    post.transform().setLocalPosition({muzzle.x - 1.2f, muzzle.y, 0});
    post.addComponent<BoxCollider2D>({.size = {0.2f, 0.2f}});
    // One frame after the shot, the beam must still be there to be found.
    w.runTo(6);
    GameObject* beam = w.scene().find("Beam");
    ASSERT_NE(beam, nullptr) << "the shot is seen";
    const LineRenderer& line = *beam->getComponent<LineRenderer>();
    ASSERT_EQ(line.positions.size(), 2u);
    EXPECT_NEAR(line.positions[0].x, muzzle.x, 1e-3) << "from the muzzle";
    EXPECT_NEAR(line.positions[1].x, muzzle.x - 1.1f, 0.02f) << "to the near side of what it hit";
    // Twenty more frames at 1/60 s make a third of a second, by which time the beam object must
    // have been removed from the scene.
    w.frames(20);
    EXPECT_EQ(w.scene().find("Beam"), nullptr) << "gone in a blink";
  }
}

}  // namespace
}  // namespace pz::test
