// Bullets, self-firing guns, the arms crate and the positioner.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/behaviours/ArmsCrate.h"
#include "game/behaviours/Bullet.h"
#include "game/behaviours/Gun.h"
#include "game/behaviours/InteractableObject.h"
#include "game/behaviours/positioner.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::ArmsCrate;
using game::Gun;

/// A bullet copy at `at`, turned by `degrees`, gravity off, and the frame that starts it.
GameObject& fire(SandboxWorld& w, const std::string& templateName, Vec2 at, float degrees = 0) {
  // The copy is returned before a frame has run, so callers run one themselves before they read
  // its speed. With gravity off, that speed comes from the bullet's own push alone.
  GameObject* tpl = w.engine().content().getTemplate(templateName);
  GameObject& shot = w.scene().spawn(*tpl, {at.x, at.y, 0}, Quat::aroundZ(degrees));
  shot.getComponent<Rigidbody2D>()->setGravityScale(0);
  return shot;
}

TEST(Bullets, EachPushIsDrawnFrom2000To2999AlongTheBulletsOwnMinusX) {
  SandboxWorld w;
  // Turned a quarter: its own −x is world −y. Several bullets, spread out so they never meet.
  std::vector<GameObject*> shots;
  // Placed three units apart, from x = -8 to x = 7, and all flying straight down, so their paths
  // stay parallel.
  for (int i = 0; i < 6; ++i) shots.push_back(&fire(w, "PistolBullet", {-8.0f + 3 * i, 4}, 90));
  w.frames(1);
  w.nextStep();
  // A force F held for one step of 0.02 s changes the speed by F * 0.02 / mass, so this is the
  // speed gained per newton. At mass 1, a push of 2500 would show as a speed of 50. The bullets
  // share one template, so the first one's mass serves for all.
  const float perNewton = 0.02f / shots[0]->getComponent<Rigidbody2D>()->mass();
  std::set<int> pushes;
  for (GameObject* s : shots) {
    const Vec2 v = s->getComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, 0, 1e-3);
    const float push = -v.y / perNewton;
    // The push is worked back from a float speed, so one newton of rounding is allowed at either
    // end of the range.
    EXPECT_GE(push, 2000 - 1);
    EXPECT_LE(push, 2999 + 1) << "never 3000";
    pushes.insert(static_cast<int>(std::lround(push)));
  }
  // Two different values among the six are enough to show that the push is not drawn once and
  // shared.
  EXPECT_GT(pushes.size(), 1u) << "drawn independently";
}

TEST(Bullets, ABulletIsRemovedSixSecondsAfterItStartsEvenAtRest) {
  SandboxWorld w;
  GameObject& shot = fire(w, "HandgunBullet", {0, 4});
  w.frames(1);
  ASSERT_TRUE(shot.getComponent<game::Bullet>()->started());
  // Taken right after the frame in which the bullet started, since its six seconds run from there.
  const double started = w.engine().clock().time;
  Ref<GameObject> alive(&shot);
  // Done only after the start, so that the push given there cannot set the bullet moving again.
  shot.getComponent<Rigidbody2D>()->setKinematic(true);  // comes to rest at once
  shot.getComponent<Rigidbody2D>()->setVelocity({0, 0});
  while (alive && w.engine().clock().time < started + 5.9) w.frames(1);
  // The loop above ends at most one frame past 5.9 s, so the bullet is seen alive just before six
  // seconds and gone by about 6.1 s.
  EXPECT_TRUE(alive) << "still there just before";
  while (alive && w.engine().clock().time < started + 6.1) w.frames(1);
  EXPECT_FALSE(alive);
}

TEST(Bullets, ABulletWithoutABodyLogs) {
  SandboxWorld w;
  GameObject& odd = w.scene().create("odd");
  odd.addComponent<game::Bullet>();
  w.frames(2);
  EXPECT_TRUE(w.engine().log().contains("Bullet on odd: no Rigidbody2D"));
}

// ---- self-firing guns -----------------------------------------------------------------------------

