// Play state of audio sources in silent (headless) runs: the state tests and the game rely on.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/registry.h"

namespace pz::test {
namespace {

constexpr float kFrame = AudioFixture::kFrame;

// Without a device the play time must advance by the frames alone: 12 frames of 1/60 s make 0.2 s.
// Stopping resets the time to zero and gives the voice back.
TEST(AudioSource, HeadlessRunsAreSilentButKeepPlayState) {
  AudioFixture f;
  EXPECT_FALSE(f.audio->hasDevice());
  AudioSource& s = f.source("a", f.tone("beep", 1.0f));
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  f.frames(12);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 12 * kFrame, 1e-4);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  EXPECT_EQ(f.audio->activeVoiceCount(), 0);
}

// The fields must read back exactly as set, even a volume above 1. Only the play time shows the
// pitch at work: 3 frames are 0.05 s, times 0.8 gives 0.04 s.
TEST(AudioSource, KeepsVolumeAndPitchAsSet) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 1.0f));
  s.volume = 2;  // the game's throw sound; plays at full volume
  s.pitch = 0.8f;
  s.play();
  f.frames(3);
  EXPECT_FLOAT_EQ(s.volume, 2.0f);
  EXPECT_FLOAT_EQ(s.pitch, 0.8f);
  EXPECT_NEAR(s.time(), 3 * kFrame * 0.8f, 1e-4) << "play time runs at the pitch";
}

TEST(AudioSource, ANewPlayCutsTheOldOneAndStartsFromTheBeginning) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 1.0f));
  s.play();
  f.frames(20);
  // 20 frames are about 0.333 s, so the later reading of zero proves a restart and not a clip that
  // had hardly begun.
  ASSERT_GT(s.time(), 0.3f);
  auto other = f.tone("boop", 0.2f);
  s.clip = other;
  s.play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  EXPECT_EQ(f.audio->activeVoiceCount(), 1) << "the first sound was cut, not layered";
  f.frames(14);  // 0.233 s: past the new, shorter clip
  EXPECT_FALSE(s.isPlaying()) << "the new clip is the one playing";
}

// The clip lasts 0.5 s divided by the pitch: at 1.25 that is 0.4 s, or 24 frames. Each case looks
// two frames before and two frames after the end, so rounding in the summed frame times cannot
// flip the result.
TEST(AudioSource, ANonLoopingClipEndsAfterItsLengthOverPitch) {
  struct Case {
    float pitch;
    int framesToEnd;  // 0.5 s clip: 30 frames at pitch 1
  };
  for (const Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}, Case{1.25f, 24}}) {
    SCOPED_TRACE(c.pitch);
    AudioFixture f;
    AudioSource& s = f.source("a", f.tone("beep", 0.5f));
    s.pitch = c.pitch;
    s.play();
    f.frames(c.framesToEnd - 2);
    EXPECT_TRUE(s.isPlaying());
    f.frames(4);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(f.audio->activeVoiceCount(), 0) << "the voice is free again";
  }
}

// With the game clock almost stopped, 32 frames still add 0.533 s of play time, enough to finish a
// 0.5 s clip. Sounds therefore have to advance by unscaled time.
TEST(AudioSource, PlayTimeIgnoresTheGameTimeScale) {
  AudioFixture f;
  f.engine->clock().timeScale = 0.0000001f;  // stopped time: sounds still play out
  AudioSource& s = f.source("a", f.tone("beep", 0.5f));
  s.play();
  f.frames(32);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, ALoopingClipNeverEnds) {
  AudioFixture f;
  AudioSource& s = f.source("fire", f.tone("fire_loop", 0.5f));
  s.loop = true;
  s.play();
  // 600 frames are 10 s, or twenty passes of the 0.5 s clip, so the time read below must have
  // wrapped.
  f.frames(600);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GE(s.time(), 0.0f);
  EXPECT_LT(s.time(), 0.5f) << "time wraps round the clip";
  s.loop = false;  // turning looping off lets it end at the end of the current pass
  // 31 frames are 0.517 s, just over one full pass, so the clip ends wherever in the pass the loop
  // was turned off.
  f.frames(31);
  EXPECT_FALSE(s.isPlaying());
}

// A paused source counts as paused and not as playing, so the two queries are not opposites: a
// stopped source is neither. Resuming goes on from the held time, whereas a fresh play call goes
// back to zero.
TEST(AudioSource, PauseHoldsTheTimeAndPlayStartsAgain) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 1.0f));
  s.play();
  f.frames(10);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  const float held = s.time();
  f.frames(100);
  EXPECT_FLOAT_EQ(s.time(), held);
  s.unPause();
  EXPECT_TRUE(s.isPlaying());
  f.frames(5);
  EXPECT_NEAR(s.time(), held + 5 * kFrame, 1e-4);
  s.play();
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

