// Grenades on a fuse and the explosions they leave: lit sprite, fuse length, push and pull,
// several fuses on one grenade, and grenades removed or broken before they go off.
#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/ExplosionBlast.h"
#include "game/behaviours/Grenade.h"
#include "game/common/pointer.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::Grenade;

/// A grenade hanging in the air at (0, 2) with gravity off, so nothing but its fuse sets it off.
GameObject& floatingGrenade(SandboxWorld& w, const std::string& templateName = "Grenade") {
  GameObject& g = w.spawn(templateName, {0, 2});
  g.getComponent<Rigidbody2D>()->setGravityScale(0);
  return g;
}

/// Lights the grenade the way activation does: its routine, owned by a component of the grenade.
void light(GameObject& g) {
  Grenade* grenade = g.getComponent<Grenade>();
  // A failed ASSERT returns from this helper alone, not from the test that called it. It also
  // needs the helper to return void.
  ASSERT_NE(grenade, nullptr);
  // The grenade's own component owns the routine, so destroying the grenade also ends the fuse.
  // The last test of this group starts it on another object to cover the other case.
  grenade->startRoutine(grenade->Explode());
}

TEST(Grenade, ShowsTheLitSpriteThenExplodesAfterItsFuseAndPushesBodiesAway) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w);
  // Needed because `g` and `grenade` must not be touched after the blast destroys the object; the
  // Ref can still be asked whether it exists.
  Ref<GameObject> grenadeRef(&g);
  Grenade& grenade = *g.getComponent<Grenade>();
  ASSERT_GT(grenade.TimeUntilExplosion, 0) << "the template sets a fuse";
  ASSERT_TRUE(grenade.GrenadeLitSprite);
  // The two sprites must differ at the start, or the check that the grenade is lit would pass
  // without any change of sprite.
  ASSERT_NE(g.getComponent<SpriteRenderer>()->sprite, grenade.GrenadeLitSprite);
  GameObject& right = w.crate({1.5f, 2}, 2, "Right");
  GameObject& left = w.crate({-1.5f, 2}, 2, "Left");
  GameObject& far = w.crate({9, 2}, 2, "Far");

  light(g);
  EXPECT_TRUE(w.engine().log().contains("kabooming"));
  EXPECT_EQ(g.getComponent<SpriteRenderer>()->sprite, grenade.GrenadeLitSprite) << "lit at once";

  // The two waits straddle the end of the fuse: 0.2 s before it, then 0.1 s after it. With a 3 s
  // fuse the checks fall at 2.8 s and 3.1 s.
  w.seconds(grenade.TimeUntilExplosion - 0.2f);
  ASSERT_TRUE(grenadeRef) << "still burning";
  EXPECT_EQ(w.count("Explosion(Clone)"), 0);

  w.seconds(0.3f);
  EXPECT_FALSE(grenadeRef) << "the grenade is gone once the fuse has run out";
  GameObject* boom = w.scene().find("Explosion(Clone)");
  ASSERT_NE(boom, nullptr);
  EXPECT_NEAR(boom->transform().position().x, 0, 1e-3);
  EXPECT_NEAR(boom->transform().position().y, 2, 1e-3);

  // The push shows in the velocities once physics steps have run. Just the x part is compared,
  // since the crates also fall under gravity.
  w.frames(10);
  EXPECT_GT(right.getComponent<Rigidbody2D>()->velocity().x, 2) << "pushed away to the right";
  EXPECT_LT(left.getComponent<Rigidbody2D>()->velocity().x, -2) << "pushed away to the left";
  EXPECT_NEAR(far.getComponent<Rigidbody2D>()->velocity().x, 0, 1e-3) << "out of reach";

  w.seconds(4);
  EXPECT_EQ(w.count("Explosion(Clone)"), 0) << "the explosion clears itself away";
}

TEST(Grenade, TheBlastPushesOnlyForAMoment) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w);
  light(g);
  // These waits are fixed numbers and not read from the template. The fuse must end before 3.2 s
  // and the explosion must still exist at 3.5 s, so changing either length in the content means
  // changing them here.
  w.seconds(3.2f);
  ASSERT_EQ(w.count("Explosion(Clone)"), 1);
  w.seconds(0.3f);
  ASSERT_EQ(w.count("Explosion(Clone)"), 1) << "smoke still drifting";
  // Stands where the first test's right-hand crate was thrown off at more than 2 units a second,
  // so a velocity near zero shows that the push has ended and not that the crate is out of reach.
  GameObject& late = w.crate({1.5f, 2}, 2, "Late");
  w.frames(10);
  EXPECT_NEAR(late.getComponent<Rigidbody2D>()->velocity().x, 0, 1e-3) << "a body arriving later is not pushed";
}