/// A floating self-firing gun with its muzzle at the origin, firing HandgunBullet.
Gun& selfFiring(SandboxWorld& w, float spaceBetweenShots) {
  GameObject& body = w.scene().create("turret");
  body.transform().setLocalPosition({0, 3, 0});
  GameObject& muzzle = w.scene().create("muzzle", &body);
  // With the body at (0, 3) the muzzle is at (-0.5, 3) in the world, which is why a shot's x is
  // later compared with -0.5.
  muzzle.transform().setLocalPosition({-0.5f, 0, 0});
  Gun& gun = body.addComponent<Gun>();
  // The fields are filled before a frame has run, so the gun finds its muzzle, bullet and spacing
  // when it starts.
  gun.FirePoint.reset(&muzzle);
  gun.Bullet.reset(w.engine().content().getTemplate("HandgunBullet"));
  gun.SpaceBetweenShots = spaceBetweenShots;
  return gun;
}

/// The game times, since startTime, of the HandgunBullet copies spawned over the next frames.
std::vector<double> shotTimes(SandboxWorld& w, double startTime, int frames) {
  std::vector<double> times;
  // Bullets already out are counted first, so only new shots are reported. The count must not drop
  // while this runs, so the span has to stay shorter than the six seconds a bullet lives.
  std::size_t seen = w.named("HandgunBullet(Clone)").size();
  for (int i = 0; i < frames; ++i) {
    w.frames(1);
    const std::size_t now = w.named("HandgunBullet(Clone)").size();
    // Each copy beyond the last count gets the time of the frame just run, so two shots in one
    // frame would give two equal times.
    for (; seen < now; ++seen) times.push_back(w.engine().clock().time - startTime);
  }
  return times;
}

TEST(SelfFiringGun, FiresAtOneHundredthThenEverySpaceBetweenShots) {
  SandboxWorld w;
  Gun& gun = selfFiring(w, 1.5f);
  w.frames(1);
  ASSERT_TRUE(gun.started());
  const double start = w.engine().clock().time;
  const auto times = shotTimes(w, start, 200);  // 3.33 s
  ASSERT_EQ(times.size(), 3u);
  // Each wait ends on the first frame at or after its time, so a shot may come up to a frame
  // late per wait so far.
  const double frame = 1.0 / 60;
  // The first shot comes 0.01 s after the start and the others follow 1.5 s apart.
  const double ideal[] = {0.01, 1.51, 3.01};
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(times[k], ideal[k] - 1e-6) << "shot " << k;
    // The allowance grows with the waits already passed: one frame for the first shot, three for
    // the second and five for the third, which may therefore come as late as 3.01 + 5/60, about
    // 3.09 s.
    EXPECT_LE(times[k], ideal[k] + (2 * k + 1) * frame + 1e-6) << "shot " << k;
  }
  const Vec3 at = w.named("HandgunBullet(Clone)")[0]->transform().position();
  EXPECT_LT(at.x, -0.5f) << "from the muzzle, flying toward −x";
}

TEST(SelfFiringGun, TheGoldenGunFiresByItselfTowardMinusX) {
  SandboxWorld w;
  GameObject& gun = w.place("GoldGun", "Gun", {0, 2});
  // A kinematic gun neither falls nor is knocked back, so it stays level while it fires.
  gun.getComponent<Rigidbody2D>()->setKinematic(true);
  // Eight frames are about 0.13 s: time enough for the first shot at 0.01 s, and the check below
  // expects no second one yet.
  w.frames(8);
  auto shots = w.named("HandgunBullet(Clone)");
  ASSERT_EQ(shots.size(), 1u);
  // A bullet that struck its own gun on the way out would have lost its speed or been turned
  // aside.
  EXPECT_LT(shots[0]->getComponent<Rigidbody2D>()->velocity().x, -20) << "clear of its own gun";
  EXPECT_NEAR(shots[0]->getComponent<Rigidbody2D>()->velocity().y, 0, 1);
}

