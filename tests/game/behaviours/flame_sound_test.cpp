// The burning sound follows the flames; a template that lacks either part is left alone.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/particle_emitter.h"
#include "game/behaviours/FlameSound.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

// Adds a looping AudioSource with its clip set but not started, so any playing seen later was
// begun by FlameSound or by the test itself.
AudioSource& crackle(TestEngine& t, GameObject& on) {
  auto& sound = on.addComponent<AudioSource>();
  sound.clip = t->get<AudioSystem>()->clip("fire_loop");
  sound.loop = true;
  return sound;
}

TEST(FlameSound, SoundStartsAndStopsWithTheFlames) {
  TestEngine t;
  GameObject& fire = t->scene().create("Fire");
  auto& flames = fire.addComponent<ParticleEmitter>();
  AudioSource& sound = crackle(t, fire);
  fire.addComponent<game::FlameSound>();
  flames.play();
  t.frames(1);
  // Checked first, so a clip that failed to load is reported as that and not as a sound that
  // ignored the flames.
  ASSERT_TRUE(sound.clip);
  EXPECT_TRUE(sound.isPlaying());
  flames.stop();
  t.frames(1);
  EXPECT_FALSE(sound.isPlaying());
}

TEST(FlameSound, AnObjectWithOnlyOneOfTheTwoIsLeftAlone) {
  TestEngine t;
  GameObject& onlyFlames = t->scene().create("Flames");
  // This half has no expectation of its own: it passes if three frames run with playing flames and
  // no AudioSource to drive.
  onlyFlames.addComponent<ParticleEmitter>().play();
  onlyFlames.addComponent<game::FlameSound>();
  GameObject& onlySound = t->scene().create("Crackle");
  AudioSource& sound = crackle(t, onlySound);
  onlySound.addComponent<game::FlameSound>();
  // Started by hand because no emitter is there to do it. If FlameSound took a missing emitter for
  // stopped flames, the sound would be silent after the three frames.
  sound.play();
  t.frames(3);
  EXPECT_TRUE(sound.isPlaying()) << "no flames to follow: the sound is not stopped";
}

}  // namespace
}  // namespace pz::test