// Three reasons to refuse a play call: no clip, a disabled component, an inactive object. The
// final count shows that a refused call takes no voice, not even for a moment that a later play
// would notice.
TEST(AudioSource, NothingPlaysWithoutAClipOrFromADisabledSource) {
  AudioFixture f;
  AudioSource& none = f.source("none", nullptr);
  none.play();
  EXPECT_FALSE(none.isPlaying());
  AudioSource& off = f.source("off", f.tone("beep", 1.0f));
  off.setEnabled(false);
  off.play();
  EXPECT_FALSE(off.isPlaying());
  AudioSource& hidden = f.source("hidden", f.tone("beep", 1.0f));
  hidden.gameObject().setActive(false);
  hidden.play();
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_EQ(f.audio->activeVoiceCount(), 0);
}

// Destroying the parent has to reach three voices: its own clip, a one-shot that is not the
// source's main sound, and a loop on a child object. The loop matters most, since it would never
// end by itself and would hold its voice for good.
TEST(AudioSource, ASourceRemovedWithItsObjectStops) {
  AudioFixture f;
  auto clip = f.tone("beep", 5.0f);
  GameObject& parent = f.scene().create("item");
  AudioSource& own = parent.addComponent<AudioSource>();
  own.clip = clip;
  GameObject& child = f.scene().create("barrel", &parent);
  AudioSource& nested = child.addComponent<AudioSource>();
  nested.clip = clip;
  nested.loop = true;
  own.play();
  nested.play();
  own.playOneShot(clip);
  EXPECT_EQ(f.audio->activeVoiceCount(), 3);
  // The reference turns false when the source is gone, which makes it usable for the check after
  // the destroy, where the plain C++ reference would dangle.
  Ref<AudioSource> watch(&own);
  f.scene().destroy(parent);
  f.frames(1);
  EXPECT_FALSE(watch) << "the source went with its object";
  EXPECT_EQ(f.audio->activeVoiceCount(), 0) << "its clip, its one-shot and its child's loop stopped";
}

TEST(AudioSource, DeactivatingTheObjectStopsAndPlayOnAwakeStartsAgain) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 5.0f));
  s.play();
  s.gameObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  // Set while the object is inactive, so the activation on the next line is what starts the sound.
  // The state is checked without running a frame, so both the stop and the start happen inside
  // setActive.
  s.playOnAwake = true;
  s.gameObject().setActive(true);
  EXPECT_TRUE(s.isPlaying());
}

// Spawning from an object copies the settings and shares the same clip, but the play state belongs
// to the one source. If the copy took over the voice, stopping it would silence the original.
TEST(AudioSource, ACopyOfAPlayingSourceIsNotPlaying) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 5.0f));
  s.volume = 0.4f;
  s.play();
  GameObject& copy = f.scene().spawn(s.gameObject());
  auto* c = copy.getComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->volume, 0.4f);
  EXPECT_EQ(c->clip, s.clip);
  EXPECT_FALSE(c->isPlaying());
  c->stop();
  EXPECT_TRUE(s.isPlaying()) << "stopping the copy leaves the original alone";
}

// Three voices are the hum and two shots, since one-shots do not cut each other or the main clip.
// After 8 frames, 0.133 s, both 0.1 s shots are over and the hum remains. The source's time and
// play state speak of its main clip.
TEST(AudioSource, OneShotsLayerOverTheClipAndEndOnTheirOwn) {
  AudioFixture f;
  AudioSource& s = f.source("gun", f.tone("hum", 2.0f));
  s.play();
  s.playOneShot(f.tone("shot", 0.1f), 0.5f);
  s.playOneShot(f.tone("shot", 0.1f));
  EXPECT_EQ(f.audio->activeVoiceCount(), 3);
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  f.frames(8);
  EXPECT_EQ(f.audio->activeVoiceCount(), 1);
  EXPECT_TRUE(s.isPlaying());
}

// The sound belongs to no object, so destroying the hat leaves it running: at 10 frames, 0.167 s,
// it still plays, and at 35 frames, 0.583 s, the 0.5 s clip has ended and freed its voice.
TEST(AudioSource, AClipPlayedAtAPointOutlivesTheObjectThatAskedForIt) {
  AudioFixture f;
  auto clip = f.tone("putonitem", 0.5f);
  GameObject& hat = f.scene().create("hat");
  f.audio->playClipAtPoint(clip, hat.transform().position());
  f.scene().destroy(hat);
  f.frames(10);
  EXPECT_EQ(f.audio->activeVoiceCount(), 1);
  f.frames(25);
  EXPECT_EQ(f.audio->activeVoiceCount(), 0);
}