// The spacing is shorter than a frame of 1/60 s, yet shots do not come in each frame. In 20 frames
// there is room for ten of them, or nine if the first falls a frame later.
TEST(SelfFiringGun, ATinySpaceFiresEveryOtherFrame) {
  SandboxWorld w;
  selfFiring(w, 0.005f);
  w.frames(1);
  // Only the number of shots matters here, so the start time is simply zero.
  const auto times = shotTimes(w, 0, 20);
  EXPECT_GE(times.size(), 9u);
  EXPECT_LE(times.size(), 10u);
}

TEST(SelfFiringGun, ANewSpaceTakesEffectFromTheNextShot) {
  SandboxWorld w;
  Gun& gun = selfFiring(w, 1.5f);
  w.frames(1);
  const double start = w.engine().clock().time;
  w.frames(5);  // first shot out, waiting 1.49 s
  gun.SpaceBetweenShots = 0.5f;
  // The first shot is already out and not reported, so times[0] is the second shot. It must still
  // come at 0.01 + 1.5 = 1.51 s and not at 0.51 s, and only the third shot follows the new 0.5 s.
  const auto times = shotTimes(w, start, 130);
  ASSERT_GE(times.size(), 2u);
  EXPECT_GE(times[0], 1.51 - 1e-6) << "the wait in progress keeps its length";
  EXPECT_LE(times[0], 1.51 + 3.0 / 60);
  EXPECT_NEAR(times[1] - times[0], 0.5, 2.0 / 60);
}

TEST(SelfFiringGun, WithoutAMuzzleItLogsAndStops) {
  SandboxWorld w;
  Gun& gun = selfFiring(w, 0.1f);
  gun.FirePoint.reset();
  // A full second at a spacing of 0.1 s would have given about ten shots.
  w.frames(60);
  EXPECT_TRUE(w.engine().log().contains("Gun on turret: no FirePoint"));
  EXPECT_TRUE(w.named("HandgunBullet(Clone)").empty());
  // Giving the muzzle back must not start the firing again, because the chain ended when it found
  // none.
  gun.FirePoint.reset(gun.gameObject().transform().find("muzzle"));
  w.frames(30);
  EXPECT_TRUE(w.named("HandgunBullet(Clone)").empty()) << "the chain has ended";
}

TEST(SelfFiringGun, RemovingTheGunEndsTheChain) {
  SandboxWorld w;
  Gun& gun = selfFiring(w, 0.1f);
  w.frames(10);
  const std::size_t before = w.named("HandgunBullet(Clone)").size();
  EXPECT_GE(before, 1u);
  w.scene().destroy(gun.gameObject());
  // Half a second leaves room for several more shots. An unchanged count also shows that bullets
  // already in flight outlive the gun.
  w.frames(30);
  EXPECT_EQ(w.named("HandgunBullet(Clone)").size(), before);
}

// ---- the arms crate -------------------------------------------------------------------------------

struct CrateCase {
  // The gun is expected to take the crate's scale with its x multiplied by that of the spawn
  // point: -1 and -1 give 1, so a mirrored point in a mirrored crate turns the gun the right way
  // round again.
  Vec3 crateScale;
  float spawnPointScaleX;
  Vec3 expectedGunScale;
};

