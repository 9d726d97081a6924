// Burning props: the fire sound and flames while they burn, the charred grey after three
// seconds, a stopped clock, templates stored burning, and the fireplace's own crackle.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/Fire.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::Fire;

// With gravity off the crate floats in place through the long burns. The caller still has to run a
// frame before the fire has started and the flames exist.
GameObject& burningCrate(SandboxWorld& w) {
  GameObject& c = w.spawn("BurningCrate", {0, 2});
  c.getComponent<Rigidbody2D>()->setGravityScale(0);
  return c;
}

TEST(Fire, BurnsWithLoopingSoundAndFlamesThenCharsAfterThreeSeconds) {
  SandboxWorld w;
  GameObject& crate = burningCrate(w);
  // An odd colour with half alpha tells replacing from darkening: the result must be plain grey
  // and fully opaque, with nothing left of this tint.
  crate.getComponent<SpriteRenderer>()->color = Color{0.9f, 0.3f, 0.8f, 0.5f};
  w.frames(1);
  Fire& fire = *crate.getComponent<Fire>();
  ASSERT_TRUE(fire.src);
  EXPECT_TRUE(fire.burning);
  EXPECT_FALSE(fire.burnt);
  EXPECT_TRUE(fire.src->isPlaying());
  EXPECT_TRUE(fire.src->loop);
  EXPECT_FLOAT_EQ(fire.src->volume, 0.4f);
  EXPECT_EQ(fire.src->clip, fire.clip);
  ParticleEmitter* flames = crate.getComponentInChildren<ParticleEmitter>();
  ASSERT_NE(flames, nullptr);
  EXPECT_EQ(flames->gameObject().transform().parent(), &crate);
  EXPECT_EQ(flames->gameObject().transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(flames->isPlaying());

  // One frame and 2.9 s is still short of three seconds, and the 0.2 s that follow go past it.
  w.seconds(2.9f);
  EXPECT_TRUE(fire.burning);
  EXPECT_TRUE(fire.src->isPlaying());
  w.seconds(0.2f);
  w.frames(1);  // the flames' removal takes effect at the end of the frame
  EXPECT_FALSE(fire.burning);
  EXPECT_TRUE(fire.burnt);
  EXPECT_FALSE(fire.src->isPlaying());
  EXPECT_EQ(crate.getComponentInChildren<ParticleEmitter>(true), nullptr) << "the flames are gone";
  EXPECT_EQ(Color32::fromColor(crate.getComponent<SpriteRenderer>()->color), (Color32{50, 50, 50, 255}))
      << "replaced, not darkened";
}

// The fraction is dropped first and the rest wraps at 256: 50.9 gives 50, 256 gives 0 and 300
// gives 300 - 256 = 44. The alpha stays at 255 throughout.
TEST(Fire, CharredGreyTruncatesAndWrapsLikeAnEightBitChannel) {
  struct Case {
    float level;
    std::uint8_t grey;
  };
  for (const Case c : {Case{50, 50}, Case{300, 44}, Case{50.9f, 50}, Case{0, 0}, Case{255, 255}, Case{256, 0}})
    EXPECT_EQ(Color32::fromColor(game::charredColor(c.level)), (Color32{c.grey, c.grey, c.grey, 255}))
        << "level " << c.level;
}

TEST(Fire, GoesOnBurningWhileTheClockIsStopped) {
  SandboxWorld w;
  GameObject& crate = burningCrate(w);
  w.frames(1);
  w.engine().clock().timeScale = 0.0000001f;
  // At this time scale five seconds of frames add only 0.0000005 s of game time. A burn measured
  // in real time would be over by now.
  w.seconds(5);
  Fire& fire = *crate.getComponent<Fire>();
  EXPECT_TRUE(fire.burning);
  EXPECT_NE(crate.getComponentInChildren<ParticleEmitter>(), nullptr);
  w.engine().clock().timeScale = 1;
  // Once the clock runs again the burn still needs its three seconds, which shows that it was held
  // up and not cancelled.
  w.seconds(3.2f);
  EXPECT_TRUE(fire.burnt);
}

TEST(Fire, ATemplateStoredBurningGetsFreshFlamesInPlaceOfTheOldOnes) {
  SandboxWorld w;
  GameObject* tpl = w.engine().content().getTemplate("BurningCrate");
  ASSERT_NE(tpl, nullptr);
  // A burning crate stored as it was: its flames came along as a child.
  GameObject& stored = w.spawn("BurningCrate", {0, 2});
  // The stored crate has to run a frame first, so that it has flames for the copy to bring along.
  w.frames(1);
  GameObject& copy = w.scene().spawn(stored, Vec3{2, 2, 0}, Quat::identity());
  // In this frame the copy starts, puts out the flames it came with and lights its own. Counting
  // before it would look at the old set.
  w.frames(1);
  int flameSets = 0;
  for (GameObject* child : copy.transform().children())
    if (child->getComponent<ParticleEmitter>()) ++flameSets;
  EXPECT_EQ(flameSets, 1) << "the old flames were replaced, not doubled";
  EXPECT_TRUE(copy.getComponent<Fire>()->burning);
}

// The two halves each leave out one part. The first object has no flame template, and the second
// has one but nothing to colour when the three seconds are up.
TEST(Fire, MissingFlameEffectOrSpriteIsAnErrorAndTheGameGoesOn) {
  SandboxWorld w;
  GameObject& bare = w.scene().create("Bare");
  Fire& fire = bare.addComponent<Fire>();
  fire.burning = true;  // claims to burn, but has no flames to put out
  w.frames(2);
  EXPECT_TRUE(w.engine().log().contains("no flame effect"));

  GameObject& plain = w.scene().create("Plain");
  Fire& second = plain.addComponent<Fire>();
  second.fireSystem = w.engine().content().getTemplate("Flames");
  w.seconds(3.2f);
  // The missing renderer costs only the grey colour: the burn still runs to its end and is marked
  // as finished.
  EXPECT_TRUE(second.burnt);
  EXPECT_TRUE(w.engine().log().contains("no sprite renderer"));
}

TEST(Fireplace, ItsCrackleFollowsTheFlamesWhenTheyAreSwitched) {
  SandboxWorld w;
  GameObject& place = w.spawn("Fireplace", {0, w.groundTop() + 0.6f});
  w.frames(2);
  ParticleEmitter* flames = place.getComponentInChildren<ParticleEmitter>();
  ASSERT_NE(flames, nullptr);
  AudioSource* sound = flames->gameObject().getComponent<AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(flames->isPlaying()) << "a fireplace is lit when it arrives";
  EXPECT_TRUE(sound->isPlaying());
  flames->stop();
  // The sound is brought into line with the flames during a frame, not by stop() or play() itself,
  // so a frame has to pass after each switch.
  w.frames(1);
  EXPECT_FALSE(sound->isPlaying());
  flames->play();
  w.frames(1);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(sound->loop);
}

}  // namespace
}  // namespace pz::test