TEST(AudioSystem, WhenAllVoicesAreTakenTheOldestNonLoopingOneIsCut) {
  // Three voices for four sounds, so the last play call must take one from an earlier source.
  AudioFixture f(AudioOutput::Automatic, 3);
  auto clip = f.tone("beep", 5.0f);
  AudioSource& loopA = f.source("loop", clip);
  loopA.loop = true;
  AudioSource& b = f.source("b", clip);
  AudioSource& c = f.source("c", clip);
  AudioSource& d = f.source("d", clip);
  loopA.play();
  b.play();
  c.play();
  d.play();
  EXPECT_TRUE(loopA.isPlaying()) << "the oldest voice loops, so it is kept";
  EXPECT_FALSE(b.isPlaying()) << "the oldest voice that does not loop gave way";
  EXPECT_TRUE(c.isPlaying());
  EXPECT_TRUE(d.isPlaying());
  EXPECT_EQ(f.audio->activeVoiceCount(), 3);
}

// Loops are never cut to make room, so with both voices looping there is nothing to take. The new
// sound is dropped and the log says why, instead of the call failing silently.
TEST(AudioSystem, WithEveryVoiceLoopingANewSoundIsRefusedWithAnErrorLine) {
  AudioFixture f(AudioOutput::Automatic, 2);
  auto clip = f.tone("fire_loop", 1.0f);
  for (const char* n : {"a", "b"}) {
    AudioSource& s = f.source(n, clip);
    s.loop = true;
    s.play();
  }
  AudioSource& late = f.source("late", clip);
  late.play();
  EXPECT_FALSE(late.isPlaying());
  EXPECT_TRUE(f.log().contains("voices are looping"));
}

TEST(AudioSystem, TheListenerFollowsTheMainCamera) {
  AudioFixture f;
  // The listener is brought up to date as a frame runs, so each change of the camera needs a frame
  // before the position is read.
  f.frames(1);
  EXPECT_EQ(f.audio->listenerPosition(), (Vec3{0, 0, 0})) << "no camera: the origin";
  GameObject& cam = f.scene().create("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({3, 1, -10});
  f.frames(1);
  EXPECT_EQ(f.audio->listenerPosition(), (Vec3{3, 1, -10}));
  cam.transform().setPosition({-2, 0, -10});
  f.frames(1);
  EXPECT_EQ(f.audio->listenerPosition(), (Vec3{-2, 0, -10}));
}

// The kept source and the old scene's source share one clip, so stopping must go by source and not
// by clip. After the load the second source is no longer touched, because its object went with the
// old scene; the voice count stands in for it.
TEST(AudioSystem, ASceneLoadStopsTheOldScenesSoundsButNotThoseThatSurvive) {
  AudioFixture f;
  writeText(f.dir / "data/scenes/Worlds/Empty.json", R"({"objects": []})");
  auto clip = f.tone("music", 10.0f);
  AudioSource& stays = f.source("ValueHolder", clip);
  f.scene().markSurviveLoads(stays.gameObject());
  AudioSource& goes = f.source("menu music", clip);
  stays.play();
  goes.play();
  f.engine->loadScene("Worlds/Empty");
  f.frames(1);
  EXPECT_TRUE(stays.isPlaying());
  EXPECT_EQ(f.audio->activeVoiceCount(), 1);
}

TEST(AudioSystem, QuittingStopsEverything) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 10.0f));
  s.loop = true;
  s.play();
  // Shutdown stops the sounds while the engine object still exists, so the source can be read
  // afterwards. The fixture's destructor frees the engine later.
  f.engine->shutdown();
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSystem, ButtonsCanCallPlayAndStop) {
  AudioFixture f;
  AudioSource& s = f.source("a", f.tone("beep", 10.0f));
  const ComponentKind* kind = ComponentRegistry::global().find("AudioSource");
  ASSERT_NE(kind, nullptr);
  // A binding names its target method by text, so play and stop must be registered under exactly
  // these names; invoke returning true shows that the name was found.
  Binding play{Ref<Component>(&s), "play", {}};
  Binding stop{Ref<Component>(&s), "stop", {}};
  EXPECT_TRUE(play.invoke());
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(stop.invoke());
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace pz::test