TEST(Grenade, TheBlastAreaDoesNotCatchThePointer) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w);
  GameObject& box = w.crate({1, 2}, 200, "Box");
  light(g);
  w.seconds(3.1f);
  ASSERT_EQ(w.count("Explosion(Clone)"), 1);
  // The grenade that hung at this point has been destroyed by now, so a collider found here could
  // be the blast area.
  EXPECT_EQ(game::pointerPick(w.engine(), {0, 2}), nullptr) << "nothing but the blast is there";
  // Asks at the crate's present position, since the blast and gravity have had time to move it
  // from where it was placed.
  Collider2D* picked = game::pointerPick(w.engine(), box.transform().position().xy());
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(&picked->gameObject(), &box) << "props inside the blast can still be grabbed";
}

// Every blast's flash is seen: opaque and small as it goes off, then growing as it fades to clear.
TEST(Grenade, EveryBlastFlashShowsThenGrowsAsItFades) {
  // Spawns each explosion directly, with no grenade or fuse, and in a world of its own so that one
  // blast cannot affect the next.
  for (const char* name : {"Explosion", "ImplodeExplosion", "NukeExplosion", "FrogBoom"}) {
    SCOPED_TRACE(name);
    SandboxWorld w;
    GameObject& boom = w.spawn(name, {0, 2});
    auto* blast = boom.getComponent<game::ExplosionBlast>();
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(blast->flash.get(), nullptr);
    GameObject& flash = *blast->flash;
    auto* sprite = flash.getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    w.frames(1);
    EXPECT_GT(sprite->color.a, 0.8f) << "seen as it goes off";
    // After one frame the scale may have covered at most a quarter of its way. For a flash going
    // from 1 to 3 that means within 0.5 of 1. The absolute value keeps the tolerance positive for
    // a flash that shrinks.
    EXPECT_NEAR(flash.transform().localScale().x, blast->startScale,
                0.25f * std::abs(blast->endScale - blast->startScale));
    // Three frames of slack let the fade finish. The flash is read afterwards, so the explosion
    // has to outlive its flash time.
    w.seconds(blast->flashTime + 0.05f);
    EXPECT_LE(sprite->color.a, 0.0f) << "faded out";
    EXPECT_NEAR(flash.transform().localScale().x, blast->endScale, 1e-3f);
  }
}

TEST(Grenade, ImplodeGrenadePullsBodiesIn) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w, "ImplodeGrenade");
  GameObject& right = w.crate({2, 2}, 2, "Right");
  GameObject& left = w.crate({-2, 2}, 2, "Left");
  light(g);
  w.seconds(3.1f);
  ASSERT_EQ(w.count("ImplodeExplosion(Clone)"), 1);
  w.frames(15);
  // The signs are the reverse of the ordinary grenade's: the crate on the right moves left and the
  // one on the left moves right.
  EXPECT_LT(right.getComponent<Rigidbody2D>()->velocity().x, -0.5f) << "pulled towards the centre";
  EXPECT_GT(left.getComponent<Rigidbody2D>()->velocity().x, 0.5f);
  EXPECT_LT(right.transform().position().x, 2);
}

TEST(Grenade, FusesThatRunOutTogetherEachExplodeButALaterOneEndsWithTheGrenade) {
  struct Case {
    const char* what;
    int framesBetween;
    int explosions;
  };
  // With 0 frames between them both fuses end in the same frame and both explode before the
  // grenade is gone. With 5 frames between them the first blast destroys the grenade, and the
  // second routine ends with its owner five frames short.
  for (const Case c : {Case{"two fuses lit in one frame", 0, 2}, Case{"a second light a few frames later", 5, 1}}) {
    SandboxWorld w;
    GameObject& g = floatingGrenade(w);
    light(g);
    w.frames(c.framesBetween);
    light(g);
    // Must be longer than the fuse yet short enough that the explosions have not cleared
    // themselves away, because the loop below counts the copies still in the scene.
    w.seconds(4);
    int copies = 0;
    for (auto& o : w.scene().objects())
      if (o->name() == "Explosion(Clone)") ++copies;
    EXPECT_EQ(copies, c.explosions) << c.what;
  }
}