TEST(ArmsCrateTest, GunsTakeTheCratesSizeAndMirroring) {
  const CrateCase cases[] = {
      {{1, 1, 1}, 1, {1, 1, 1}},   {{2, 2, 1}, 1, {2, 2, 1}},   {{-1, 1, 1}, 1, {-1, 1, 1}},
      {{-1, 1, 1}, -1, {1, 1, 1}}, {{1, 1, 1}, -1, {-1, 1, 1}},
  };
  for (const CrateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.crateScale.x) + " " + std::to_string(c.spawnPointScaleX));
    SandboxWorld w;
    GameObject& crate = w.place("ArmsCrate", "Arms Crate", {0, 0});
    crate.transform().setLocalScale(c.crateScale);
    crate.transform().find("spawnPoint")->transform().setLocalScale({c.spawnPointScaleX, 1, 1});
    auto* armsCrate = crate.getComponent<ArmsCrate>();
    // With a single entry left, the draw has only one possible result.
    armsCrate->Guns.resize(1);  // the Pistol
    w.frames(1);
    armsCrate->SpawnGun();
    // The gun is found under its list name, without the "(Clone)" that plain copies carry.
    auto guns = w.named("Pistol");
    ASSERT_EQ(guns.size(), 1u);
    const Vec3 s = guns[0]->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, c.expectedGunScale.x);
    EXPECT_FLOAT_EQ(s.y, c.expectedGunScale.y);
    EXPECT_FLOAT_EQ(s.z, c.expectedGunScale.z);
    const Vec3 at = crate.transform().find("spawnPoint")->transform().position();
    EXPECT_NEAR(guns[0]->transform().position().x, at.x, 1e-4);
    EXPECT_NEAR(guns[0]->transform().position().y, at.y, 1e-4);
  }
}

TEST(ArmsCrateTest, EveryGunOfTheListTurnsUpAndFiresByItsName) {
  SandboxWorld w;
  GameObject& crate = w.place("ArmsCrate", "Arms Crate", {0, -3});
  auto* armsCrate = crate.getComponent<ArmsCrate>();
  w.frames(1);
  std::set<std::string> names;
  // Which gun comes out is left to the draw, so the crate is asked many times to give each entry a
  // chance to appear.
  for (int i = 0; i < 60; ++i) {
    armsCrate->SpawnGun();
    w.frames(1);
  }
  for (const auto& entry : armsCrate->Guns) {
    EXPECT_FALSE(w.named(entry.itemName).empty()) << entry.itemName << " never came out of 60 draws";
  }
  // A crate "Colt Python" fires by its name.
  GameObject* colt = w.named("Colt Python").front();
  w.frames(2);
  auto* item = colt->getComponent<game::InteractableObject>();
  // Only the collider is filled in, to stand for a click on this gun.
  RaycastHit2D hit;
  hit.collider = colt->getComponent<Collider2D>();
  item->DoNormalInteraction(hit);
  // One bullet in the whole scene means that the Colt fired once and that none of the other guns
  // lying about let off a PistolBullet of its own.
  EXPECT_EQ(w.named("PistolBullet(Clone)").size(), 1u);
}

TEST(ArmsCrateTest, AnEmptyListOrNoSpawnPointSpawnsNothing) {
  SandboxWorld w;
  GameObject& crate = w.place("ArmsCrate", "Arms Crate", {0, 0});
  auto* armsCrate = crate.getComponent<ArmsCrate>();
  w.frames(1);
  const std::size_t objects = w.scene().objects().size();
  // A copy of the list, put back before the second try so that the missing spawn point is then the
  // only thing wrong.
  auto guns = armsCrate->Guns;
  armsCrate->Guns.clear();
  armsCrate->SpawnGun();
  EXPECT_TRUE(w.engine().log().contains("no guns to hand out"));
  armsCrate->Guns = guns;
  armsCrate->spawnPosition.reset();
  armsCrate->SpawnGun();
  EXPECT_TRUE(w.engine().log().contains("no spawnPosition"));
  // Counted after both failed calls, so neither may leave even an empty object behind.
  EXPECT_EQ(w.scene().objects().size(), objects);
}

TEST(Positioner, FollowsItsGunInAllThreeCoordinates) {
  SandboxWorld w;
  GameObject& gun = w.scene().create("gun");
  GameObject& follower = w.scene().create("follower");
  follower.addComponent<game::positioner>().Gun.reset(&gun);
  gun.transform().setLocalPosition({1, 2, 3});
  w.frames(1);
  const Vec3 p = follower.transform().position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, 3);
  // With its gun gone the follower must keep its last position and not jump back to the origin.
  w.scene().destroy(gun);
  w.frames(2);  // a follower of nothing stays put
  EXPECT_FLOAT_EQ(follower.transform().position().x, 1);
}

}  // namespace
}  // namespace pz::test