TEST(Grenade, RemovedWhileItsFuseBurnsNeverExplodes) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w);
  light(g);
  w.seconds(1);
  w.scene().destroy(g);
  // Brings the total to 4 s, the moment at which the test above still finds its explosions, so a
  // blast that did happen would be seen.
  w.seconds(3);
  EXPECT_EQ(w.count("Explosion(Clone)"), 0);
}

TEST(Grenade, AuthoringFaultsLeaveTheGrenadeInPlaceWithAnError) {
  {
    SandboxWorld w;
    GameObject& g = floatingGrenade(w);
    g.getComponent<Grenade>()->Explosion = nullptr;
    light(g);
    w.seconds(3.5f);
    EXPECT_TRUE(w.engine().log().contains("no Explosion template"));
    EXPECT_FALSE(g.pendingRemoval()) << "the grenade stays";
  }
  {
    SandboxWorld w;
    GameObject& bare = w.scene().create("Bare Grenade");
    Grenade& grenade = bare.addComponent<Grenade>();
    // The template is supplied so that the missing sprite renderer is the fault that stops the
    // routine, and not a missing explosion as in the block above.
    grenade.Explosion = w.engine().content().getTemplate("Explosion");
    grenade.startRoutine(grenade.Explode());
    w.seconds(1);
    EXPECT_TRUE(w.engine().log().contains("no sprite renderer"));
    EXPECT_EQ(w.count("Explosion(Clone)"), 0);
    EXPECT_FALSE(bare.pendingRemoval());
  }
}

TEST(Grenade, RoutineOwnedByAnotherObjectStopsSafelyWhenTheGrenadeIsGone) {
  SandboxWorld w;
  GameObject& g = floatingGrenade(w);
  GameObject& owner = w.crate({5, 2}, 2, "Owner");
  Grenade* grenade = g.getComponent<Grenade>();
  // The crate owns this routine, so destroying the grenade does not end it. It resumes after its
  // grenade has gone and has to notice that before it uses any of the grenade's members.
  owner.getComponent<Rigidbody2D>()->startRoutine(grenade->Explode());
  w.frames(2);
  w.scene().destroy(g);
  w.seconds(4);
  EXPECT_EQ(w.count("Explosion(Clone)"), 0);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST(GrenadeFuse, ALitGrenadeShowsASparklingBlinkingFuseForItsWholeFuse) {
  for (const char* kind : {"Grenade", "ImplodeGrenade"}) {
    SCOPED_TRACE(kind);
    SandboxWorld w;
    GameObject& g = floatingGrenade(w, kind);
    GameObject* fuse = g.transform().find("fuse");
    ASSERT_NE(fuse, nullptr);
    w.frames(2);
    EXPECT_FALSE(fuse->activeSelf()) << "an unlit grenade shows no fuse";
    light(g);
    w.frames(1);
    ASSERT_TRUE(fuse->activeSelf());
    EXPECT_TRUE(fuse->getComponent<ParticleEmitter>()->isPlaying()) << "it throws sparks";
    // It blinks: over the fuse the spark is seen and hidden, and the blinks come faster.
    const float fuseSeconds = g.getComponent<Grenade>()->TimeUntilExplosion;
    int early = 0, late = 0, shown = 0;
    bool was = fuse->getComponent<SpriteRenderer>()->enabled();
    // Stops six frames early so that the loop ends before the grenade does, allowing for the frame
    // already run since lighting. A 3 s fuse gives 174 passes.
    const int frames = static_cast<int>(fuseSeconds * 60) - 6;
    for (int i = 0; i < frames; ++i) {
      w.frames(1);
      const bool now = fuse->getComponent<SpriteRenderer>()->enabled();
      // Counts changes between seen and hidden, not whole blinks, and books each to the first or
      // second half of the loop. With 174 passes, those numbered 0 to 86 are early.
      if (now != was) (i < frames / 2 ? early : late) += 1;
      shown += now ? 1 : 0;
      was = now;
      ASSERT_TRUE(fuse->activeSelf()) << "shown for the whole fuse";
    }
    EXPECT_GE(early, 4);
    EXPECT_GT(late, early) << "faster as it burns down";
    EXPECT_GT(shown, frames / 2) << "seen for the longer part of each blink, so it reads as lit";
  }
}

}  // namespace
}  // namespace pz::test
